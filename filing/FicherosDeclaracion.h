#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "filing/CampoFichero.h"

class HojasImpreso;
class IndicesCampo;
struct SalidaImpreso;

// Los ficheros telemáticos de las declaraciones: el 200 y el 193
// (PDFImprime32) y el 202, 123 y 210 (PDFImprime). Cada escritor forma el
// fichero entero en memoria; sólo cuando está completo lo graba en la carpeta
// temporal (modelo + ".LAS") y lo copia en la carpeta de salida, los dos por
// un temporal y un renombrado. Si una fila no se puede formar avisa con el
// modelo, la hoja y la fila y no graba nada.

// El tipo de declaración del último fichero escrito ("I", "U", "D", ...,
// sin el blanco delante) y su forma de pago (0 a 3), para la presentación directa.
QString &TipoDeclaracion();
std::int16_t &FormaPagoDeclaracion();

// "El proceso de grabación ha terminado." (título "Información").
void AvisarGrabacionTerminada();

// Lo que leen los escritores del impreso abierto: el importe y el texto del
// campo de IndexCampo `indice` de la hoja (0 y vacío si no está).
struct CamposImpreso {
    const HojasImpreso *hojas = nullptr;
    const IndicesCampo *indices = nullptr;
    double importe(int hoja, int indice) const;
    QString texto(int hoja, int indice) const;
};

// La carpeta del ajuste "PathInternet" ([General]) con "/" final, tal como
// está escrita (vacía si no hay ajuste).
QString CarpetaInternet();

// Graba `contenido` como `modelo` + ".LAS" en la carpeta temporal y lo copia
// en `rutaSalida`. Un error de fichero va a TratarError (módulo "Rutinas
// Impreso " + rutina, con la ruta) y se repite si se pide; false si se abandonó.
bool GrabarYCopiarFichero(const QString &modelo, const QString &rutina, const QString &contenido,
                          const QString &rutaSalida);

// Un fichero nuevo del modelo con su diseño cargado; false (tras avisar) si
// falta el diseño o está mal escrito.
bool EmpezarFichero(FicheroTelematico &fichero, const QString &modelo);

// El bloque AUX de los ficheros con cabecera: 78 blancos, el NIF del
// desarrollador (9) y 213 blancos.
QString ContenidoAux();

// --- Modelo 200 ---

// El fichero del 200 con el diseño ya cargado en `fichero`: la cabecera, los
// registros de las hojas que pasan sus reglas, los registros calculados, el
// de la hoja 32 y el cierre, sin saltos de línea. Antes de la hoja 17 pone
// en sus campos 90 y 100, si valen 0, el importe del campo 31 de la hoja 14
// (por eso `hojas` puede cambiar). Lanza ErrorVelmora si una fila no se puede formar.
QString FormarFichero200(FicheroTelematico &fichero, HojasImpreso &hojas, const IndicesCampo &indices,
                         const FuenteCamposFichero &fuente, int opcion);
// El tipo de declaración del 200 (" I", " U", " D", " N" o " R") y el importe de la hoja 32.
QString TipoDeclaracion200(const CamposImpreso &campos, bool domiciliaPago);

// --- Modelo 193 ---

// Las líneas del 193 (500 caracteres y CR LF cada una) con el diseño cargado.
QString FormarFichero193(FicheroTelematico &fichero, const FuenteCamposFichero &fuente, int opcion);
// Lo graba, lo copia como código + ".193" en "PathInternet" (o en la carpeta
// temporal) y lo pasa a la AEAT o avisa, según el botón y la opción.
void GrabarFichero193(SalidaImpreso &s, FicheroTelematico &fichero, const FuenteCamposFichero &fuente, int opcion,
                      int boton);

// --- Modelos 202, 123 y 210 ---

struct DeclaracionPeriodo {
    QString tipo; // el tipo de declaración: una letra en el 202, dos (con el blanco) en el 123 y 210
    std::int16_t formaPago = 0;
    QString importe; // el resultado en "#,##0.00" (vacío en el 210)
    QString periodo; // el código del periodo tal como queda (el 202 lo cambia)
};
// El tipo, la forma de pago y el importe de la declaración.
DeclaracionPeriodo DecidirDeclaracionPeriodo(const QString &modelo, const CamposImpreso &campos,
                                             const std::function<QString(const QString &)> &contribuyente,
                                             bool domiciliaPago, int opcion, const QString &periodo);
// El fichero entero del 202, 123 o 210 con el diseño cargado en `fichero`;
// `d.periodo` recibe el código del periodo del 202.
QString FormarFicheroPeriodo(FicheroTelematico &fichero, const CamposImpreso &campos, const FuenteCamposFichero &fuente,
                             int opcion, DeclaracionPeriodo &d);

// Los escritores completos, tal como los arranca el diálogo de salida.
void PDFImprime32(SalidaImpreso &s, const QString &modelo, int opcion, int boton);
void PDFImprime(SalidaImpreso &s, const QString &modelo, int opcion, const QString &periodo, int boton);
