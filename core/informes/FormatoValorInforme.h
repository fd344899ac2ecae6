#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// Texto con que un cuadro de texto de informe muestra un valor.
// - Null: texto vacío.
// - Formato numérico al estilo de VB ("#,##0.00", "0.00", "0"): FormatoEs; un
//   texto que no es un número se muestra tal cual.
// - Formato de fecha ("dd-MM-yyyy", "dd/MM/yy", "d-M-yyyy"): la fecha con esos
//   dígitos; acepta QDate, QDateTime y el texto ISO con que se guardan.
// - Sin formato: fechas cortas españolas, números con coma decimal, textos tal cual.
QString FormatoValorInforme(const QVariant &valor, const QString &formato);

// Valor numérico de un QVariant (números, Importe, o textos escritos con punto
// o coma decimal); vacío para nulos y textos que no son números.
std::optional<double> NumeroDeValor(const QVariant &valor);

// true cuando el formato es de fecha (lleva d, M o y).
bool EsFormatoFecha(const QString &formato);
