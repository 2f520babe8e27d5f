#include "TFormAuto.h"

#include "AutoContactHost.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/forms/MainWindowAutoHost.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/AutoLog.h"
#include "platform/DayTime.h"
#include "platform/Launcher.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/ShownByItself.h"
#include "platform/ui/WrappedText.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <utility>

TFormAuto* FormAuto = nullptr;

namespace {

constexpr int FinishDelayMs = 5000;

constexpr int StepAborted = 98;
constexpr int LastTableStep = 35;
// The message of each step, by step number; step 98 has its own.
constexpr std::array<int, LastTableStep + 1> StepMessages = {
    40, 17, 16, 13, 38, 34, 46, 47, 42, 22, 21, 32, 30, 31, 50, 48, 49, 33,
    35, 37, 45, 39, 25, 14, 15, 43, 24, 23, 41, 18, 19, 44, 27, 28, 12, 20};
constexpr int TextAborted = 10;
constexpr int TextClosingConnection = 14;
constexpr int TextContacting = 26;
constexpr int TextSecondInstance = 29;
constexpr int TextCompleted = 7;
constexpr int TextDoesNotExist = 8;
constexpr int TextNotExecutable = 9;
constexpr int TextAborting = 11;
constexpr int TextErrorWarning = 51;
constexpr int TextNoResources = 52;
constexpr int TextTheFile = 206;
constexpr int TextThePath = 207;
constexpr int TextInProgress = 430;
constexpr int TextCaption = 431;
constexpr int TextDescription = 432;
constexpr int TextCancel = 902;
constexpr int TextHelp = 925;
constexpr int StepDownloadAborted = 35;
const QString DownloadStoppedBySystem = QStringLiteral(" Downloading stopped.");
const QString StoppedBySystem = QStringLiteral(" Automated Contact stopped: the system asked Kestrum to end.\r\n");

// Steps whose action ends with a comms pass, the export or a result of its own; their message goes with it.
bool isActionStep(int step)
{
    switch (step) {
    case 4: case 5: case 8: case 11: case 14: case 17: case 20: case 23: case 25: case 28: case 31:
        return true;
    default:
        return false;
    }
}

// Steps that only report and lead on to the next.
bool isMessageStepWithNext(int step)
{
    switch (step) {
    case 3: case 7: case 10: case 13: case 16: case 19: case 22: case 24: case 27: case 30: case 33:
        return true;
    default:
        return false;
    }
}

void setLabelColour(QLabel* label, Qt::GlobalColor colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

TFormAuto::TFormAuto(QWidget* parent)
    : QDialog(parent)
    , programHost_(std::make_unique<MainWindowAutoHost>())
{
    host_ = programHost_.get();
    CreateControls();
    FormCreate();
}

TFormAuto::~TFormAuto() { FormDestroy(); }

void TFormAuto::SetHost(AutoContactHost* host) { host_ = host ? host : programHost_.get(); }

void TFormAuto::CreateControls()
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowTitle(langText(TextCaption));
    LabelProgress = new QLabel(langText(TextInProgress), this);
    setLabelColour(LabelProgress, Qt::red);
    LabelAutoDescription = new QLabel(langText(TextDescription), this);
    LabelAutoDescription->setWordWrap(true);
    ButtonCancel = new QPushButton(langText(TextCancel), this);
    ButtonHelp = new QPushButton(langText(TextHelp), this);
    TimerFinish = new QTimer(this);
    TimerFinish->setSingleShot(true);
    TimerFinish->setInterval(FinishDelayMs);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelProgress);
    layout->addWidget(LabelAutoDescription);
    layout->addWidget(ButtonCancel);
    layout->addWidget(ButtonHelp);
    platform::ui::holdWrappedTextWhole(*this);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormAuto::ButtonCancelClick);
    connect(TimerFinish, &QTimer::timeout, this, &TFormAuto::TimerFinishTimer);
}

// ---- Options ----

void TFormAuto::FormCreate()
{
    ReadFormPositions(this, QStringLiteral("AutoForm"));
    ReadAutoContactSettings();
    if (FormMain)
        FormMain->EditSetupFile->setText(SetupFile);
}

