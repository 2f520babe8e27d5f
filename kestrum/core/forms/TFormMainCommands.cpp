// The main window's menu and button commands: the windows they open, the logging commands of a connected
// logger, live readings and the help.

#include "StatusPanels.h"
#include "TAboutBox.h"
#include "TFormMain.h"
#include "TFormPrefs.h"
#include "TFormRunText.h"

#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/data/forms/TFormView.h"
#include "kestrum/graphs/forms/TFormGraphView.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDebug.h"
#include "kestrum/link/forms/TFormMemUtils.h"
#include "kestrum/link/forms/TFormPhoneList.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "kestrum/metering/forms/TFormEnergySettings.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "kestrum/setup/forms/TFormAlarms.h"
#include "kestrum/setup/forms/TFormCR.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "kestrum/setup/forms/TFormMlSettings.h"
#include "platform/Cp1252.h"
#include "platform/ui/IntervalTimer.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/ModalInFront.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAction>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace {

constexpr int TextChannelSetupRunsInMemory = 254;
constexpr int TextChannelSetupLogging = 255;
constexpr int TextConfirmClear = 256;
constexpr int TextSettingsRunsInMemory = 286;
constexpr int TextSettingsLogging = 287;
constexpr int TextConfirmStop = 292;

// Help commands of the old help viewer: its contents dialog, its index and its help on help.
constexpr int HelpContents = 15;
constexpr int HelpPartialKey = 0x105;
constexpr int HelpOnHelp = 4;

// Loggers with more channels take longer to settle after a start: one second per 16 channels.
constexpr int ChannelsPerRefreshSecond = 16;
constexpr int EnergyRefreshMsPerMeter = 500;

bool notLoggingYet(char status) { return status == '0' || status == '1'; }
bool loggingOrWaiting(char status) { return status == '2' || status == '3'; }
bool freeToChange(char status) { return status == '0' || status == '4'; }

} // namespace

void TFormMain::ConnectCommandHandlers()
{
    const auto onTriggered = [this](QAction* item, void (TFormMain::*handler)()) {
        connect(item, &QAction::triggered, this, handler);
    };
    const auto onClicked = [this](QAbstractButton* button, void (TFormMain::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, handler);
    };
    onTriggered(Exit1, &TFormMain::Exit1Click);
    onClicked(ButtonExit, &TFormMain::Exit1Click);
    onTriggered(About1, &TFormMain::About1Click);
    onTriggered(Preferences1, &TFormMain::Preferences1Click);
    onClicked(SpButtonSettings, &TFormMain::Preferences1Click);
    onTriggered(View1, &TFormMain::View1Click);
    onTriggered(ViewGraph1, &TFormMain::ViewGraph1Click);
    onClicked(SpButtonFileView, &TFormMain::SpButtonFileViewClick);
    onTriggered(PhoneList1, &TFormMain::PhoneList1Click);
    onClicked(ButtonPhoneList, &TFormMain::PhoneList1Click);
    onTriggered(Refresh1, &TFormMain::Refresh1Click);
    onTriggered(MarlotStatus1, &TFormMain::MarlotStatus1Click);
    onTriggered(MlSettings1, &TFormMain::MlSettings1Click);
    onClicked(SpButtonConfig, &TFormMain::MlSettings1Click);
    onTriggered(ChannelSetup1, &TFormMain::ChannelSetup1Click);
    onClicked(SpButtonChans, &TFormMain::ChannelSetup1Click);
    onTriggered(AlarmPrograms1, &TFormMain::AlarmPrograms1Click);
    onTriggered(TransmitterStatus1, &TFormMain::TransmitterStatus1Click);
    onTriggered(ChansRanges1, &TFormMain::ChansRanges1Click);
    onTriggered(Meter1, &TFormMain::Meter1Click);
    onClicked(SpButtonMeter, &TFormMain::Meter1Click);
    onTriggered(Export1, &TFormMain::Export1Click);
    onClicked(SpButtonExport, &TFormMain::Export1Click);
    onTriggered(MemoryCardUtilities1, &TFormMain::MemoryCardUtilities1Click);
    onTriggered(Contents1, &TFormMain::Contents1Click);
    onTriggered(Index1, &TFormMain::Index1Click);
    onTriggered(HowToUseHelp1, &TFormMain::HowToUseHelp1Click);
    onTriggered(Log1, &TFormMain::BitBtnLogClick);
    onClicked(BitBtnLog, &TFormMain::BitBtnLogClick);
    onTriggered(ClearMemory1, &TFormMain::BitBtnClearClick);
    onClicked(BitBtnClear, &TFormMain::BitBtnClearClick);
    onTriggered(Open1, &TFormMain::Open1Click);
    onTriggered(Save1, &TFormMain::Save1Click);
    onTriggered(SaveAs1, &TFormMain::SaveAs1Click);
    onTriggered(Close1, &TFormMain::Close1Click);
    // A hidden item's shortcut does not fire by itself: the window carries the one of Chans & Ranges.
    auto* chansRanges = new QShortcut(ChansRanges1->shortcut(), this);
    connect(chansRanges, &QShortcut::activated, this, &TFormMain::ChansRanges1Click);
}

