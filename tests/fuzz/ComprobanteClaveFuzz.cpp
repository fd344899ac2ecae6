// El comprobante de la contraseña de una carpeta de datos (CLAVE.CHK), que
// llega de una carpeta compartida.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "core/storage/KeyCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray entrada(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    (void)keyMatchesCheck(entrada, QStringLiteral("clave"));
    return 0;
}
