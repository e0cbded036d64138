#include "platform/QVCoding.h"

#include <benchmark/benchmark.h>

// Placeholder until the value arrays and the list have their own benchmarks.
static void BM_RegistryLookup(benchmark::State &state)
{
    auto &registry = QVClassRegistry::sharedRegistry();
    const QString name = QStringLiteral("NSObject");
    for (auto _ : state)
        benchmark::DoNotOptimize(registry.isRegistered(name));
}
BENCHMARK(BM_RegistryLookup);
