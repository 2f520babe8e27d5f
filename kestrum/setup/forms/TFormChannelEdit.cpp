#include "TFormChannelEdit.h"

#include "TFormChannels.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TMarlot.h"

#include <cstring>

TFormChannelEdit* FormChannelEdit = nullptr;

TFormChannelEdit::TFormChannelEdit(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(langText(471));
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

void TFormChannelEdit::CopyFromModel()
{
    TMarlot& model = *MarlotModel;
    for (int index = 0; index < model.NoChannels && index < MaxChannels; ++index) {
        const channelmodel& m = model.Channels[index];
        channelmodel& c = WorkingCopy[size_t(index)];
        c.Range = m.Range >= 2 ? m.Range : m.MinHdwRange;
        c.UsingEU = m.Range == 1;
        c.Log = m.Range != 0;
        c.EUHWRange = m.EUHWRange;
        c.EUType = m.EUType;
        c.EUDecimal = m.EUDecimal;
        c.EUSpan = m.EUSpan;
        c.EUMin = m.EUMin;
        c.EUMaxVal = m.EUMaxVal;
        std::memcpy(c.EUUnits, m.EUUnits, sizeof c.EUUnits);
        c.EURead = m.EURead;
        c.HighStart = m.HighStart;
        c.HighStop = m.HighStop;
        c.HighSet = m.HighSet;
        c.LowStart = m.LowStart;
        c.LowStop = m.LowStop;
        c.LowSet = m.LowSet;
        c.AlarmRead = m.AlarmRead;
        c.AlarmDelay = m.AlarmDelay;
        c.LogPeriod = m.LogPeriod;
        c.MeterGroup = m.MeterGroup;
        MarkUnsetLevels(index);
        c.AlarmChanged = 0;
        c.Changed = 0;
    }
    model.WorkingCopy = WorkingCopy.data();
}

void TFormChannelEdit::OpenForSelection()
{
    if (isVisible())
        return;
    show();
    CopyFromModel();
}

void TFormChannelEdit::MarkUnsetLevels(int index)
{
    channelmodel& c = WorkingCopy[size_t(index)];
    const int32_t unset = MarlotModel->AlarmUnsetValue();
    if (!c.HighSet)
        c.HighStart = c.HighStop = unset;
    if (!c.LowSet)
        c.LowStart = c.LowStop = unset;
}

void TFormChannelEdit::ResetAlarms(int index)
{
    channelmodel& c = WorkingCopy[size_t(index)];
    const int32_t unset = MarlotModel->AlarmUnsetValue();
    c.HighStart = c.HighStop = c.LowStart = c.LowStop = unset;
    c.HighSet = c.LowSet = 0;
    c.AlarmDelay = 0;
    c.AlarmChanged = 1;
}

void TFormChannelEdit::ToggleLog(bool allLogged)
{
    CopyFromModel();
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        channelmodel& c = WorkingCopy[size_t(index)];
        if (!allLogged && !c.Log) {
            c.Range = MarlotModel->Channels[index].MinHdwRange;
            c.UsingEU = 0;
            c.Log = 1;
            c.Changed = 1;
        } else if (allLogged && c.Log) {
            c.Log = 0;
            c.Changed = 1;
            ResetAlarms(index);
        }
    }
    MarlotModel->SendChannelSetup();
}

void TFormChannelEdit::PasteChannel()
{
    CopyFromModel();
    FormChannels->ChannelsCurrent = false;
    FormChannels->UpdateCommands();
    const channelmodel& copied = CopiedChannel;
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        channelmodel& c = WorkingCopy[size_t(index)];
        if (copied.Range == 1) {
            c.UsingEU = 1;
            c.EUHWRange = copied.EUHWRange;
            c.EUType = copied.EUType;
            c.EUDecimal = copied.EUDecimal;
            c.EUSpan = copied.EUSpan;
            c.EUMin = copied.EUMin;
            c.EUMaxVal = copied.EUMaxVal;
            std::memcpy(c.EUUnits, copied.EUUnits, sizeof c.EUUnits);
            c.EURead = copied.EURead;
        } else {
            c.UsingEU = 0;
            c.Range = copied.Range;
        }
        c.Changed = 1;
        c.Log = 1;
        c.HighStart = copied.HighStart;
        c.HighStop = copied.HighStop;
        c.HighSet = copied.HighSet;
        c.LowStart = copied.LowStart;
        c.LowStop = copied.LowStop;
        c.LowSet = copied.LowSet;
        c.AlarmRead = copied.AlarmRead;
        c.AlarmDelay = copied.AlarmDelay;
        c.AlarmChanged = 1;
    }
    MarlotModel->SendChannelSetup();
}
