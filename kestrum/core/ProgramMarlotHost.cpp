/*
 * Implements the logger model's host by forwarding each call to a global window, the core or the
 * message boxes. Each target is tested first, so a missing one makes the call do nothing, or makes
 * a query answer false or empty.
 */
#include "ProgramMarlotHost.h"

#include "kestrum/core/forms/StatusPanels.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/core/TCore.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDebug.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "kestrum/setup/forms/TFormAlarms.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "platform/ui/IntervalTimer.h"

#include <QAction>
#include <QToolButton>

void ProgramMarlotHost::bufferCommand(int length, char letter, const uint8_t* data)
{
    if (FormComms)
        FormComms->BufferCommand(length, letter, data);
}

void ProgramMarlotHost::flushCommands()
{
    if (FormComms)
        FormComms->FlushCommands();
}

void ProgramMarlotHost::showPanel(int panel, const QString& text)
{
    // panel selects the status-bar panel whose text is replaced.
    if (FormMain)
        FormMain->MainStatusBar->setPanelText(panel, text);
}

// A download with its file open holds the refresh back, and so does the re-read after logging starts while it
// waits.
bool ProgramMarlotHost::refreshHeldBack() const
{
    return (FormDownload && FormDownload->FileOpen) || (FormMain && FormMain->TimerRefreshLog->isEnabled());
}

int ProgramMarlotHost::showPausingTimers(const QString& text, int flags)
{
    // Without a message box service the answer is IDOK, so the caller goes on as if the box had
    // been confirmed.
    return MsgBox ? MsgBox->ShowPausingTimers(text, flags) : MsgBoxStyle::IDOK;
}

QString ProgramMarlotHost::marlotsPath() const { return Core ? Core->MarlotsPath : QString(); }

QString ProgramMarlotHost::setupPath() const { return Core ? Core->SetupPath : QString(); }

void ProgramMarlotHost::addDebugLine(const QString& line)
{
    // Lines from the logger model appear in yellow in the debug window.
    if (FormDebug)
        FormDebug->AddLine(line, CommsHost::DebugColour::Yellow);
}

void ProgramMarlotHost::enableChannelCommands(bool alarmPrograms)
{
    if (!FormMain)
        return;
    FormMain->SpButtonChans->setEnabled(true);
    FormMain->ChannelSetup1->setEnabled(true);
    // The alarm-programs command is shown or hidden according to alarmPrograms; the other commands
    // are only ever enabled here.
    FormMain->AlarmPrograms1->setVisible(alarmPrograms);
    FormMain->SpButtonMeter->setEnabled(true);
    FormMain->Meter1->setEnabled(true);
    FormMain->Save1->setEnabled(true);
    FormMain->SaveAs1->setEnabled(true);
}

void ProgramMarlotHost::nameNewLogger()
{
    if (Core)
        Core->NameNewLogger();
}

// The channel window is current, and an automated contact waiting for the channels goes on.
void ProgramMarlotHost::channelsKnown()
{
    // The automated contact is told first, so it goes on even when there is no channel window.
    if (FormAuto)
        FormAuto->ChannelDetailsComplete();
    if (!FormChannels)
        return;
    FormChannels->ChannelsCurrent = true;
    FormChannels->UpdateCommands();
}

void ProgramMarlotHost::channelInfoUpdated()
{
    if (FormChannels) {
        // ChannelsCurrent is set before FillGrid and UpdateCommands, which then see the channels
        // as current.
        FormChannels->ChannelsCurrent = true;
        FormChannels->FillGrid();
        FormChannels->UpdateCommands();
    }
    // The meters are rearranged only while the meter window meters.
    if (FormMetering && FormMetering->Metering)
        FormMetering->ArrangeMeters();
}

void ProgramMarlotHost::alarmLevelsChanged()
{
    if (FormMetering && FormMetering->Metering)
        FormMetering->UpdateMeters();
}

// The changed programs were read back: the list shows the logger's programs and may be edited again.
void ProgramMarlotHost::alarmProgramsUpdated()
{
    if (!FormAlarms)
        return;
    FormAlarms->FillGrid();
    // ListCurrent is set before UpdateEditButton, which then sees the list as current.
    FormAlarms->ListCurrent = 1;
    FormAlarms->UpdateEditButton();
}
