// Export of one 16 MB run of 16 channels (the 24-bit data-length limit) to a short-name CSV export.
// Reports reading values per second and megabytes of output per second.

#include "BenchSize.h"
#include "DatBuilder.h"
#include "palix1000/Ml1000Trans.h"
#include "platform/SharedLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Channels = 16;
constexpr std::uint32_t MaxDataLength = 0xFFFFFF;
// Each reading takes two bytes, so the full count is 16,777,215 / 32 = 524,287 sets, the most that
// fit the limit. The second argument, 100, is the other size pick can give.
const int Sets = benchsize::pick(int(MaxDataLength / (2 * Channels)), 100);

// Builds a file of 16 channel records and one run of Sets × 16 readings, stored set by set with
// channels in order inside each set.
datbuilder::DatFile largeFile()
{
    datbuilder::DatFile file;
    file.headerLength = 34;
    file.recordLength = 24;
    file.noChannels = Channels;
    for (int i = 0; i < Channels; ++i) {
        datbuilder::ChannelRecord channel;
        channel.number = static_cast<std::uint8_t>(i);
        // Channels alternate between one and two decimals: channel 0 has 1, channel 1 has 2.
        channel.decimal = static_cast<std::uint8_t>(1 + i % 2);
        channel.span = 5000;
        channel.min = -1000;
        channel.maxVal = 4095;
        channel.units = "'C";
        file.channels.push_back(channel);
    }
    datbuilder::RunRecord run;
    run.logInterval = 10;
    // At full size this reserves 524,287 × 16 = 8,388,592 readings up front.
    run.readings.reserve(static_cast<std::size_t>(Sets) * Channels);
    // Values stay within 0..4095, inside each channel's maxVal; set 1 on channel 2 gives (31 +
    // 514) % 4096 = 545.
    for (int set = 0; set < Sets; ++set)
        for (int i = 0; i < Channels; ++i)
            run.readings.push_back(static_cast<std::uint16_t>((set * 31 + i * 257) % 4096));
    file.runs.push_back(std::move(run));
    return file;
}

Ml1000TransFunction translateFunction()
{
    // Static, so the library is loaded once per process and reused by every repetition. A load
    // that fails is tried again on the next call.
    static platform::SharedLibrary library;
    if (!library.isLoaded()) {
        platform::SharedLibrary::setSearchDirForTesting(QStringLiteral(PALIX_LIBRARY_DIR));
        library.load(QStringLiteral("Palix1000.dll"));
    }
    return reinterpret_cast<Ml1000TransFunction>(library.symbol("Ml1000Trans"));
}

void ExportLargeFileToCsv(benchmark::State& state)
{
    const Ml1000TransFunction translate = translateFunction();
    if (!translate) {
        state.SkipWithError("Palix1000.dll cannot be loaded");
        return;
    }
    // The folder and everything written into it are removed when it goes out of scope at the end
    // of the benchmark.
    QTemporaryDir folder;
    const QString sourcePath = folder.filePath(QStringLiteral("LARGE.DAT"));
    QFile source(sourcePath);
    source.open(QIODevice::WriteOnly);
    // The source file is written once, before the timed loop, so only the export is measured.
    source.write(largeFile().bytes());
    source.close();
    const QByteArray sourceName = QFile::encodeName(sourcePath);
    const QByteArray destination = QFile::encodeName(folder.filePath(QStringLiteral("LARGE")));
    const QString readingsFile = folder.filePath(QStringLiteral("LARGE.c01"));

    std::int64_t outputBytes = 0;
    for (auto _ : state) {
        // Each export gets freshly zeroed progress, status and name buffers.
        int progress = 0;
        char status[50] = {};
        bool abortFlag = false;
        bool busy = false;
        char fileName[256] = {};
        const int code = translate(sourceName.constData(), destination.constData(), 'c', 0, 0, 0, 0, 0, ',',
                                   &progress, status, &abortFlag, &busy, fileName, '.', nullptr, 0);
        // A non-zero code ends the benchmark with an error, so no rates are reported for a failed
        // export.
        if (code != 0) {
            state.SkipWithError("the export failed");
            return;
        }
        // LARGE.c01 is rewritten by each export; its size is added once per iteration.
        outputBytes += QFileInfo(readingsFile).size();
    }
    // Every iteration counts every reading of every set: 8,388,592 values at full size.
    const double values = static_cast<double>(state.iterations()) * Sets * Channels;
    // kIsRate divides by the elapsed time, which UseRealTime makes wall time, so both counters are
    // per wall second.
    state.counters["values/s"] = benchmark::Counter(values, benchmark::Counter::kIsRate);
    state.counters["output MB/s"] = benchmark::Counter(static_cast<double>(outputBytes) / 1e6, benchmark::Counter::kIsRate);
}

BENCHMARK(ExportLargeFileToCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
