// Las fórmulas de los impresos: compilación y evaluación en un impreso
// pequeño con campos numéricos, de texto y con fórmulas de la entrada.
#include "ComunFuzz.h"

#include <iterator>

#include <fuzzer/FuzzedDataProvider.h>

#include "core/DialogosGuion.h"
#include "officialforms/support/FormularioPrueba.h"

FUZZ_INICIAR_QT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider datos(data, size);
    FormularioPrueba f;
    f.contribuyente(QStringLiteral("Nif"), QStringLiteral("B12345678"));
    f.contribuyente(QStringLiteral("FechaPeriodoInicial"), QDate(2025, 1, 1));
    // Hoja 1: importes guardados en 1 a 9 y textos en 31 a 34; las hojas 1 y 2
    // llevan campos con las fórmulas de la entrada.
    for (int i = 1; i <= 9; ++i) {
        f.campo(1, i, "N");
        f.guardado(1, i, datos.ConsumeFloatingPointInRange(-1e6, 1e6));
    }
    for (int i = 31; i <= 34; ++i)
        f.campo(1, i, "A");
    static const char *const kTipos[] = {"N", "D", "A", "n", "L", "S"};
    int indice = 100;
    for (; datos.remaining_bytes() > 0 && indice < 106; ++indice) {
        const char *tipo = kTipos[datos.ConsumeIntegralInRange<size_t>(0, std::size(kTipos) - 1)];
        f.campo(indice % 2 ? 2 : 1, indice, tipo,
                QString::fromUtf8(QByteArray::fromStdString(datos.ConsumeRandomLengthString(200))));
    }
    GuionInstalado guion;
    if (!f.abrir())
        return 0;
    f.recalcular();
    // Un valor tecleado en cada campo con fórmula y otro recorrido.
    for (int i = 100; i < indice; ++i)
        if (CampoImpreso *c = f.impreso->campo(i % 2 ? 2 : 1, i))
            f.impreso->IAsignarValor(*c, QStringLiteral("1.234,5"));
    f.recalcular();
    return 0;
}
