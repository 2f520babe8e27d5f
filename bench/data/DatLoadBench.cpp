// Loads a 16-channel DAT file of just under 10 MB, the largest the model opens, and reads the same file
// plainly into memory. "x_plain_read" is the load's time over the plain read's (target: at most 2).

#include "DatBuilder.h"

#include "kestrum/data/DatCompanionFiles.h"
#include "kestrum/data/TDATFile1000.h"
#include "platform/Registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

namespace {

constexpr int Channels = 16;
constexpr int Runs = 10;
constexpr int SetsPerRun = 31'000; // 10 runs of 31,000 sets of 32 bytes: 9.92 MB

struct BenchFile {
    QTemporaryDir dir;
    QString path;
    qint64 size = 0;

    BenchFile()
    {
        platform::Registry::setStoreFile(dir.path() + "/registry.reg");
        datcompanion::setLoggerFilesFolderSource([folder = dir.path()] { return folder; });
        datbuilder::DatFile file = datbuilder::loggingChannelsFile(Channels);
        for (int run = 0; run < Runs; ++run) {
            datbuilder::RunRecord record = datbuilder::countingRun(SetsPerRun, Channels, uint16_t(run * 1000));
            record.start = {0, 0, 0, uint8_t(run + 1), 6, 24};
            file.runs.push_back(record);
        }
        path = dir.path() + "/large.dat";
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            size = out.write(file.bytes());
    }
};

const BenchFile& benchFile()
{
    static const BenchFile file;
    return file;
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QByteArray plainRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_PlainRead(benchmark::State& state)
{
    const BenchFile& file = benchFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(plainRead(file.path));
    state.SetBytesProcessed(state.iterations() * file.size);
}

void BM_LoadDatFile(benchmark::State& state)
{
    const BenchFile& file = benchFile();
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
