#pragma once

#include <QString>
#include <optional>

// Lo que la ventana del impreso decide sin ventanas: la respuesta del diálogo
// de código, los títulos, las imágenes de las hojas.

// La respuesta del diálogo de código: prefijo, Tipo y código.
struct RespuestaCodigo {
    QString prefijo; // "E"
    QString tipo;    // "A", el periodo o el identificador del 210
    QString codigo;  // sin blancos y en mayúsculas
};

// Parte la respuesta "E,<Tipo>,<código>": el prefijo hasta la primera ",", el
// código tras la última y el Tipo lo que queda entre ambas (un identificador
// del 210 con comas no vacía el código). Sin dos comas, o sin código, nada.
std::optional<RespuestaCodigo> LeerRespuestaCodigo(const QString &respuesta);

// La variante de las imágenes al mostrar una hoja: el Tipo, pero "A" en el 210.
QString VarianteImagen(const QString &modelo, const QString &tipo);

// El fichero de la imagen de la hoja en la carpeta del año del programa:
// modelo + "E" + variante + hoja con dos cifras + ".JPG" (sin distinguir
// mayúsculas). Una variante que no es "A" ni "1" y no tiene su imagen usa la
// de "1"; una variante con algo más que letras y cifras no forma nunca una
// ruta (se usa la de "1"). Vacío si no hay imagen.
QString RutaImagenHoja(const QString &carpetaAno, const QString &modelo, const QString &variante, int hoja);

// El título de la hoja en el menú "&Impreso" del Modelo 200 ("Carátula"...);
// vacío fuera de 1 a 32.
QString TituloHoja200(int hoja);

// El título de la ventana: el de la opción, " - Trimestre " y el Tipo si la
// variante no es "A", y ", hoja " con el número.
QString TituloVentanaImpreso(const QString &base, const QString &variante, const QString &tipo, int hoja);