void TFormMain::Exit1Click() { close(); }

void TFormMain::About1Click()
{
    TAboutBox box;
    platform::ui::execModal(box);
}

// A new dialog for each use; what it changed shows in the status window. The debugging window it was left to
// show comes to the front once the dialog has gone, rather than beneath the window the dialog was opened from.
void TFormMain::Preferences1Click()
{
    bool debugWindowWanted = false;
    {
        TFormPrefs dialog;
        debugWindowWanted = platform::ui::execModal(dialog) == QDialog::Accepted && dialog.CheckBoxCommsDebug->isChecked();
    }
    if (debugWindowWanted)
        platform::ui::bringForward(*FormDebug);
    RefreshStatusWindow();
}

void TFormMain::View1Click() { FormView->OpenExportedFile(); }

// Each use makes another graph window; it stays, hidden once closed, until the program ends.
void TFormMain::ViewGraph1Click()
{
    auto* graph = new TFormGraphView(this);
    graph->setWindowFlag(Qt::Window);
    graph->OpenAndPlot(QStringLiteral("none"));
}

void TFormMain::SpButtonFileViewClick() { ViewGraph1Click(); }

void TFormMain::PhoneList1Click() { platform::ui::bringForward(*FormPhoneList); }

void TFormMain::Refresh1Click()
{
    MarlotModel->RequestStatus();
    platform::ui::bringForward(*FormInfo);
}

void TFormMain::MarlotStatus1Click() { platform::ui::bringForward(*FormInfo); }

// Asks before a window whose settings the logger's state partly or wholly locks; true when the user goes on.
bool TFormMain::ConfirmLoggerState(int notLoggingTextId, int loggingTextId)
{
    const char status = MarlotModel->LogStatus;
    if (freeToChange(status))
        return true;
    const QString text = langText(status == '1' ? notLoggingTextId : loggingTextId);
    return MsgBox->Show(text, MsgBoxStyle::MB_ICONINFORMATION | MsgBoxStyle::MB_OKCANCEL) == MsgBoxStyle::IDOK;
}

void TFormMain::MlSettings1Click()
{
    if (EnergyMode) {
        platform::ui::execModal(*FormEnergySettings);
        return;
    }
    if (ConfirmLoggerState(TextSettingsRunsInMemory, TextSettingsLogging))
        platform::ui::execModal(*FormMlSettings);
}

void TFormMain::ChannelSetup1Click()
{
    if (EnergyMode) {
        EnergyLogger->ShowMeterSetup();
        return;
    }
    if (FormChannels->isVisible()) {
        platform::ui::bringForward(*FormChannels);
        return;
    }
    if (!ConfirmLoggerState(TextChannelSetupRunsInMemory, TextChannelSetupLogging))
        return;
    FormChannels->FillGrid();
    platform::ui::bringForward(*FormChannels);
}

void TFormMain::AlarmPrograms1Click()
{
    if (FormAlarms->isVisible()) {
        platform::ui::bringForward(*FormAlarms);
        return;
    }
    FormAlarms->FillGrid();
    platform::ui::bringForward(*FormAlarms);
}

void TFormMain::TransmitterStatus1Click() { MarlotModel->RequestTransmitterStatus(); }

void TFormMain::ChansRanges1Click()
{
    FormCR->ButtonChannelsClick();
    platform::ui::bringForward(*FormCR);
}

// The windows show themselves when the first readings arrive; one request starts the cycle, however often the
// command is used. Those already showing come forward.
void TFormMain::Meter1Click()
{
    if (EnergyMode) {
        EnergyLogger->ShowMeterReadings();
        return;
    }
    const bool meterWindow = MeterOpen == 2 || MeterOpen == 0;
    const bool onlineGraph = MeterOpen == 2 || MeterOpen == 1;
    if (meterWindow && FormMetering->isVisible())
        platform::ui::bringForward(*FormMetering);
    if (onlineGraph && FormMeterGraph->isVisible())
        platform::ui::bringForward(*FormMeterGraph);
    if (!FormMetering->Metering && !FormMeterGraph->Metering)
        MarlotModel->QueueCommand('H', 0, nullptr, true);
    if (meterWindow)
        FormMetering->Metering = true;
    if (onlineGraph)
        FormMeterGraph->Metering = true;
}

