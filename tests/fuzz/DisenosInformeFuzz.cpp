// Los diseños de informe en JSON.
#include "ComunFuzz.h"

#include "core/ErrorVelmora.h"
#include "core/informes/DisenoInforme.h"

FUZZ_INICIAR_QT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const DisenoInforme d =
            DisenoInforme::desdeTexto(BytesFuzz(data, size), QStringLiteral("Fuzz.json"), CarpetaFuzz());
        d.cabecerasGrupo();
        d.piesGrupo();
        d.anchoUtil();
    } catch (const ErrorVelmora &) {
        // Un diseño no válido da un error claro.
    }
    return 0;
}
