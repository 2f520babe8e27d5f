// A download through the link against the simulated logger, with no line pacing: a pseudo-terminal carries
// bytes at once, so the time per block is what the link (and the simulator) add beyond the bytes
// themselves. On a real line each 250-byte block also takes its 258 bytes' time on the wire.
//
// The command gap is the protocol's pause before each try (30 ms by default); it is set to 0 here so that
// the figures show the link's own work. With several blocks per request the gap overlaps the next block's
// transmission on a real line.

#include "BenchSize.h"
#include "DownloadDriver.h"
#include "LinkBenchSupport.h"
#include "PtyRunner.h"
#include "RecordingHost.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const int Blocks = benchsize::pick(400, 8);
constexpr int MultiBlockOn = 2;
constexpr int SingleBlockMode = 3;

// One download of Blocks blocks per iteration; blocksPerRequest 4 uses the multi-block transfer.
void BM_Download(benchmark::State& state)
{
    const int multiBlockState = state.range(0) == 4 ? MultiBlockOn : SingleBlockMode;
    PtyRunner runner;
    if (!runner.start()) {
        state.SkipWithError(qPrintable(runner.errorString()));
        return;
    }
    QByteArray readings(Blocks * 250, '\x5A');
    runner.withSim([&](LoggerSim& sim) {
        sim.logger().runs.resize(1);
        sim.logger().runs[0].readings = readings;
    });
    link_bench::pointTheLinkAt(runner.devicePath());
    RecordingHost host;
    TCommsLink link(host);
    link.Settings.CommandGap = 0;
    link.Settings.SettleDelay = 10;
    link.Settings.MultiBlocks = uint32_t(state.range(0));
    if (!link.OpenPort()) {
        state.SkipWithError("the port did not open");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        host.replies.clear();
        host.setMultiBlockState(multiBlockState);
        DownloadDriver driver(link, host);
        const QByteArray runHeader("\x00\x01", 2);
        state.ResumeTiming();
        link.BufferCommand(5, 'x', reinterpret_cast<const uint8_t*>(runHeader.constData()));
        link_bench::waitForTheExchange(link);
        if (!driver.completed || driver.received.size() != readings.size()) {
            state.SkipWithError("the download did not complete");
            return;
        }
    }
    link_bench::reportBlocks(state, Blocks);
}

BENCHMARK(BM_Download)->Arg(4)->Arg(1)->ArgName("blocks_per_request")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch;
    platform::Registry::setStoreFile(scratch.path() + "/registry.reg");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
