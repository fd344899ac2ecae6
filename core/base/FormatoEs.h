#pragma once

#include <optional>
#include <QDate>
#include <QString>

// Formatos españoles de números y fechas, hechos a mano: nunca dependen de la
// configuración regional de la máquina ni de QLocale.

// Da formato a un número con un patrón al estilo de VB: "#,##0.00", "0.00",
// "#,##0", "0", "000". Las mitades se redondean lejos del cero sobre el valor
// decimal de 15 cifras significativas del double. Coma decimal, punto de miles.
QString FormatoEs(double valor, const QString &patron);

// Atajo de FormatoEs: `decimales` decimales, con o sin separador de miles.
QString FormatearNumeroEs(double valor, int decimales, bool miles = true);

// Lee un número escrito en español: signo opcional, coma decimal y puntos de
// miles sólo en grupos de tres cifras ("1.234.567,89"). Sin coma, un punto
// que no puede ser de miles es el decimal ("1234.5", "24.5", "0.75"); lo
// demás que es ambiguo ("1.234.5", "1,2.3", "12.34,5") no es un número.
// Acepta espacios alrededor. Vacío si no es un número. Es el único lector de
// los números que se teclean, se pegan o se importan.
std::optional<double> LeerNumeroEs(const QString &texto);

// "Enero" ... "Diciembre" para 1 a 12; texto vacío para cualquier otro número.
QString NombreMes(int mes);

// "jueves" ... para un día de la semana de QDate (1 = lunes).
QString NombreDiaSemana(int dia);

// "jueves, 5 de marzo de 2026".
QString FechaLargaEs(const QDate &fecha);

// "05/03/2026" (separador "/", o el que se indique).
QString FechaCortaEs(const QDate &fecha, QChar separador = QLatin1Char('/'));

// Fechas tecleadas: dd-mm-aaaa, dd/mm/aaaa, dd-mm-aa (00-29 → 20aa, 30-99 → 19aa)
// y dd-mm (año de `hoy`). Vacío si no es una fecha válida.
std::optional<QDate> LeerFechaEs(const QString &texto, const QDate &hoy);

// Fecha y hora en el texto ISO con que se guardan en la base de datos
// ("2026-03-05 00:00:00").
QString FechaIso(const QDateTime &momento);
std::optional<QDateTime> LeerFechaIso(const QString &texto);
