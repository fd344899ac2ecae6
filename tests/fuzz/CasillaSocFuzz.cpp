// Comprobación de la casilla del Modelo 200 de una cuenta (CasillaSoc, tecleada
// en el plan contable) con textos cualesquiera.
#include <cstddef>
#include <cstdint>

#include "core/ErrorVelmora.h"
#include "officialforms/ImportarDatos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const CasillaSoc c = LeerCasillaSoc(texto);
        // Una casilla aceptada nombra siempre un campo de las hojas 1 a 9, del 1 al 80.
        if (!c.enBlanco && c.fallo.isEmpty() && (c.hoja < 1 || c.hoja > 9 || c.indice < 1 || c.indice > 80))
            __builtin_trap();
    } catch (const ErrorVelmora &) {
        // Una parte que no es un número: lo informa la importación.
    }
    return 0;
}
