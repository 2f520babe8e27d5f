// Loads a 16-channel DAT file of just under 10 MB, the largest the model opens, and reads the same file
// plainly into memory. "x_plain_read" is the load's time over the plain read's (target: at most 2).

#include "BenchSize.h"
#include "LargeDatFile.h"

#include "kestrum/data/TDATFile1000.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

using benchdat::plainRead;
using benchdat::secondsOf;

constexpr int Runs = 10;
const int SetsPerRun = benchsize::pick(31'000, 100); // 10 runs of 31,000 sets of 32 bytes: 9.92 MB

const benchdat::LargeDatFile& benchFile()
{
    static const benchdat::LargeDatFile file(Runs, SetsPerRun);
    return file;
}

void BM_PlainRead(benchmark::State& state)
{
    const benchdat::LargeDatFile& file = benchFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainRead(file.path));
    state.SetBytesProcessed(state.iterations() * file.size);
}

void BM_LoadDatFile(benchmark::State& state)
{
    const benchdat::LargeDatFile& file = benchFile();
    double loadSeconds = 0;
    double readSeconds = 0;
    for (auto _ : state) {
        loadSeconds += secondsOf([&] {
            TDATFile1000 dat;
            if (!dat.Open(file.path, false))
                state.SkipWithError("the benchmark file did not load");
        });
        state.PauseTiming();
        readSeconds += secondsOf([&] { benchmark::DoNotOptimize(plainRead(file.path)); });
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * file.size);
    state.counters["x_plain_read"] = loadSeconds / readSeconds;
}

} // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDatFile)->Unit(benchmark::kMillisecond);
