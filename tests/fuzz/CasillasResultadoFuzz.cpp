// El contenido guardado de una fila de Resultados (las casillas del cálculo
// del resultado), tal como se lee de la base de trabajo.
#include "ComunFuzz.h"

#include "officialforms/CalculoResultado.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = BytesFuzz(data, size);
    const auto casillas = CasillasDeBytes(bytes);
    FUZZ_COMPROBAR(casillas.has_value() == (bytes.size() == kCasillasResultado * 8));
    // Lo que se lee se vuelve a guardar igual.
    if (casillas)
        FUZZ_COMPROBAR(CasillasEnBytes(*casillas) == bytes);
    return 0;
}
