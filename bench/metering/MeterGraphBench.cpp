// Targets (Release build, offscreen):
//   BM_MeterGraphReading   one reading of 124 channels added to an online graph that already holds the given
//                          days at the fastest rate (864,000 readings a day), Auto scroll, and the replot of its
//                          main chart at 1280 x 800 with line width 2; "replots_per_reading" 1; "lines_MB" (what
//                          the lines hold) and "rss_MB" (the process's growth while the days were filled in)
//                          under 512 for a day; "index_MB" (the lines' min/max pyramids, and what each line
//                          keeps of its last drawing) at most an eighth of "lines_MB"; "all_threads_ms", the
//                          processor time of every thread per reading, for comparing on a busy machine.
//   BM_MeterGraphReading/days:1   at most 5 ms wall per reading;
//   BM_MeterGraphReading/days:2   within 1.5 times the one-day figure.

#include "BenchSize.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/graphs/forms/DecimatedGraph.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "platform/DayTime.h"

#include <QApplication>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <unistd.h>
#include <qcustomplot.h>

namespace {

constexpr int Channels = 125;         // 124 inputs and the time channel
constexpr int ReadingsInADay = 864'000; // ten a second
constexpr double Tenth = 0.1 / 86400;
constexpr int ReadingIntervalMs = 100;

double residentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0;
}

double processMilliseconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

void fillModel(TMarlot& model)
{
    model.NoChannels = Channels;
    model.AllocTables();
    model.Ranges[2] = {34, 1, 1000, -200, 4000, "'C", 1};
    model.Ranges[3] = {70, 0, 64800, 0, 64800, "s", 1};
    for (int channel = 0; channel < Channels; ++channel) {
        model.Channels[channel].Range = channel + 1 < Channels ? 2 : 3;
        model.Channels[channel].Ident = QString("Input %1").arg(channel + 1);
    }
}

void setReadings(TMarlot& model, long reading)
{
    for (int channel = 0; channel + 1 < Channels; ++channel)
        model.Channels[channel].MeterValue = uint16_t(2000 + 1500 * std::sin(double(reading) / 3000 + channel));
}

void BM_MeterGraphReading(benchmark::State& state)
{
    TLangs langs;
    TMsgBox msgBox;
    TMarlot model;
    Langs = &langs;
    MsgBox = &msgBox;
    MarlotModel = &model;
    fillModel(model);
    const double start = 46000.5;
    const long readingsHeld = benchsize::pick(ReadingsInADay, 100) * state.range(0);
    long reading = 0;
    platform::setClockForTesting([&reading, start] { return start + double(reading) * Tenth; });

    TFormMeterGraph window;
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    const double before = residentMB();
    for (; reading < readingsHeld; ++reading) {
        setReadings(model, reading);
        window.Graph.AddReadings(platform::now());
    }
    window.AddReadings(); // the lines take up the readings
    window.Chart1->replot();
    const double filled = residentMB();

    double processorMs = 0; // every thread's processor time in the timed part
    int replots = 0;
    QObject::connect(window.Chart1, &QCustomPlot::afterReplot, [&replots] { ++replots; });
    for (auto _ : state) {
        state.PauseTiming();
        QThread::msleep(ReadingIntervalMs); // readings arrive ten a second, and so may replots
        ++reading;
        setReadings(model, reading);
        state.ResumeTiming();
        const double processorBefore = processMilliseconds();
        window.AddReadings(); // adds the points and replots what is due
        processorMs += processMilliseconds() - processorBefore;
    }
    state.counters["all_threads_ms"] = processorMs / double(state.iterations());
    state.counters["replots_per_reading"] = double(replots) / double(state.iterations());
    double lines = double(window.Graph.Times().size()) * sizeof(double), index = 0;
    for (int channel = 0; channel + 1 < Channels; ++channel) {
        lines += double(window.Graph.MainSeries(channel)->Values.size()) * sizeof(float);
        index += double(window.MainSeries[size_t(channel)]->data().indexBytes());
    }
    state.counters["lines_MB"] = lines / (1024 * 1024);
    state.counters["index_MB"] = index / (1024 * 1024);
    state.counters["rss_MB"] = filled - before;
    platform::setClockForTesting({});
    MarlotModel = nullptr;
    MsgBox = nullptr;
    Langs = nullptr;
}

} // namespace

BENCHMARK(BM_MeterGraphReading)
    ->ArgName("days")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsize::pick(50, 1))
    ->Repetitions(benchsize::pick(3, 1));

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
