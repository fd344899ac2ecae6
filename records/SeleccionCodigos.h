#pragma once

#include "records/ValidacionPantalla.h" // TextoValidaciones

#include <QString>
#include <QStringList>

class AccesoContribuyentes;

// Comprobaciones y respuestas de los diálogos que piden códigos de
// contribuyente (SelecCodigo, SelecUnCodigo, LimitesCod y EdLim). Las
// ventanas sólo muestran los campos y pasan aquí lo tecleado.

// Qué campo de un diálogo de códigos recibe el foco tras una comprobación.
enum class CampoCodigo { Ninguno, Codigo, Periodo };

// El campo del periodo de SelecCodigo según el modelo ("200", "123", "210"...)
// y la etiqueta con que se abre el diálogo ("A" en los modelos anuales).
struct CampoPeriodo {
    bool visible = false;
    bool identificador = false; // Modelo 210: "Identificador", la etiqueta 150 twips a la izquierda
    QString etiqueta;           // "Periodo" o "Identificador"
    QString texto;              // lo que el campo muestra al abrirse
    int longitud = 1;           // caracteres que admite
};
CampoPeriodo ConfigurarPeriodo(const QString &modelo, const QString &etiqueta);

// Resultado de las comprobaciones (Validaciones) de un diálogo de códigos.
struct ComprobacionCodigo {
    QStringList faltas;                      // cada falta, empezando por "- "
    CampoCodigo foco = CampoCodigo::Ninguno; // el campo de la última falta
    QString periodo;                         // el periodo como ha de quedar en su campo
    bool correcta() const { return faltas.isEmpty(); }
};

// Comprueba el código y el periodo de SelecCodigo. El código se busca sin
// blancos; un código que no existe es la única falta. En el modelo 123 el
// periodo válido se reescribe (mes con dos cifras, trimestre con una).
ComprobacionCodigo ComprobarSelecCodigo(const QString &modelo, const QString &etiqueta, const QString &codigo,
                                        const QString &periodo, AccesoContribuyentes &contribuyentes);
// Comprueba el código de SelecUnCodigo: informado y existente.
ComprobacionCodigo ComprobarSelecUnCodigo(const QString &codigo, AccesoContribuyentes &contribuyentes);
// Comprueba los límites de LimitesCod: falla sólo si los dos están vacíos.
ComprobacionCodigo ComprobarLimitesCod(const QString &desde, const QString &hasta);

// El mensaje de "Validaciones": la cabecera, dos retornos de carro y cada
// falta seguida de un retorno de carro.

// La respuesta de SelecCodigo: "E," + periodo + "," + código, tal como están en sus campos.
QString RespuestaSelecCodigo(const QString &periodo, const QString &codigo);
// RangoCodigos: los dos códigos completados con blancos o cortados a 9
// caracteres, separados por ","; siempre 19 caracteres.
QString RangoCodigos(const QString &desde, const QString &hasta);
// ListaCodigos: los códigos sin blancos, en el orden dado, unidos por "|".
QString ListaCodigos(const QStringList &codigos);
