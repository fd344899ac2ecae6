#pragma once

#include <QString>
#include <optional>
#include <variant>

#include "core/ErrorVelmora.h"

// Los números como textos en los ficheros telemáticos, los depósitos y los
// ficheros de traspaso: notación española (coma decimal, el punto agrupa los
// miles sólo donde el patrón lo pide, mitades lejos del cero).
//
// Patrones: "" (el texto más corto, sin agrupar: 1234,5), "0.000"
// (1234,500), "#,##0.00" (1.234,50), "#" (entero; el cero da un texto
// vacío), ".000" (,250) y "00.00" (05,25).
QString TextoNumeroFichero(double valor, const QString &patron = QString());

// Cierto si el texto se lee como número en esa notación: signo y blancos
// opcionales, cifras, coma decimal opcional y puntos de miles opcionales.
bool EsNumeroFichero(const QString &texto);
std::optional<double> LeerNumeroFichero(const QString &texto);

// Error de un importe que no cabe en su campo: el fichero no se graba.
inline constexpr int kErrorImporteNoCabe = 6; // "Desbordamiento"

// Un valor que se pone en un campo: un texto o, para los importes que se
// toman del impreso, el número mismo (se formatea sin pasar por un texto
// intermedio, así no se pierden cifras ni el signo).
using ValorFichero = std::variant<QString, double>;

// Da el texto de un campo del fichero según su tipo ("A", "D", "Y", "X",
// "%", "P", "P1", "T", "N" u otro), su longitud, sus decimales y el formato
// de los importes ("0.000" en los escritores, "#" en modo entero).
//
// Con el formato "0.000" la longitud de los importes incluye sus decimales:
// un campo N de 15 lleva 13 cifras enteras y 2 decimales (uno de 7, 3 y 4).
// Un importe que no cabe en su campo no se corta: lanza ErrorVelmora
// kErrorImporteNoCabe con un mensaje que dice el importe y la longitud.
QString FormatearValorFichero(const ValorFichero &valor, const QString &tipo, int longitud, int decimales,
                              const QString &formato);
