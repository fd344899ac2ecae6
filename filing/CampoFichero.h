#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

#include "filing/DisenoFichero.h"

class HojasImpreso;
class IndicesCampo;

// Ajuste de ZOV.INI, sección [General], con el NIF (9 caracteres) del
// desarrollador del programa que llevan en su bloque AUX los ficheros
// telemáticos con cabecera.
inline const QString kClaveNifDesarrollador = QStringLiteral("NifDesarrollador");
QString NifDesarrollador();

// De dónde toma sus valores el formador de campos: el modelo de hojas del
// impreso abierto, la fila del contribuyente en curso, la casilla "Domicilia
// pago" del diálogo de salida y el reloj.
struct FuenteCamposFichero {
    const HojasImpreso *hojas = nullptr;
    const IndicesCampo *indices = nullptr;
    // El valor de una columna de Contribuyentes como texto (Null vacío).
    std::function<QString(const QString &columna)> contribuyente;
    bool domiciliaPago = false;
    std::function<QDate()> hoy;
};

// Lo que vive mientras se escribe un fichero telemático: el diseño de su
// modelo y los valores que comparten el escritor y el formador de campos.
// Cada escritor crea uno nuevo al empezar, así nada (la forma de pago, la
// marca del 193, el diseño) pasa de un fichero al siguiente.
struct FicheroTelematico {
    QString modelo; // "200", "193", "202", "123", "210"
    DisenoFichero diseno;
    std::int16_t FormaPagoFichero = 0; // 0 a 3; lo pone el escritor del 202, 123 y 210
    QString MarcaE193;                 // la pone "E193" y la repite "B193"
};

// Error de una fila que no se puede formar: el fichero entero no se graba.
// Su descripción nombra el modelo, la hoja y la fila.
inline constexpr int kErrorCampoFichero = 5;

// Pone en `registro` el campo de la fila `fila` de la hoja `hoja` del
// diseño. `HayDatos` sólo se pone a -1; `formato` es el de los importes
// ("0.000"); `opcion` la opción del diálogo de salida; `tipoDeclaracion` el
// tipo de declaración del 202, 123 y 210 (vacío en el 200 y el 193). No
// escribe nada fuera del registro: ni el diseño ni el impreso cambian. Si la
// fila no se puede formar lanza ErrorVelmora kErrorCampoFichero.
void ValorCampoFichero(FicheroTelematico &fichero, int hoja, int fila, QString &registro, std::int16_t &HayDatos,
                       const QString &formato, int opcion, const QString &tipoDeclaracion,
                       const FuenteCamposFichero &fuente);

// Un registro de `longitud` blancos con todos los campos de la hoja: las
// filas en orden hasta la primera con NumCampo 0, sin las que tienen Omitir
// o Inicio 0. `HayDatos` dice si algún campo puso datos.
QString FormarRegistroHoja(FicheroTelematico &fichero, int hoja, int longitud, std::int16_t &HayDatos,
                           const QString &formato, int opcion, const QString &tipoDeclaracion,
                           const FuenteCamposFichero &fuente);

// Lo mismo sobre un registro ya empezado (con sus etiquetas puestas).
void FormarCamposHoja(FicheroTelematico &fichero, int hoja, QString &registro, std::int16_t &HayDatos,
                      const QString &formato, int opcion, const QString &tipoDeclaracion,
                      const FuenteCamposFichero &fuente);

// Lo que la AEAT no admite dentro de un valor (caracteres de control, "<",
// ">" y lo que no es de Windows-1252) pasa a ser un blanco.
void LimpiarTextoFichero(QString &texto);

// Graba el fichero de la declaración sólo cuando `formar` ha formado todo su
// contenido: si lanza ErrorVelmora se avisa con su texto (título
// "Información") y no se graba nada, también cuando ya había un fichero con
// ese nombre. El contenido se escribe en Windows-1252 y por renombrado, sin
// dejar nunca un fichero a medias. Devuelve si se grabó.
bool GrabarFicheroTelematico(const QString &ruta, const std::function<QString()> &formar);
