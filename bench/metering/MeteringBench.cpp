// Targets (Release build, offscreen):
//   BM_UpdateMeters/changed:1   a refresh of 124 shown tiles whose readings all changed, their repaints
//                               included: under 15 ms (the fastest readings rate, about ten a second, then
//                               costs under 15% of a core);
//   BM_UpdateMeters/changed:0   a refresh that repeats every reading repaints nothing ("paints" 0).

#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Channels = 125; // 124 inputs and the time channel

// A logger of 125 channels: a temperature range on every input, the alarm levels set on each.
void fillModel(TMarlot& model)
{
    model.NoChannels = Channels;
    model.AlarmType = 1;
    model.AllocTables();
    model.Ranges[2] = {34, 1, 1000, -200, 4000, "'C", 1};
    for (int channel = 0; channel < Channels; ++channel) {
        channelmodel& record = model.Channels[channel];
        record.Range = 2;
        record.Ident = QString("Input %1").arg(channel + 1);
        record.HighSet = 1;
        record.HighStart = 3900;
        record.HighStop = 3800;
    }
}

void BM_UpdateMeters(benchmark::State& state)
{
    const bool changing = state.range(0) != 0;
    TLangs langs;
    TMsgBox msgBox;
    TMarlot model;
    Langs = &langs;
    MsgBox = &msgBox;
    MarlotModel = &model;
    fillModel(model);
    TFormMetering window;
    window.resize(1800, 1100); // ten tiles to a row, all thirteen rows in view
    window.CreateMeters();
    window.Metering = true;
    window.show();
    window.UpdateMeters();
    QApplication::processEvents();

    int paints = 0;
    for (int channel = 0; channel + 1 < Channels; ++channel)
        QObject::connect(window.Meter(channel), &TMeter::OnUpdate, [&paints] { ++paints; });
    uint16_t reading = 1000;
    int refreshes = 0;
    for (auto _ : state) {
        if (changing)
            reading = reading == 1000 ? 2000 : 1000;
        for (int channel = 0; channel < Channels; ++channel)
            model.Channels[channel].MeterValue = uint16_t(reading + channel);
        window.UpdateMeters();
        QApplication::processEvents(); // the repaints the refresh asked for
        ++refreshes;
    }
    state.counters["paints"] = double(paints) / refreshes;
    MarlotModel = nullptr;
    MsgBox = nullptr;
    Langs = nullptr;
}

} // namespace

BENCHMARK(BM_UpdateMeters)->ArgName("changed")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir settings;
    platform::Registry::setStoreFile(settings.filePath("settings.reg"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
