// Converting a full memory card: a 32 MB card file holding one run of an 8-channel logger, as long as a
// logger's memory image can be.

#include "BenchSize.h"
#include "kestrum/link/CardFileConverter.h"
#include "SimCard.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 CardBytes = 32 * 1024 * 1024;
// The most data a logger's memory image can describe (24-bit lengths), less room for the run's miniheader.
const qint64 DataBytes = benchsize::pick<qint64>(0xFFFFFF - 4096, 4096);

void BM_ConvertCardFile(benchmark::State& state)
{
    QTemporaryDir folder;
    SimLogger logger;
    logger.runs.front().readings = QByteArray(DataBytes, '\x11');
    SimCard::writeCard(folder.path(), logger, {26, -1, CardBytes});
    const QString dat = folder.path() + "/card.dat";
    int progressReports = 0;
    for (auto _ : state) {
        CardFileConverter converter;
        converter.onProgress = [&](int) { ++progressReports; };
        if (converter.convert(folder.path() + "/Marlot.tad", dat) != CardFileConverter::Result::Converted)
            state.SkipWithError("conversion failed");
    }
    state.counters["progress reports per conversion"] =
        benchmark::Counter(double(progressReports) / double(state.iterations()));
    state.SetBytesProcessed(state.iterations() * CardBytes);
}
BENCHMARK(BM_ConvertCardFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
