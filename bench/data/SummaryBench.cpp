// The summary of a 16-channel, one-run DAT file of about 10 MB (312,000 reading sets) over half the run with
// three thresholds, and its Data page:
//   BM_Statistics        "x_plain_read": the statistics' time over a plain read of the file (target: at most 10);
//   BM_DataPageFill      "last_row_s": the whole run's Data page filled (target: under 2 s), "max_stall_ms": the
//                        longest the event loop went without running (target: under 50), "bytes_per_cell":
//                        memory grown per cell of the filled page (target: near 0, nothing per cell);
//   BM_DataPagePaint/n   one screenful of the filled Data grid painted at the top (0), middle (1) and end (2)
//                        (target: under 16 ms each).

#include "BenchSize.h"
#include "LargeDatFile.h"

#include "kestrum/data/DataGridModel.h"
#include "kestrum/data/FillDataGrid.h"
#include "kestrum/data/RunStatistics.h"
#include "kestrum/data/TDATFile1000.h"
#include "platform/ui/CellGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <fstream>
#include <unistd.h>

namespace {

using benchdat::plainRead;
using benchdat::secondsOf;

const int Sets = benchsize::pick(312'000, 1'000); // 32 bytes a set: 9.98 MB

struct BenchFile {
    benchdat::LargeDatFile file{1, Sets};
    QString path = file.path;
    TDATFile1000 dat;
    StatisticsWindow halfRun;
    std::vector<ThresholdLine> thresholds = {{"Low", 100}, {"Middle", 2000}, {"High", 4000}};

    BenchFile()
    {
        dat.Open(path, false);
        if (dat.Runs.empty())
            return;
        const DATRunStruct& run = dat.Runs.front();
        const double quarter = (run.End - run.Start) / 4;
        halfRun = {run.Start + quarter, run.End - quarter};
    }
};

BenchFile& benchFile()
{
    static BenchFile file;
    return file;
}

double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// The Data page as the summary window shows it, 1024 x 768 pixels.
struct DataPage {
    DataGridModel model;
    platform::ui::CellGrid grid;

    DataPage()
    {
        grid.setModel(&model);
        grid.setFixedRows(DataGridModel::HeadingRows);
        grid.resize(1024, 768);
        grid.show();
    }
};

void BM_Statistics(benchmark::State& state)
{
    BenchFile& file = benchFile();
    if (file.dat.Runs.empty()) {
        state.SkipWithError("the benchmark file did not load");
        return;
    }
    double statisticsSeconds = 0;
    double readSeconds = 0;
    for (auto _ : state) {
        statisticsSeconds += secondsOf([&] {
            benchmark::DoNotOptimize(runStatistics(file.dat, 0, file.halfRun, file.thresholds, [](int) {}));
        });
        state.PauseTiming();
        readSeconds += secondsOf([&] { benchmark::DoNotOptimize(plainRead(file.path)); });
        state.ResumeTiming();
    }
    state.counters["x_plain_read"] = statisticsSeconds / readSeconds;
}

// Fills the model from the whole run while the event loop runs, as the summary window does.
struct Fill {
    double seconds = 0;
    qint64 longestStallMs = 0;
};

Fill fillDataPage(BenchFile& file, DataGridModel& model, platform::ui::CellGrid& grid)
{
    model.prepare(&file.dat, 0);
    QEventLoop loop;
    FillDataGrid::MainThreadSteps steps;
    steps.showProgress = [](int) {};
    steps.sizeColumns = [&grid](int rows) { grid.sizeColumnsToContents(2, true, rows); };
    steps.terminated = [&loop] { loop.quit(); };
    const DATRunStruct& run = file.dat.Runs.front();
    auto* fill = new FillDataGrid(std::move(steps), &model, &file.dat, 0, run.Start, run.End);

    Fill result;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        result.longestStallMs = std::max(result.longestStallMs, sinceTick.restart());
    });
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticker.start();
    fill->start();
    loop.exec();
    result.seconds = clock.nsecsElapsed() / 1e9;
    fill->wait();
    delete fill;
    return result;
}

void BM_DataPageFill(benchmark::State& state)
{
    BenchFile& file = benchFile();
    double lastRow = 0;
    qint64 stall = 0;
    double bytesPerCell = 0;
    for (auto _ : state) {
        DataPage page;
        const double before = residentBytes();
        const Fill fill = fillDataPage(file, page.model, page.grid);
        bytesPerCell = (residentBytes() - before) / (double(page.model.rowCount()) * page.model.columnCount());
        lastRow = std::max(lastRow, fill.seconds);
        stall = std::max(stall, fill.longestStallMs);
    }
    state.counters["last_row_s"] = lastRow;
    state.counters["max_stall_ms"] = double(stall);
    state.counters["bytes_per_cell"] = bytesPerCell;
}

void BM_DataPagePaint(benchmark::State& state)
{
    BenchFile& file = benchFile();
    DataPage page;
    fillDataPage(file, page.model, page.grid);
    const int rows[] = {DataGridModel::HeadingRows, page.model.rowCount() / 2, page.model.rowCount() - 1};
    page.grid.scrollTo(page.model.index(rows[state.range(0)], 0));
    QPixmap screen(page.grid.size());
    for (auto _ : state)
        page.grid.render(&screen);
}

} // namespace

BENCHMARK(BM_Statistics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataPageFill)->Unit(benchmark::kMillisecond)->Iterations(benchsize::pick(3, 1));
BENCHMARK(BM_DataPagePaint)->Unit(benchmark::kMillisecond)->DenseRange(0, 2);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
