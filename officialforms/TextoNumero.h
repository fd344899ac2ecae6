#pragma once

#include <QString>
#include <QVariant>

// Un número escrito como texto, como lo escribe VB en español: "1234,5",
// "-3", "0,25" (coma decimal, sin separador de miles, hasta 15 cifras).
QString TextoNumero(double v);

// Un valor de una columna como texto: Null vacío, números con TextoNumero,
// fechas "dd/mm/aaaa".
QString TextoDeValor(const QVariant &v);
