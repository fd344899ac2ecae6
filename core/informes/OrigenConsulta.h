#pragma once

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

#include "core/informes/OrigenDatos.h"

class Recordset;

// Copia las filas de un recordset (desde la actual hasta el final) en un
// origen de informe: sus campos en su orden (cada valor pasado por
// `convertir`, si se da, con el índice del campo) y, detrás, las columnas
// `calculadas`, cuyos valores da `calcular` para cada fila.
std::unique_ptr<OrigenMemoria> OrigenDeConsulta(Recordset &rs, const QStringList &calculadas = {},
                                                const std::function<QVariantList(const Recordset &)> &calcular = {},
                                                const std::function<QVariant(int, const QVariant &)> &convertir = {});
