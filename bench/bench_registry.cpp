// Cost of one registry read and one registry write on a hive of settings size and on a large one.
#include "base/registry.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

const QString kKey = QStringLiteral("\\SOFTWARE\\KESTRAN\\TARNEX");

// A hive in a folder of its own holding `values` integers besides the one measured.
struct TempHive {
    explicit TempHive(int values)
    {
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        for (int i = 0; i < values; ++i)
            WriteRegInteger(kKey, QStringLiteral("File%1").arg(i), i);
        WriteRegInteger(kKey, QStringLiteral("Top"), 50);
    }
    QTemporaryDir dir;
};

void BM_ReadRegInteger(benchmark::State& state)
{
    TempHive hive(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRegInteger(kKey, QStringLiteral("Top"), 0));
}
BENCHMARK(BM_ReadRegInteger)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_WriteRegInteger(benchmark::State& state)
{
    TempHive hive(int(state.range(0)));
    int n = 0;
    for (auto _ : state)
        WriteRegInteger(kKey, QStringLiteral("Top"), ++n);
}
BENCHMARK(BM_WriteRegInteger)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
