// Lectura y comprobación de un diseño de impreso (.dis) con bytes cualquiera.
#include <cstddef>
#include <cstdint>

#include "officialforms/DisenoImpreso.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::vector<ErrorDiseno> errores;
    const DisenoImpreso d = LeerDiseno(texto, QStringLiteral("200E_A.dis"), errores);
    for (const ErrorDiseno &e : errores)
        (void)e.mensaje();
    (void)d.numHojas();
    return 0;
}
