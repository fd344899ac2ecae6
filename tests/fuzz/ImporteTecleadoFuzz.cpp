// Objetivo de fuzzing de lo que se teclea o se pega en una celda de la
// rejilla del plan contable: las teclas que admite cada columna y la lectura
// del importe.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "accounts/PlanContable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto importe = LeerImporteTecleado(texto))
        (void)TextoImportePlan(QVariant::fromValue(*importe));
    for (int columna = 0; columna <= 20 && !texto.isEmpty(); ++columna)
        (void)TeclaAdmitidaPlan(columna, texto.left(texto.size() - 1), texto.back());
    return 0;
}