void TFormMain::Export1Click()
{
    if (FormExport->isVisible())
        platform::ui::bringForward(*FormExport);
    else
        FormExport->StartExport(TFormExport::ExportChosenByUser);
}

void TFormMain::MemoryCardUtilities1Click() { platform::ui::execModal(*FormMemUtils); }

void TFormMain::Contents1Click() { showApplicationHelp(HelpContents); }

void TFormMain::Index1Click() { showApplicationHelp(HelpPartialKey); }

void TFormMain::HowToUseHelp1Click() { showApplicationHelp(HelpOnHelp); }

void TFormMain::DisableLoggingCommands()
{
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(BitBtnLog), static_cast<QAbstractButton*>(BitBtnClear)})
        button->setEnabled(false);
    Log1->setEnabled(false);
    ClearMemory1->setEnabled(false);
}

// The changing commands are refused before their question while a transfer runs.
void TFormMain::BitBtnClearClick()
{
    if (!FormComms->LoggerMayChange(LoggerChange::Settings))
        return;
    if (!RadioAutomated->isChecked() && Core->Confirmations
        && MsgBox->Show(langText(TextConfirmClear), MsgBoxStyle::MB_ICONQUESTION | MsgBoxStyle::MB_YESNO)
               != MsgBoxStyle::IDYES)
        return;
    DisableLoggingCommands();
    MarlotModel->QueueCommand('F', 0, nullptr, false);
    MarlotModel->QueueCommand('O', 0, nullptr, false);
    MarlotModel->QueueCommand('X', 0, nullptr, true);
}

void TFormMain::BitBtnLogClick()
{
    if (!FormComms->LoggerMayChange(LoggerChange::Settings))
        return;
    const char status = MarlotModel->LogStatus;
    if (notLoggingYet(status))
        StartLogging();
    else if (loggingOrWaiting(status))
        StopLogging();
}

void TFormMain::StartLogging()
{
    if (Core->PromptForRunText && !RadioAutomated->isChecked() && !AskRunText())
        return;
    Open1->setEnabled(false);
    DisableLoggingCommands();
    MarlotModel->QueueCommand('B', 0, nullptr, false);
    ArmRefreshAfterStart();
}

// The run text goes to the logger in whole 16-bit words: an odd length gets one trailing blank.
bool TFormMain::AskRunText()
{
    TFormRunText prompt;
    switch (platform::ui::execModal(prompt)) {
    case TFormRunText::ResultOK: {
        QByteArray text = platform::toCp1252(prompt.EditRunText->text());
        if (text.size() % 2 != 0)
            text.append(' ');
        MarlotModel->QueueCommand('y', static_cast<int>(text.size()), reinterpret_cast<const uint8_t*>(text.constData()),
                                  false);
        return true;
    }
    case TFormRunText::ResultDontAsk:
        Core->PromptForRunText = false;
        return true;
    default:
        BitBtnLog->setEnabled(true);
        return false;
    }
}

// The refresh waits while the logger settles after the start. An energy logger without meters needs no wait;
// a 0 ms timer would never fire and leave Start/Stop disabled, so it refreshes at once like a small logger.
void TFormMain::ArmRefreshAfterStart()
{
    int waitMs = 0;
    if (EnergyMode)
        waitMs = EnergyLogger->MeterCount * EnergyRefreshMsPerMeter;
    else if (MarlotModel->NoChannels > ChannelsPerRefreshSecond)
        waitMs = MarlotModel->NoChannels / ChannelsPerRefreshSecond * 1000;
    if (waitMs == 0) {
        RefreshLoggerState();
        return;
    }
    TimerRefreshLog->setInterval(waitMs);
    TimerRefreshLog->setEnabled(true);
}

void TFormMain::StopLogging()
{
    if (!RadioAutomated->isChecked() && Core->Confirmations
        && MsgBox->ShowPausingTimers(langText(TextConfirmStop), MsgBoxStyle::MB_ICONQUESTION | MsgBoxStyle::MB_YESNO)
               != MsgBoxStyle::IDYES)
        return;
    DisableLoggingCommands();
    MarlotModel->QueueCommand('D', 0, nullptr, false);
    MarlotModel->QueueCommand('O', 0, nullptr, true);
}

void TFormMain::RefreshLoggerState()
{
    for (char letter : {'A', 'X', 'O'})
        MarlotModel->QueueCommand(letter, 0, nullptr, false);
    MarlotModel->QueueCommand('Y', 0, nullptr, true);
}
