// Targets (Release build, offscreen):
//   BM_OpenAndFirstPlot        the large 16-channel file, all points: at most 1 s;
//   BM_Replot/1000000          a full replot of the main chart at 1600 x 900, line width 2: at most 50 ms;
//   BM_Replot/5000000          within 1.5 times the one-million replot ("x_one_million");
//   BM_AppendPoint             one reading appended to the decimation: constant time, whatever the length.
//   BM_ReadingsTableShown      the cursor switched on over a one-run file of 310,000 sets and 16 channels: the
//                              readings table filled and shown in at most 0.5 s;
//   BM_ShowRowAtTime, BM_CursorSnap   the table's row found for a time, and a press snapped to a reading: at
//                              most 1 ms each.

#include "BenchSize.h"
#include "LargeDatFile.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/graphs/forms/DecimatedGraph.h"
#include "kestrum/graphs/forms/TFormGraphView.h"
#include "kestrum/graphs/forms/TFormShowReadings.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <qcustomplot.h>

namespace {

constexpr int ChartWidth = 1600;
constexpr int ChartHeight = 900;

std::map<int64_t, double>& replotSeconds()
{
    static std::map<int64_t, double> seconds;
    return seconds;
}

// The 9.92 MB file the DAT benchmarks load: 10 runs of 31,000 sets of 16 channels.
const benchdat::LargeDatFile& largeDatFile()
{
    static const benchdat::LargeDatFile file(10, benchsize::pick(31'000, 100));
    return file;
}

// The string table, message boxes answered and the file dialog answering path, for the life of a benchmark.
class GraphWindowServices {
public:
    explicit GraphWindowServices(const QString& path)
    {
        Langs = &langs_;
        MsgBox = &msgBox_;
        TMsgBox::setAnswererForTesting([](const QString&, const QString&, int) { return MsgBoxStyle::IDOK; });
        platform::ui::setDialogAnswererForTesting([path](const platform::ui::DialogRequest&) {
            return platform::ui::DialogAnswer{true, path, {}, 0};
        });
    }
    ~GraphWindowServices()
    {
        platform::ui::setDialogAnswererForTesting({});
        TMsgBox::setAnswererForTesting({});
        MsgBox = nullptr;
        Langs = nullptr;
    }

private:
    TLangs langs_;
    TMsgBox msgBox_;
};

void BM_OpenAndFirstPlot(benchmark::State& state)
{
    const benchdat::LargeDatFile& file = largeDatFile();
    GraphWindowServices services(file.path);
    for (auto _ : state) {
        TFormGraphView window;
        window.resize(ChartWidth, ChartHeight);
        window.OpenAndPlot("none");
        window.Chart1->replot(QCustomPlot::rpImmediateRefresh);
        state.PauseTiming();
        if (!window.isVisible() || window.ChannelSeries.empty())
            state.SkipWithError("the file was not plotted");
        window.close();
        state.ResumeTiming();
    }
}

// One run of 310,000 sets of 16 channels, plotted in a graph window; freed before the application ends.
struct OneRunGraph {
    benchdat::LargeDatFile file{1, benchsize::pick(310'000, 1'000)};
    GraphWindowServices services{file.path};
    TFormGraphView window;
};

std::unique_ptr<OneRunGraph>& oneRunGraphHolder()
{
    static std::unique_ptr<OneRunGraph> graph;
    return graph;
}

TFormGraphView& oneRunGraph()
{
    std::unique_ptr<OneRunGraph>& graph = oneRunGraphHolder();
    if (!graph) {
        graph = std::make_unique<OneRunGraph>();
        graph->window.resize(ChartWidth, ChartHeight);
        graph->window.OpenAndPlot("none");
        graph->window.Chart1->replot(QCustomPlot::rpImmediateRefresh);
    }
    return graph->window;
}

void BM_ReadingsTableShown(benchmark::State& state)
{
    TFormGraphView& window = oneRunGraph();
    for (auto _ : state) {
        window.SpeedButtonCursor->click();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (!window.ReadingsWindow || !window.ReadingsWindow->isVisible())
            state.SkipWithError("no readings table");
        window.SpeedButtonCursor->click();
        state.ResumeTiming();
    }
}

void BM_ShowRowAtTime(benchmark::State& state)
{
    TFormGraphView& window = oneRunGraph();
    if (!window.CursorOn)
        window.SpeedButtonCursor->click();
    const double start = window.Chart1->xAxis->range().lower;
    const double span = window.Chart1->xAxis->range().size();
    int step = 0;
    for (auto _ : state)
        window.ReadingsWindow->ShowRowAtTime(start + span * double(++step % 1000) / 1000);
}

void BM_CursorSnap(benchmark::State& state)
{
    TFormGraphView& window = oneRunGraph();
    if (!window.CursorOn)
        window.SpeedButtonCursor->click();
    const int left = window.Chart1->axisRect()->left();
    const int width = window.Chart1->axisRect()->width();
    int step = 0;
    for (auto _ : state)
        window.GraphCursorMouseDown(window.Chart1, left + (++step * 37) % width);
}

// The same picture whatever the number of points (a slow wave with noise), so that sizes compare by points
// alone.
double waveAt(int64_t i, int64_t points)
{
    return std::sin(double(i) / double(points) * 200) * 40 + double(i % 97) / 10;
}

// One chart per number of points, made once: the benchmark runs each size several times.
QCustomPlot& chartOf(int64_t points)
{
    static std::map<int64_t, std::unique_ptr<QCustomPlot>> charts;
    std::unique_ptr<QCustomPlot>& chart = charts[points];
    if (chart)
        return *chart;
    chart = std::make_unique<QCustomPlot>();
    chart->resize(ChartWidth, ChartHeight);
    auto* series = new DecimatedGraph(chart->xAxis, chart->yAxis);
    series->setPen(QPen(Qt::blue, 2));
    for (int64_t i = 0; i < points; ++i)
        series->data().append(45000.0 + double(i) / 86400, waveAt(i, points));
    chart->xAxis->setRange(45000.0, 45000.0 + double(points) / 86400);
    chart->yAxis->setRange(-50, 60);
    chart->replot(QCustomPlot::rpImmediateRefresh); // lays the chart out
    return *chart;
}

void BM_Replot(benchmark::State& state)
{
    const int64_t points = state.range(0);
    QCustomPlot& chart = chartOf(points);
    auto* series = static_cast<DecimatedGraph*>(chart.plottable(0));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        chart.replot(QCustomPlot::rpImmediateRefresh);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double perReplot = seconds / double(state.iterations());
    replotSeconds()[points] = perReplot;
    if (points != 1'000'000 && replotSeconds().count(1'000'000))
        state.counters["x_one_million"] = perReplot / replotSeconds()[1'000'000];
    state.counters["drawn_points"] = double(series->lastDrawnPoints().size());
}

// The decimation alone, as a replot asks for it.
void BM_VisiblePoints(benchmark::State& state)
{
    ColumnDecimator series;
    const int64_t points = state.range(0);
    for (int64_t i = 0; i < points; ++i)
        series.append(double(i), std::sin(double(i) / 5000));
    std::vector<PlotPoint> drawn;
    for (auto _ : state)
        series.visiblePoints(0, double(points - 1), ChartWidth, drawn);
    state.counters["drawn_points"] = double(drawn.size());
}

void BM_AppendPoint(benchmark::State& state)
{
    ColumnDecimator series;
    double x = 0;
    for (auto _ : state) {
        series.append(x, std::sin(x));
        x += 1;
    }
    state.counters["points"] = double(series.size());
}

} // namespace

BENCHMARK(BM_OpenAndFirstPlot)->Unit(benchmark::kMillisecond)->Iterations(benchsize::pick(3, 1));
BENCHMARK(BM_Replot)
    ->Arg(benchsize::pick<int64_t>(1'000'000, 1'000))
    ->Arg(benchsize::pick<int64_t>(5'000'000, 5'000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisiblePoints)
    ->Arg(benchsize::pick<int64_t>(1'000'000, 1'000))
    ->Arg(benchsize::pick<int64_t>(5'000'000, 5'000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendPoint)->Iterations(benchsize::pick(864'000, 100));
BENCHMARK(BM_AppendPoint)->Iterations(benchsize::pick(8'640'000, 1'000));
BENCHMARK(BM_ReadingsTableShown)->Unit(benchmark::kMillisecond)->Iterations(benchsize::pick(3, 1));
BENCHMARK(BM_ShowRowAtTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorSnap)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    oneRunGraphHolder().reset();
    benchmark::Shutdown();
    return 0;
}
