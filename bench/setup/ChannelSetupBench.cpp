// Targets (Release build, offscreen), a logger of 125 channels:
//   BM_FillGrid                  the whole grid with headings and column widths: at most 10 ms;
//   BM_SelectAllWithDialogOpen   all 124 rows selected while the edit-channel dialog is open (the commands and
//                                the dialog follow the selection): at most 5 ms;
//   BM_MeterColumn               a reading written into column 5 of every row: at most 2 ms.

#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormChannels.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

constexpr int Channels = 125;

// The program's objects the window reads, over a model of 125 logged channels with high alarms.
struct ChannelSetup {
    ChannelSetup()
    {
        Langs = &langs;
        MsgBox = &msgBox;
        MarlotModel = &model;
        model.NoChannels = Channels;
        model.AllocTables();
        for (int r = 2; r <= 12; ++r) {
            model.Ranges[size_t(r)] = {34, 1, uint16_t(1000 * r), -200, 4000, {}, 1};
            std::strcpy(model.Ranges[size_t(r)].Units, "'C");
        }
        model.AlarmType = 1;
        model.LogStatus = '0';
        for (int index = 0; index < Channels; ++index) {
            channelmodel& channel = model.Channels[index];
            channel.Range = uint8_t(2 + index % 11);
            channel.MinHdwRange = 2;
            channel.MaxHdwRange = 12;
            channel.Ident = QStringLiteral("Input %1").arg(index + 1);
            channel.HighSet = 1;
            channel.HighStart = 3000;
            channel.HighStop = 2990;
        }
        FormChannelEdit = &edit;
        FormChannels = &window;
        window.ChannelsCurrent = true;
        window.FillGrid();
    }

    ~ChannelSetup()
    {
        FormChannels = nullptr;
        FormChannelEdit = nullptr;
        MarlotModel = nullptr;
    }

    TLangs langs;
    TMsgBox msgBox;
    TMarlot model;
    TFormChannelEdit edit;
    TFormChannels window;
};

void BM_FillGrid(benchmark::State& state)
{
    ChannelSetup setup;
    for (auto _ : state)
        setup.window.FillGrid();
}

void BM_SelectAllWithDialogOpen(benchmark::State& state)
{
    ChannelSetup setup;
    TChannelGrid& grid = *setup.window.GridChannels;
    grid.SelectRows(1, 1);
    setup.window.UpdateCommands();
    setup.edit.OpenForSelection();
    bool all = false;
    for (auto _ : state) {
        all = !all;
        grid.SelectRows(1, all ? Channels - 1 : 1); // the grid's selection handler does what a user's click does
    }
}

void BM_MeterColumn(benchmark::State& state)
{
    ChannelSetup setup;
    TChannelGrid& grid = *setup.window.GridChannels;
    int reading = 0;
    for (auto _ : state) {
        ++reading;
        for (int row = 1; row < Channels; ++row)
            grid.SetCell(5, row, QString::number(reading + row));
    }
}

} // namespace

BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllWithDialogOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeterColumn)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
