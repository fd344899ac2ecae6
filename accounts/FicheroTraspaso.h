#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "core/storage/Definitions.h"

// El fichero de traspaso de un código de contribuyente (".KEL"): las filas de
// sus 13 tablas, de una instalación a otra. Líneas de texto en Windows-1252
// terminadas en CR LF:
//   1 "[Control]"   2 "Identificador=..KEL2026.."   3 "Nombre=" + Apellido1
//   4 "Incidencia=" + nota (sus saltos de línea como "¬")   5 número de tablas
//   después una línea de definición por tabla y las líneas de datos, cifradas.
// Los números se escriben siempre con la notación española fija (coma
// decimal, sin miles), las fechas "dd/mm/aaaa" (con " hh:mm:ss" si llevan
// hora) y los sí/no "-1"/"0", sea cual sea la configuración de la máquina.
//
// En los textos y memos, CR LF se escribe "]:[" (como siempre) y lo que
// rompería la línea o los valores se escapa con "¤": "¤p" "|", "¤r" un CR
// suelto, "¤n" un LF suelto, "¤c" un "]:[" que ya estaba en el texto, "¤¤"
// el propio "¤" y "¤u" + seis cifras hexadecimales un carácter que no existe
// en Windows-1252. Así cualquier valor vuelve tal cual.

namespace Traspaso
{
inline constexpr int kNumeroTablas = 13;
inline const QString kExtension = QStringLiteral(".KEL");
inline const QString kExtensionAntigua = QStringLiteral(".DAT");
// "..KEL2026..": marca los ficheros de este año del programa.
QString Identificador();
// El código de un fichero: de 1 a 9 letras, cifras o "-".
bool CodigoValido(const QString &codigo);
} // namespace Traspaso

// El cifrado de las líneas de definición y de datos: trece cambios fijos de
// un carácter por otro (cada par se intercambia), de modo que
// DesencriptarASC(EncriptarASC(x)) == x para cualquier línea.
QString EncriptarASC(const QString &linea);
QString DesencriptarASC(const QString &linea);

// Las columnas de la definición, "N·Hoja|A·Codigo|…" (sin el prefijo).
QString DefinicionCampos(const TableDef &tabla);
// Letra de tipo de un tipo de campo de Jet ('N', 'F', 'A', 'M'); 0 si no tiene.
char LetraTipo(int tipoJet);

// El texto de un valor en una línea de datos según su tipo de Jet (Null: "0"
// en los números, vacío en las fechas, un blanco en textos y memos).
QString TextoValorTraspaso(const QVariant &valor, int tipoJet);
// Escape y vuelta atrás de un texto o memo.
QString EscaparTexto(const QString &texto);
QString DesescaparTexto(const QString &texto);

// La nota de la línea 4, de ida y de vuelta ("¬" por cada CR LF).
QString NotaEnCabecera(const QString &nota);
QString NotaDeCabecera(const QString &linea4);

// El contenido entero del fichero, listo para grabar en Windows-1252.
struct TablaTraspaso {
    QString nombre;     // el de TablasDeCodigo
    bool existe = true; // si no, la definición lleva el nombre en mayúsculas
    QString definicion; // DefinicionCampos
    QStringList lineas; // valores de cada fila unidos por "|"
};
QString ComponerFicheroTraspaso(const QString &nombre, const QString &nota, const QList<TablaTraspaso> &tablas);

// Un valor leído de una línea de datos, ya convertido por su letra de tipo.
struct CampoLeido {
    QString nombre;
    char letra = 0;
    QVariant valor; // Importe ('N'), QDateTime ('F', inválido si no es fecha), QString ('A', 'M')
};
struct FilaLeida {
    int linea = 0;    // número de línea en el fichero (desde 1)
    int posicion = 0; // en TablasDeCodigo
    QList<CampoLeido> campos;
};
struct FicheroTraspasoLeido {
    QString nombre;
    QString nota;
    QList<QStringList> definiciones; // por posición: "N·Hoja"...; vacía si la tabla faltaba
    QList<FilaLeida> filas;
};

// Lee y comprueba el fichero entero del código `codigo` (el del nombre del
// fichero): identificador, 13 definiciones en su orden, una definición para
// cada línea de datos, tantos valores como columnas, números y sí/no bien
// escritos, y el código del fichero en la columna Codigo de cada fila ("E" +
// código en Liquidaciones). Si algo falla devuelve nada y deja en `error` el
// motivo con el número de línea.
std::optional<FicheroTraspasoLeido> LeerFicheroTraspaso(const QString &contenido, const QString &codigo,
                                                        QString &error);
