// Coste de una pulsación en un impreso grande (guardar el valor y los dos
// recorridos de recálculo) frente a un bucle de C++ que hace la misma
// aritmética sobre doubles.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench/FormularioGrande.h"
#include "core/base/Importe.h"
#include "officialforms/Impreso.h"

namespace
{

using namespace formulario_grande;

void BM_PulsacionImpreso(benchmark::State &state)
{
    Impreso impreso(Fuente());
    if (!impreso.CargarImpreso(QStringLiteral("200"), QStringLiteral("A"), QStringLiteral("B1"))) {
        state.SkipWithError("no carga");
        return;
    }
    for (int h = 1; h <= kHojas; ++h)
        for (int t = 0; t < kCampos; ++t)
            impreso.hojas()[h][static_cast<size_t>(t)].ValorNume = (h * 7 + t) % 100 + 0.25;
    const QString textos[2] = {QStringLiteral("1234,56"), QStringLiteral("987,65")};
    int i = 0;
    for (auto _ : state) {
        impreso.CambioDelEditor(16, 3, textos[i++ & 1]);
        benchmark::DoNotOptimize(impreso.hojas()[32][245].ValorNume);
    }
}
BENCHMARK(BM_PulsacionImpreso)->Unit(benchmark::kMicrosecond);

// La misma aritmética escrita a mano sobre una tabla de doubles: guardar el
// valor tecleado y las dos pasadas (la primera desde el campo tecleado, la
// segunda desde la hoja 1), con el redondeo a céntimos del programa.
void BM_BucleDoubles(benchmark::State &state)
{
    std::vector<std::array<double, 256>> v(kHojas + 1);
    for (int h = 1; h <= kHojas; ++h)
        for (int t = 0; t < kCampos; ++t)
            v[h][t] = (h * 7 + t) % 100 + 0.25;
    const double tecleado[2] = {1234.56, 987.65};
    int i = 0;
    for (auto _ : state) {
        v[16][3] = Importe::desdeDouble(tecleado[i++ & 1]).aDouble();
        for (int pasada = 0; pasada < 2; ++pasada) {
            const int hojaInicio = pasada == 0 ? 16 : 1, huecoInicio = pasada == 0 ? 3 : 0;
            for (int h = hojaInicio; h <= kHojas; ++h) {
                auto &c = v[h];
                for (int k = 0; k < kFormulasPorHoja; ++k) {
                    const int t = 10 * k + 5;
                    if (h == hojaInicio && t < huecoInicio)
                        continue;
                    switch (ClaseDe(k)) {
                    case Clase::Suma:
                        c[t] = Redondear2(c[t - 5] + c[t - 4] - c[t - 3] + c[t - 2]);
                        break;
                    case Clase::Porcentaje: {
                        Importe p = Importe::desdeDouble(c[t - 5]) * Importe::desdeDiezmilesimas(2100);
                        if (p < Importe())
                            p = Importe();
                        c[t] = Redondear2(p).aDouble();
                        break;
                    }
                    case Clase::Maximo:
                        c[t] = std::max(c[t - 5], c[t - 4]);
                        break;
                    }
                }
            }
        }
        benchmark::DoNotOptimize(v[32][245]);
    }
}
BENCHMARK(BM_BucleDoubles)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
