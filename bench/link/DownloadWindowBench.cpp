// A 2 MB run downloaded as the program does it: the comms window's link and reply dispatch, the logger
// model's decoders and the download window writing the DAT file, against the simulated logger on a
// pseudo-terminal with no line pacing. Compare per_block with link_bench's BM_Download: the difference is
// what the decoders and the window add to each 250-byte block.

#include "BenchSize.h"
#include "LinkBenchSupport.h"
#include "PtyRunner.h"
#include "kestrum/core/ProgramMarlotHost.h"
#include "kestrum/core/ProgramReplyHost.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const int Blocks = benchsize::pick(8192, 8); // 2 MB of readings
constexpr int MultiBlockOn = 2;
constexpr int SingleBlockMode = 3;

// The comms window and the download window as the program makes them, with the model between them.
class DownloadSetUp {
public:
    explicit DownloadSetUp(int multiBlocks)
    {
        MarlotModel = &model_;
        model_.SetHost(&marlotHost_);
        model_.SetReplyHost(&replyHost_);
        FormComms = new TFormComms;
        FormComms->SetReplyHost(&replyHost_);
        FormComms->Link.Settings.CommandGap = 0;
        FormComms->Link.Settings.SettleDelay = 10;
        FormComms->Link.Settings.MultiBlocks = uint32_t(multiBlocks);
        FormDownload = new TFormDownload;
        FormDownload->DataFilePath = folder_.path();
    }
    ~DownloadSetUp()
    {
        delete FormDownload;
        FormDownload = nullptr;
        FormComms->ClosePort();
        delete FormComms;
        FormComms = nullptr;
        MarlotModel = nullptr;
    }
    QString file(const QString& name) const { return QDir(folder_.path()).filePath(name); }

private:
    QTemporaryDir folder_;
    TMarlot model_;
    ProgramMarlotHost marlotHost_;
    ProgramReplyHost replyHost_;
};

void BM_DownloadIntoDatFile(benchmark::State& state)
{
    PtyRunner runner;
    if (!runner.start()) {
        state.SkipWithError(qPrintable(runner.errorString()));
        return;
    }
    runner.withSim([](LoggerSim& sim) {
        sim.logger().runs.resize(1);
        sim.logger().runs[0].readings = QByteArray(Blocks * 250, '\x5A');
    });
    link_bench::pointTheLinkAt(runner.devicePath());
    DownloadSetUp program(int(state.range(0)));
    if (!FormComms->OpenPort()) {
        state.SkipWithError("the port did not open");
        return;
    }
    MarlotModel->RequestStatus();
    link_bench::waitForTheExchange(FormComms->Link);
    if (MarlotModel->RunCount != 1) {
        state.SkipWithError("the logger's status was not read");
        return;
    }
    // The file takes its channel records from the configuration, as after a contact's first exchange.
    MarlotModel->AllocTables();
    MarlotModel->CheckCfgCache();
    link_bench::waitForTheExchange(FormComms->Link);
    if (!MarlotModel->ConfigurationWhole) {
        state.SkipWithError("the logger's configuration was not read");
        return;
    }
    for (auto _ : state) {
        MarlotModel->MultiBlockState = state.range(0) == 4 ? MultiBlockOn : SingleBlockMode;
        FormDownload->Prepare(true);
        link_bench::waitForTheExchange(FormComms->Link);
        if (!FormDownload->Completed) {
            state.SkipWithError("the download did not complete");
            return;
        }
        state.PauseTiming();
        QFile::remove(program.file(QStringLiteral("auto-001.dat")));
        state.ResumeTiming();
    }
    link_bench::reportBlocks(state, Blocks);
}

BENCHMARK(BM_DownloadIntoDatFile)->Arg(4)->Arg(1)->ArgName("blocks_per_request")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch;
    platform::Registry::setStoreFile(scratch.path() + "/registry.reg");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
