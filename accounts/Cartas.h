#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Recordset;

// Las cartas y actas: documentos RTF ".MEM" de la carpeta "CARTAS" de la
// carpeta de datos, con marcas entre corchetes que se cambian por los datos
// de cada contribuyente.

// El texto de un documento nuevo (con su salto de línea final).
extern const QByteArray kRtfNuevoDocumento;

// La configuración de página de las cartas y del editor (twips; 1 vertical, 2 apaisada).
extern qint16 EditorOrientacion;
extern qint32 EditorMargenIzq, EditorMargenDcho, EditorMargenSup, EditorMargenInf;

// Lee la sección "Editor" del fichero de configuración (567 twips y vertical
// para lo que esté vacío).
void CargarMargenes();
// Graba los cinco valores de memoria en la sección "Editor".
bool GrabarMargenesIni();

// La carpeta de las cartas (PathDatos + "CARTAS/"). Si no existe la crea y
// copia allí las cartas que trae el programa (PathAplicacion + "CARTAS/").
QString CarpetaCartas();
bool PrepararCarpetaCartas(const QString &carpeta);

// Los documentos de la carpeta: extensión ".MEM" sin distinguir mayúsculas,
// ni de sólo lectura ni ocultos; por nombre.
QStringList DocumentosCarta(const QString &carpeta);
// El nombre con ".Mem" detrás si sus tres últimos caracteres no son "MEM".
QString NombreDocumento(const QString &nombre);
// Crea el documento nuevo si no existe (uno existente queda igual); false si no se pudo escribir.
bool CrearDocumento(const QString &carpeta, const QString &nombre);

// ListaCampos: las columnas de Contribuyentes que se ofrecen y los tres
// compuestos, por orden alfabético sin distinguir mayúsculas.
QStringList ListaCamposCarta(const QStringList &columnas);
QStringList ListaComponentes();
QStringList ListaCasillas();

// El texto que se pone en el RTF para un valor: "\", "{" y "}" escapados, lo
// que no es ASCII como \'xx o \u, y los saltos de línea como \line.
QByteArray TextoRtf(const QString &texto);

// Lo que la combinación necesita de un contribuyente.
struct DatosCarta {
    // El valor de una columna del contribuyente; QVariant inválido si la columna no existe.
    std::function<QVariant(const QString &)> campo;
    // El valor de la casilla n del Modelo 201 (texto ya formateado).
    std::function<QString(int)> casilla;
    // Aviso de una columna que no tiene el registro.
    std::function<void(const QString &)> faltaCampo;
};

// La carta de un contribuyente: fechas, campos y casillas cambiados en el RTF.
QByteArray CombinarCarta(const QByteArray &rtf, const QStringList &campos, const DatosCarta &datos,
                         const QDateTime &ahora = QDateTime::currentDateTime());

// El valor de la casilla n del Modelo 201E del contribuyente: Posiciones con
// el índice "Por Casilla", Liquidaciones con "Principal"; vacío si no está.
QString ValorCasilla(Recordset &posiciones, Recordset &liquidaciones, const QString &codigo, int n);
