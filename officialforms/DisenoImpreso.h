#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

#include "officialforms/FuenteImpreso.h"

// Los diseños de los impresos en su fuente legible (program/2026/impresos/
// <Modelo>E_<Tipo>.dis): un fichero por diseño, con sus hojas, rótulos, textos
// y campos. La compilación de las plantillas los lee, los comprueba y carga
// Posiciones y Ayudas de _LEGAL26.MDB; la herramienta de imágenes dibuja con
// ellos las hojas.
//
// Líneas (UTF-8; "#" comentario; las vacías no cuentan):
//   PAGINA <n> | <título>
//   ROTULO <x> <y> <ancho> <alto> | <texto>     banda gris con texto en negrita
//   TEXTO <x> <y> <ancho> <alto> | <texto>      letra pequeña
//   CAMPO <hueco> <índice> <tipo> <numcar> <S|N> <x> <y> <ancho> <alto> <casilla>
//     y, sangradas con dos blancos, las líneas del campo:
//     etiqueta: <texto>   formula: <Calculo>   ayuda: <texto> (varias se unen con CR LF)
// Medidas en twips sobre la imagen de la hoja (15 twips por píxel).

struct CampoDiseno {
    FilaPosicion fila; // Modelo ("123E"), Tipo, Hoja, TabCampo, IndexCampo, TipoCampo...
    int casilla = 0;   // número de casilla del impreso; 0 sin número
    QString etiqueta;
    QString ayuda;
    int linea = 0;                        // la línea CAMPO
    int lineaFormula = 0, lineaAyuda = 0; // las de "formula:" y la primera "ayuda:"
};

struct TextoDiseno {
    int hoja = 0;
    bool rotulo = false; // ROTULO (banda) o TEXTO (letra pequeña)
    QRect caja;          // twips
    QString texto;
    int linea = 0;
};

struct HojaDiseno {
    int numero = 0;
    QString titulo;
    int linea = 0;
};

struct DisenoImpreso {
    QString fichero; // nombre del fichero, para los mensajes
    QString modelo;  // "123"
    QString tipo;    // "1", "A"...
    std::vector<HojaDiseno> hojas;
    std::vector<CampoDiseno> campos;
    std::vector<TextoDiseno> textos;

    // La hoja más alta del diseño (el número de hojas del impreso).
    int numHojas() const;
    const HojaDiseno *hoja(int numero) const;
    const CampoDiseno *campo(int hoja, int indexCampo) const;
    // Clave de Ayudas del campo: modelo (3), hoja (2) e IndexCampo (3).
    QString claveAyuda(const CampoDiseno &c) const;
};

// Una fila del diseño que incumple una regla.
struct ErrorDiseno {
    QString fichero;
    int linea = 0;
    QString regla;
    // "<fichero>:<línea>: <regla>"
    QString mensaje() const;
};

// Modelo y Tipo del nombre del fichero ("123E_1.dis" da "123" y "1"); false si
// el nombre no tiene esa forma.
bool ModeloTipoDeFichero(const QString &nombre, QString &modelo, QString &tipo);

// Lee el texto de un diseño y comprueba todas sus reglas; añade a `errores` una
// entrada por fila rota. El diseño devuelto tiene las filas que se entendieron.
DisenoImpreso LeerDiseno(const QString &texto, const QString &nombreFichero, std::vector<ErrorDiseno> &errores);
// Igual, leyendo el fichero (un fichero que no se puede leer es un error de su línea 0).
DisenoImpreso LeerDisenoFichero(const QString &ruta, std::vector<ErrorDiseno> &errores);

// Los diseños de una carpeta (*.dis, en orden de nombre), comprobados.
std::vector<DisenoImpreso> LeerDisenosCarpeta(const QString &carpeta, std::vector<ErrorDiseno> &errores);

class Database;
class Recordset;

// Añade la fila de Posiciones del campo al recordset abierto sobre la tabla
// (casilla 0: sin número de casilla, Null).
void AnadirFilaPosicion(Recordset &rs, const FilaPosicion &f, int casilla = 0);

// Añade a Posiciones y Ayudas de la base (la plantilla de _LEGAL26.MDB) las
// filas de los diseños, en una transacción. Devuelve los campos añadidos.
int CargarDisenosEnBase(Database &db, const std::vector<DisenoImpreso> &disenos);

// --- Imagen de la hoja ---

// Tamaño de la imagen de una hoja: A4 vertical a 15 twips por píxel.
inline constexpr int kAnchoImagenHoja = 794;
inline constexpr int kAltoImagenHoja = 1123;

// Lo que la ventana del impreso borra antes de dibujar el valor de un campo
// (píxeles, extremos incluidos): la caja del campo, un píxel más arriba y uno
// más a la derecha.
QRect ZonaBorradaCampo(const FilaPosicion &f);
// El marco que se dibuja alrededor de un campo: un píxel por fuera de lo que se
// borra, para que dibujar el valor nunca se lo coma. Los campos "L" no llevan.
QRect MarcoCampo(const FilaPosicion &f);
// El rectángulo del campo en píxeles.
QRect RectanguloCampo(const FilaPosicion &f);

// Dibuja la hoja `hoja` del diseño: banda del título, rótulos, textos, marcos
// de los campos con su número de casilla y su etiqueta, en Liberation Sans.
QImage DibujarHojaDiseno(const DisenoImpreso &diseno, int hoja);
// Nombre de la imagen de la hoja: modelo + "E" + variante + hoja (dos cifras) + ".JPG".
QString NombreImagenHoja(const DisenoImpreso &diseno, int hoja);
