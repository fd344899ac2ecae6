// Objetivo de fuzzing del lector JSON de las respuestas de la AEAT y del
// tratamiento de la respuesta de la validación (Base64 del PDF incluido).
#include <cstddef>
#include <cstdint>

#include <QString>

#include "core/ErrorVelmora.h"
#include "filing/Archivos.h"
#include "filing/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const ValorJson v = LeerJson(texto);
        EscribirJson(v, 2);
        // Lo que sigue el tratamiento de la respuesta: respuesta.pdf(1) en Base64.
        if (const DiccionarioJson *d = v.diccionario())
            if (const DiccionarioJson *r = d->valor(QStringLiteral("respuesta")).diccionario())
                if (const ListaJson *l = r->valor(QStringLiteral("pdf")).lista())
                    Base64Decode(l->elemento(1).texto());
    } catch (const ErrorVelmora &) {
    }
    return 0;
}