void TFormAuto::FormDestroy() const
{
    WriteAutoContactSettings();
    WriteFormPositions(this, QStringLiteral("AutoForm"), StoredPlace::PlaceOnly);
}

// ---- The window ----

// A contact that has already ended (its port did not open) has nothing left to show.
int TFormAuto::ShowModally() { return ContactEnded ? QDialog::Rejected : platform::ui::execModal(*this); }

void TFormAuto::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormAuto::FormShow()
{
    LabelProgress->setText(langText(TextInProgress));
    setLabelColour(LabelProgress, Qt::red);
    ButtonCancel->setEnabled(true);
    ButtonHelp->setEnabled(true);
}

// The stop ends the comms pass; its end runs the machine, which then ends the contact at step 98.
void TFormAuto::ButtonCancelClick()
{
    Aborted = true;
    host_->cancelDownload();
    LabelProgress->setText(langText(TextAborting));
    host_->stopComms();
}

// Escape and the title bar's close stop a running contact as Cancel does, never only hide it: the window stays
// until the contact's end closes it. The program's own close passes.
void TFormAuto::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !ContactEnded) {
        ButtonCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormAuto::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous() && !ContactEnded) {
        event->ignore();
        ButtonCancel->click();
        return;
    }
    QDialog::closeEvent(event);
}

void TFormAuto::Stop(bool bySystem)
{
    if (!running_ || ContactEnded || Aborted)
        return;
    Aborted = true;
    stoppedBySystem_ = bySystem;
}

void TFormAuto::EndWithProgram()
{
    if (!running_ || ContactEnded)
        return;
    Stop(false);
    RunStep();
}

void TFormAuto::TimerFinishTimer()
{
    TimerFinish->stop();
    Finish();
}

// ---- The step machine ----

void TFormAuto::Reset(bool automated)
{
    Step = 0;
    Aborted = Failed = ContactEnded = false;
    running_ = automated;
    told_.clear();
    keptTold_.clear();
    channelDetailsComplete_ = false;
    warningShown_ = false;
    stoppedBySystem_ = false;
    TimerFinish->stop();
    AutoLog::ResetFailureReport();
}

// A cache that matches makes the details complete while the first pass ends, before step 0 has become 2;
// the next pass at step 2 then moves on.
void TFormAuto::ChannelDetailsComplete()
{
    channelDetailsComplete_ = true;
    if (Step == 2)
        Step = 3;
}

void TFormAuto::StepSucceeded()
{
    // After Cancel the pass that ends is the one the stop cut short, and what its action got done is not known:
    // only the abort follows, after the download's own.
    if (Aborted) {
        Step = Step == 8 ? StepDownloadAborted : StepAborted;
        return;
    }
    switch (Step) {
    case 0: Step = 2; ExportWanted = false; break;
    case 2: if (channelDetailsComplete_) Step = 3; break;
    case 4: Step = 24; break;
    case 5: Step = 7; break;
    // A download that ended without its end block (a failed write, a short reply, no file) has failed: the
    // memory must not be cleared after it.
    case 8:
        if (host_->downloadCompleted())
            Step = 10;
        else
            StepFailed();
        break;
    case 11: Step = 13; break;
    case 14: Step = 16; break;
    case 17: Step = 19; break;
    case 20: Step = 22; break;
    case 23: Step = 24; break;
    case 25: Step = 27; break;
    case 28: Step = 30; break;
    case 31: Step = 33; break;
    default: break;
    }
}

// After a stop, what fails is the stop's doing (the download's wait it cut short, the call it hung up): only
// the stop follows, after the download's own.
void TFormAuto::StepFailed(const QString& reason)
{
    if (!reason.isEmpty())
        Tell(reason);
    Failed = true;
    if (Aborted) {
        Step = Step == 8 ? StepDownloadAborted : StepAborted;
        return;
    }
    switch (Step) {
    case 0: Step = 1; break;
    case 4: Step = 24; break;
    case 5: Step = 6; break;
    case 8: Step = 9; break;
    case 11: Step = 12; break;
    case 14: Step = 15; break;
    case 17: Step = 18; break;
    case 20: Step = 21; break;
    case 23: Step = 24; break;
    case 25: Step = 26; break;
    case 28: Step = 29; break;
    case 31: Step = 32; break;
    default: break;
    }
}

