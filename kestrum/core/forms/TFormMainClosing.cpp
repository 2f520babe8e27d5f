// The main window's timers (the metering cycle, the forced quit, the re-read after a start), its closing
// sequence, what it stores when destroyed, and the DAT files dropped on it.

#include "StatusPanels.h"
#include "TFormMain.h"

#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "kestrum/metering/forms/ReadingsQuestion.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "platform/HelpFile.h"
#include "platform/Registry.h"
#include "platform/ui/ClosedWithProgram.h"
#include "platform/ui/IntervalTimer.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/WholeOnScreen.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int QuitWaitMs = 5000;
constexpr int TextDisconnected = 918;

const QString DatExtension = QStringLiteral(".DAT");

// The local files among dropped items, in the order they were dropped.
QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

void TFormMain::CreateTimers()
{
    TimerQuit->setEnabled(false);
    TimerQuit->setInterval(QuitWaitMs);
    TimerRefreshLog->setEnabled(false);
    connect(MeterTimer, &platform::ui::IntervalTimer::timeout, this, &TFormMain::MeterTimerTimer);
    connect(TimerQuit, &platform::ui::IntervalTimer::timeout, this, &TFormMain::TimerQuitTimer);
    connect(TimerRefreshLog, &platform::ui::IntervalTimer::timeout, this, &TFormMain::TimerRefreshLogTimer);
}

// A paused cycle keeps its rhythm: each tick waits a fresh full interval and asks for nothing.
void TFormMain::MeterTimerTimer()
{
    if (FormMetering->MeteringPaused) {
        MeterTimer->setEnabled(false);
        MeterTimer->setEnabled(true);
        return;
    }
    MeterTimer->setEnabled(false);
    if (EnergyMode) {
        EnergyLogger->RequestReadings();
        return;
    }
    MarlotModel->QueueCommand('H', 0, nullptr, true);
    const bool resetPulse = FormMetering->ResetPulse || FormMeterGraph->ResetPulse;
    if (resetPulse && MarlotModel->LogStatus <= '1')
        MarlotModel->QueueCommand('S', 0, nullptr, true);
}

void TFormMain::TimerQuitTimer() { close(); }

void TFormMain::TimerRefreshLogTimer()
{
    TimerRefreshLog->setEnabled(false);
    RefreshLoggerState();
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    // A modem call still up is hung up first, off this thread, so the window keeps repainting; the call's end
    // closes the window again.
    if (!FormComms->ShutdownModem()) {
        QuitPending = true;
        event->ignore();
        return;
    }
    FormClose();
    // Closed: the exit waits for nothing more, and a late end of the comms does not close it again.
    TimerQuit->setEnabled(false);
    QuitPending = false;
    event->accept();
    emit Closed();
}

// The windows that write what they hold at their close are closed before the exit is decided; the exit waits
// for none of them at a system close.
void TFormMain::FormCloseQuery(bool& canClose)
{
    canClose = true;
    const UnderWay& activity = Core->Activity;
    if (activity.isEndDecided())
        return;
    if (!activity.systemClosing() && !UserConfirmsExit()) {
        canClose = false;
        return;
    }
    if (activity.systemClosing())
        platform::ui::closeWindowsClosedWithProgram();
    StopForExit(canClose);
}

