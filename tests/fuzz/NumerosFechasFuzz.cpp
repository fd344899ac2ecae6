// Los números y las fechas en español que se teclean, se pegan o se importan.
#include "ComunFuzz.h"

#include <cmath>
#include <stdexcept>

#include "core/base/FormatoEs.h"
#include "core/base/Importe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString texto = QString::fromUtf8(BytesFuzz(data, size));
    if (const auto n = LeerNumeroEs(texto)) {
        FUZZ_COMPROBAR(std::isfinite(*n));
        // Lo que se escribe en español se vuelve a leer.
        const auto otra = LeerNumeroEs(FormatearNumeroEs(*n, 2));
        FUZZ_COMPROBAR(otra.has_value());
        FormatoEs(*n, QStringLiteral("#,##0.00"));
    }
    try {
        Importe::desdeTexto(texto);
    } catch (const std::overflow_error &) {
        // Un importe que no cabe es el "Desbordamiento" de siempre.
    }
    const QDate hoy(2026, 3, 5);
    if (const auto f = LeerFechaEs(texto, hoy)) {
        FUZZ_COMPROBAR(f->isValid());
        FechaLargaEs(*f);
    }
    if (const auto f = LeerFechaIso(texto))
        FechaIso(*f);
    return 0;
}