int TFormAuto::NextStepAfterSuccess(int step)
{
    const char status = host_->logStatus();
    // The next step once the logger's memory is clear or needs no clearing.
    const auto afterClearing = [this] { return host_->sendTimeChecked() ? 14 : host_->sendSetupChecked() ? 17 : 20; };
    switch (step) {
    case 3:
        if (host_->runCount() == 0)
            return status == '2' ? 4 : afterClearing();
        return host_->autoRestartChecked() && status > '1' ? 5 : 8;
    case 7: return 8;
    case 10:
        ExportWanted = host_->autoExport();
        if (status == '1')
            return host_->autoRestartChecked() ? 11 : 20;
        return 23;
    case 13: return afterClearing();
    case 16: return host_->sendSetupChecked() ? 17 : 20;
    case 19: return 20;
    case 22: return 23;
    case 24: return ExportWanted ? 25 : 34;
    case 27: return CopyExportedFile ? 28 : AutoRunProgram ? 31 : 34;
    case 30: return AutoRunProgram ? 31 : 34;
    case 33: return 34;
    default: return step;
    }
}

bool TFormAuto::IsEndStep(int step) const
{
    switch (step) {
    case 1: case 6: case 9: case 12: case 15: case 18: case 21: case 26: case 29: case 32: case 34: case 35:
    case StepAborted:
        return true;
    default:
        return false;
    }
}

// The steps are the contact's own work, whoever started it: what they show, the closing warning included, takes no
// keyboard from where the user works.
void TFormAuto::RunStep()
{
    if (ContactEnded)
        return;
    const platform::ui::ActingFor contactStep(platform::ui::Caller::Program);
    running_ = true;
    logLine_ = AutoLog::Stamp(platform::now());
    const QString toldBefore = std::exchange(told_, QString());
    const QString keptBefore = std::exchange(keptTold_, QString());
    for (;;) {
        if (!isActionStep(Step) && Step != 34 && Step != StepAborted) {
            WriteStepMessage(Step);
            if (isMessageStepWithNext(Step))
                Step = NextStepAfterSuccess(Step);
        }
        if (Aborted)
            Step = StepAborted;
        if (!RunAction())
            break;
    }
    AddToldFailures(toldBefore, keptBefore);
    if (CreateAutoLog)
        AutoLog::AppendLine(logLine_);
    if (!IsEndStep(Step))
        return;
    // Every end, Cancel included, ends the contact once: later passes run no step and log nothing.
    ContactEnded = true;
    running_ = false;
    host_->contactEnded();
    Finish();
    if (!Aborted)
        ShowCompleted();
    emit Ended();
}

// The failures told since the last line go at the end of this one, before the line break of a failure message.
// What this line's action told belongs to the end of that action, the next line, unless the contact ends here.
// After Cancel, what fails is the stop's doing: the abort says it; what was told whatever the stop stays.
void TFormAuto::AddToldFailures(const QString& toldBefore, const QString& keptBefore)
{
    QString told = toldBefore;
    QString kept = keptBefore;
    if (IsEndStep(Step)) {
        told += std::exchange(told_, QString());
        kept += std::exchange(keptTold_, QString());
    }
    if (Aborted) {
        told_.clear();
        told.clear();
    }
    told += kept;
    const qsizetype end = logLine_.endsWith(QLatin1String("\r\n")) ? logLine_.size() - 2 : logLine_.size();
    logLine_.insert(end, told);
}

void TFormAuto::Tell(const QString& text, bool whateverTheStop)
{
    const QString message = u' ' + QString(text).replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
    TraceToDebug(message);
    if (!CreateAutoLog)
        qWarning("%s", qPrintable(text));
    else if (running_)
        (whateverTheStop ? keptTold_ : told_) += message;
    else
        AutoLog::AppendLine(AutoLog::Stamp(platform::now()) + message);
}

void TFormAuto::ShowCompleted()
{
    LabelProgress->setText(langText(TextCompleted));
    setLabelColour(LabelProgress, Qt::darkGreen);
    ButtonCancel->setEnabled(false);
    ButtonHelp->setEnabled(false);
    TimerFinish->start();
}