// A cancelled save question keeps the program open; only an automated contact, whose box answers OK unseen,
// goes on with the exit. A window may keep itself open (a summary whose edited texts could not be written),
// which calls the exit off. The online graph's unsaved readings are asked about last, with Cancel, so that no
// later refusal keeps a program whose readings were given up. An exit the system asks for while a question is
// open goes on whatever the answer.
bool TFormMain::UserConfirmsExit()
{
    UnderWay& activity = Core->Activity;
    activity.exitQuestionsAsked(true);
    const auto asked = qScopeGuard([&activity] { activity.exitQuestionsAsked(false); });
    // An answer given after the system asked for the end meanwhile no longer keeps the program.
    const auto keeps = [&activity](bool refused) { return refused && !activity.systemClosing(); };
    if (Close1->isEnabled() && MarlotModel->SetupModified) {
        if (AskSaveChanges())
            ResetToIdle();
        else if (keeps(!RadioAutomated->isChecked()))
            return false;
    }
    if (!activity.systemClosing() && Core->Confirmations && !activity.contactEndsProgram() && !QuitPending
        && keeps(MsgBox->ConfirmExit() == MsgBoxStyle::IDNO))
        return false;
    if (keeps(!platform::ui::closeWindowsClosedWithProgram()))
        return false;
    return activity.systemClosing() || !keeps(!FormMeterGraph->LetReadingsGo(true));
}

// The exit is decided: the window closes now, or once the comms have stopped or the quit timer has run out.
// Nothing is asked about the online graph's readings from now on.
void TFormMain::StopForExit(bool& canClose)
{
    Core->Activity.endDecided();
    FormAuto->Stop(Core->Activity.systemClosing());
    TimerQuit->setEnabled(true);
    if (!FormComms->Link.ThreadRunning() && Core->ConnectionMode != 2)
        return;
    if (Core->ConnectionMode == 2 && !EnergyMode)
        MarlotModel->SaveCfgCacheIfWhole();
    canClose = false;
    QuitPending = true;
    MainStatusBar->setPanelText(0, langText(TextDisconnected));
    FormComms->Link.DisconnectRequested = true;
    FormComms->StopComms();
}

// Closing the boxes lets the exit under way go on: its questions see the request once their box is gone. A
// dialog open over anything else is closed unanswered too, and the exit begins once it has gone: what waits on
// the dialog (the link, while a new logger is named) then ends as at every exit, instead of holding it up.
void TFormMain::CloseOnSystemRequest()
{
    Core->Activity.systemAsksToEnd();
    const bool dialogOpen = QApplication::activeModalWidget() != nullptr;
    platform::ui::rejectOpenDialogs();
    if (Core->Activity.askingAboutExit())
        return;
    if (dialogOpen)
        QTimer::singleShot(0, this, &QWidget::close);
    else
        close();
}

// The help viewer of this system is the desktop's, which closes with its own window: nothing to quit here. A
// contact that no step could end (its link was cut at the end) ends here, and its log says so.
void TFormMain::FormClose()
{
    RecordLogOut();
    FormAuto->EndWithProgram();
}

void TFormMain::FormDestroy() { WritePositionAndSettings(); }

void TFormMain::WritePositionAndSettings() const
{
    platform::Registry registry;
    if (platform::ui::wasShown(*this) && registry.openKey(QString::fromLatin1(PositionsKey), true)) {
        registry.writeInteger(QStringLiteral("MainFormTop"), y());
        registry.writeInteger(QStringLiteral("MainFormLeft"), x());
    }
    WriteSettings();
}

void TFormMain::WriteSettings() const
{
    platform::Registry registry;
    if (registry.openKey(QString::fromLatin1(TCore::SettingsKey), true)) {
        registry.writeInteger(QStringLiteral("MeterTimer"), MeterTimer->interval());
        registry.writeInteger(QStringLiteral("MeterOpen"), MeterOpen);
        registry.writeBool(QStringLiteral("UseCalendar"), UseCalendar);
    }
}

void TFormMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TFormMain::dropEvent(QDropEvent* event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    WMDropFiles(files);
}

// Each DAT file is exported on its own, in the order dropped; other files are passed over without a word.
void TFormMain::WMDropFiles(const QStringList& fileNames)
{
    for (const QString& fileName : fileNames) {
        if (fileName.right(DatExtension.size()).toUpper() != DatExtension)
            continue;
        SplitPath(fileName, &FormExport->OpenDialogExport.InitialDir, &FormExport->OpenDialogExport.FileName);
        FormExport->StartExport(TFormExport::ExportGivenFile);
    }
}
