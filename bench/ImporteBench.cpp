/*
 * Times Redondear2 on a running value that grows by 0.015 with each iteration.
 */
#include <benchmark/benchmark.h>

#include "core/base/Importe.h"

static void BM_Redondear2(benchmark::State &state)
{
    double v = 0.0;
    for (auto _ : state) {
        v += 0.015;
        benchmark::DoNotOptimize(Redondear2(v));
    }
}
BENCHMARK(BM_Redondear2);

BENCHMARK_MAIN();