bool TFormAuto::RunAction()
{
    if (isActionStep(Step) && Step != 17)
        WriteStepMessage(Step);
    switch (Step) {
    case 4: case 23: host_->disconnect(); break;
    case 5: case 20: host_->startOrStopLogging(); break;
    case 8: host_->startDownload(); break;
    case 11: host_->clearMemory(); break;
    case 14: host_->setLoggerClock(); break;
    case 17: SendSetupStep(); return Step != 17;
    case 25: host_->startExport(); break;
    case 28: {
        QString failure;
        host_->copyExportedFile(ExportCopyFilename, &failure) ? StepSucceeded() : StepFailed(failure);
        return true;
    }
    case 31:
        RunProgram() ? StepSucceeded() : StepFailed();
        return true;
    case 34: case StepAborted: WriteStepMessage(Step); break;
    default: break;
    }
    return false;
}

// A setup file that is not there fails the step at once.
void TFormAuto::SendSetupStep()
{
    const QString folder = host_->setupFolder();
    if (!QFileInfo(JoinPath(folder, SetupFile)).isFile()) {
        StepFailed();
        return;
    }
    WriteStepMessage(17);
    // A setup the logger refuses has failed the step already; its status request ends the exchange.
    if (!host_->sendSetupFile(folder, SetupFile) && Step == 17)
        StepFailed();
}

void TFormAuto::WriteStepMessage(int step)
{
    if (stoppedBySystem_ && (step == StepAborted || step == StepDownloadAborted)) {
        WriteText(step == StepAborted ? StoppedBySystem : DownloadStoppedBySystem);
        return;
    }
    if (step == StepAborted) {
        WriteMessage(TextAborted);
        return;
    }
    WriteMessage(StepMessages[size_t(step)]);
    if (step == 0) {
        if (const auto address = host_->networkAddress())
            WriteText(langText(TextContacting) + QString::number(*address) + u'.');
    } else if (step == 4) {
        WriteMessage(TextClosingConnection);
    }
}

void TFormAuto::WriteMessage(int textId) { WriteText(langText(textId)); }

void TFormAuto::WriteText(const QString& text)
{
    TraceToDebug(text);
    logLine_ += text;
}

void TFormAuto::TraceToDebug(const QString& text) { host_->traceToDebug(text); }

void TFormAuto::Finish()
{
    close();
    if (host_->connected())
        host_->disconnect();
    if (host_->startedFromCommandLine()) {
        host_->closeMainWindow();
        return;
    }
    // The finish timer runs this again: the warning is shown once per contact.
    if (Failed && !Aborted && !warningShown_) {
        warningShown_ = true;
        host_->showMessageAlways(langText(TextErrorWarning), MsgBoxStyle::MB_ICONWARNING);
        host_->disconnect();
    }
}

// The program is the text up to the first blank after its last "/" or "."; what follows that blank is its
// parameter text. It starts directly, never through a shell, in its own folder.
bool TFormAuto::RunProgram()
{
    const QString line = AutoRunProgramFilename + u' ';
    const qsizetype nameEnd = line.indexOf(u' ', std::max(line.lastIndexOf(u'/'), line.lastIndexOf(u'.')) + 1);
    const QString program = line.left(nameEnd);
    const QStringList arguments = platform::splitCommandLine(line.mid(nameEnd + 1));
    QString folder;
    SplitPath(program, &folder, nullptr);

    const QString resolved = folder.isEmpty() ? QStandardPaths::findExecutable(program) : program;
    const QFileInfo file(resolved);
    QString failure;
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        failure = langText(TextThePath) + program + langText(TextDoesNotExist);
    else if (resolved.isEmpty() || !file.exists())
        failure = langText(TextTheFile) + program + langText(TextDoesNotExist);
    else if (!file.isFile() || !file.isExecutable())
        failure = program + langText(TextNotExecutable);
    else if (!platform::startProgram(resolved, arguments, folder))
        failure = langText(TextNoResources) + program;
    if (failure.isEmpty())
        return true;
    host_->showMessage(failure, MsgBoxStyle::MB_ICONERROR);
    return false;
}

void TFormAuto::LogSecondInstance()
{
    if (CreateAutoLog)
        AutoLog::AppendLine(AutoLog::Stamp(platform::now()) + langText(TextSecondInstance).chopped(2));
}
