// The online graph's Appearance and Chans/Axes buttons. Each dialog is made for its use and sits in its global
// while it runs; it is modal, and readings keep reaching the graph meanwhile.

#include "TFormMeterGraph.h"

#include "platform/SettingsWriteFailure.h"
#include "kestrum/graphs/forms/ChartNotes.h"
#include "kestrum/graphs/forms/DialogInGlobal.h"
#include "kestrum/graphs/forms/TFormGraphSetup.h"
#include "kestrum/graphs/forms/TSelectChansForm.h"
#include "kestrum/link/TMarlot.h"

namespace {

// The logger's channels with a range, its time channel left out.
int channelsDialogRows(const TMarlot& logger)
{
    int rows = logger.UsedChans;
    if (logger.NoChannels > 0 && logger.Channels) {
        const uint8_t lastRange = logger.Channels[size_t(logger.NoChannels - 1)].Range;
        if (lastRange < logger.Ranges.size() && logger.Ranges[lastRange].Type == RangeTypeElapsedTime)
            --rows;
    }
    return std::max(rows, 0);
}

} // namespace

// A change between clock time and elapsed time starts the graph afresh.
void TFormMeterGraph::SpeedButtonGraphAppearanceClick()
{
    GraphNotes->Abandon();
    Appearance.ElapsedTime = Graph.ElapsedTime;
    {
        TFormGraphSetup dialog(this);
        DialogInGlobal inGlobal(FormGraphSetup, dialog);
        bool changed = false;
        dialog.Execute(Chart1, ChartEvent, Appearance, TFormGraphSetup::OnlineGraph, changed, &Graph.ScrollStyle,
                       &Graph.PageWidth);
    }
    settingswrite::storeOrAsk([this] { WriteAppearance(); }, QString::fromLatin1(TFormGraphSetup::LookKeptForTheSession));
    drawLook();
    if (Appearance.ElapsedTime != Graph.ElapsedTime) {
        Graph.ElapsedTime = Appearance.ElapsedTime;
        SetTimeMode();
    }
    replotCharts();
}

void TFormMeterGraph::SpeedButtonChannelSetupClick()
{
    GraphNotes->Abandon();
    if (!MarlotModel)
        return;
    TSelectChansForm dialog(this);
    DialogInGlobal inGlobal(SelectChansForm, dialog);
    bool changed = false;
    dialog.Execute(Chart1, &Graph.RightRangeIndex, &Graph.LeftRangeIndex, &changed, *this, *MarlotModel,
                   &Graph.CustomRanges, &Graph.ChanSettings, channelsDialogRows(*MarlotModel));
}
