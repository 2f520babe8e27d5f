/*
 * Runs the export of a DAT file on a TExport worker thread and shows its progress in this dialog.
 * StartExport sets the mode, picks the source (a preset, the calendar or a file dialog) and the
 * destination (a save dialog or ExportPath), then StartThread starts the worker. Two timers poll
 * the worker for its file name, status, progress and an estimate of the time left. The worker's
 * finished signal reaches ExportTerminated through the event queue; it collects the results,
 * deletes the worker, reports, closes the dialog and starts the next queued export. Requests that
 * arrive during an export wait in pending_, and cancel, close and Escape only ask the worker to
 * abort.
 */
#include "TFormExport.h"

#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/DataFolder.h"
#include "kestrum/data/TExport.h"
#include "kestrum/data/forms/TFormCalendar.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ModalInFront.h"
#include "platform/SaveFile.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <array>

// Starts as null, and nothing in this file assigns it.
TFormExport* FormExport = nullptr;

namespace {

// The progress bar's range. The worker's Progress value is set on the bar unchanged, so it is on
// this scale.
constexpr int ProgressMaximum = 10000;
// The progress labels are polled every 100 ms; the time left is re-estimated every 10 s.
constexpr int TimerProgressMs = 100;
constexpr int TimerRemainingMs = 10000;
// With long names these models still write short names (Dunmere) or CSV files, and keep their filter.
constexpr int DunmereModel = 3;
constexpr int CsvModel = 4;

// Ids of translated texts, looked up with langText.
enum TextId {
    TextCaption = 923,
    TextDataFilename = 517,
    TextExportedFilename = 519,
    TextCurrentAction = 515,
    TextProgress = 498,
    TextCancel = 902,
    TextMarlotDataFile = 870,
    TextDownloadAndExportCompleted = 190,
    TextErrorRunningExcel = 191,
    TextExportCompleted = 192,
    TextExportError = 193,
    TextFinished = 194,
    TextCantFindFile = 195,
};

struct DestinationFilter {
    const char* shortText;
    const char* shortPattern;
    const char* longText;
};

// Indexed by ExportModel. Indices 3 and 4 always use their short form.
constexpr std::array<DestinationFilter, 6> DestinationFilters = {{
    {"Exported for Excel", "*.x00", "Long Filename Excel Export"},
    {"Exported for Lotus", "*.l00", "Long Filename Lotus Export"},
    {"Exported for SuperCalc", "*.s00", "Long Filename SuperCalc Export"},
    {"Exported for Dunmere", "*.s00", "Exported for Dunmere"},
    {"Exported for Windows CSV Format", "*.csv", "Exported for Windows CSV Format"},
    {"Customised Export", "*.z00", "Long Filename Customised Export"},
}};

// The source's file name up to its first '.'.
QString proposedName(const QString& source)
{
    const QString name = platform::extractFileName(source);
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// Copies a file through a temporary file beside the target, replacing the target only when complete. Empty
// when copied, else why not.
QString copyReplacing(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    platform::SaveStream target(to);
    if (!target.open())
        return target.errorString();
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty())
            return source.errorString();
        if (!target.write(block))
            return target.errorString();
    }
    return target.commit() ? QString() : target.errorString();
}

} // namespace

TFormExport::TFormExport(QWidget* parent)
    : QDialog(parent)
{
    // A fixed-size dialog; GrowToHoldRows still resizes it from code.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(langText(TextCaption));
    CreateControls();
    // The settings are read once here and written back in the destructor.
    ReadExportSettings();
}

TFormExport::~TFormExport()
{
    // Disconnecting first keeps the finished signal from reaching ExportTerminated on a dialog
    // that is being destroyed. The worker is then aborted, waited for and deleted.
    if (thread_) {
        thread_->disconnect(this);
        thread_->RequestAbort();
        thread_->wait();
        delete thread_;
    }
    WriteExportSettings();
}

void TFormExport::CreateControls()
{
    auto* layout = new QGridLayout(this);
    const auto addRow = [&](int row, int textId, QLabel*& value) {
        layout->addWidget(new QLabel(langText(textId), this), row, 0);
        value = new QLabel(this);
        value->setMinimumWidth(320);
        layout->addWidget(value, row, 1);
    };
    addRow(0, TextDataFilename, LabelDataFile);
    addRow(1, TextExportedFilename, LabelExportedFile);
    addRow(2, TextCurrentAction, LabelAction);
    layout->addWidget(new QLabel(langText(TextProgress), this), 3, 0, 1, 2);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, ProgressMaximum);
    ProgressBar->setTextVisible(false);
    layout->addWidget(ProgressBar, 4, 0, 1, 2);
    LabelTimeRemaining = new QLabel(this);
    layout->addWidget(LabelTimeRemaining, 5, 0, 1, 2);
    ButtonCancel = new QPushButton(langText(TextCancel), this);
    layout->addWidget(ButtonCancel, 6, 0, 1, 2, Qt::AlignHCenter);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormExport::ButtonCancelClick);

    TimerProgress = new QTimer(this);
    TimerProgress->setInterval(TimerProgressMs);
    connect(TimerProgress, &QTimer::timeout, this, &TFormExport::TimerProgressTimer);
    TimerRemaining = new QTimer(this);
    TimerRemaining->setInterval(TimerRemainingMs);
    connect(TimerRemaining, &QTimer::timeout, this, &TFormExport::TimerRemainingTimer);
}

ExportArguments TFormExport::CurrentArguments() const
{
    // Built anew on each call from the current settings; language 0 is used when there is no
    // Langs.
    return MapExportArguments(*this, Langs ? Langs->languageIndex() : 0, QLocale());
}

void TFormExport::StartExport(int mode)
{
    // The translation library keeps global state: a second export waits for the first.
    if (Exporting()) {
        // The entry keeps a copy of OpenDialogExport as it is now, and StartNextPending puts it
        // back before the export starts.
        pending_.push_back({mode, OpenDialogExport});
        return;
    }
    Mode = mode;
    Success = false;
    Cancelled = false;
    // ExportGivenFile uses OpenDialogExport exactly as the caller set it.
    if (mode != ExportGivenFile)
        PresetOpenDialog();
    QString source;
    QString destination;
    if (!ChooseSource(source) || !ChooseDestination(source, destination)) {
        // A cancelled choice still moves the queue on, so waiting exports are not stuck.
        StartNextPending();
        return;
    }
    StartThread(source, destination);
}

// The last DAT file the download saved, else the data folder.
void TFormExport::PresetOpenDialog()
{
    const QString lastSaved = FormDownload ? FormDownload->SaveDialogFileName : QString();
    // The remembered file is used only if it still exists.
    if (!lastSaved.isEmpty() && QFileInfo::exists(lastSaved)) {
        SplitPath(lastSaved, &OpenDialogExport.InitialDir, &OpenDialogExport.FileName);
    } else {
        OpenDialogExport.InitialDir = DataFilePath();
        OpenDialogExport.FileName.clear();
    }
}

bool TFormExport::ChooseSource(QString& source)
{
    if (Mode != ExportChosenByUser) {
        // Modes other than the user's own choice take the preset folder and name without asking.
        source = JoinPath(OpenDialogExport.InitialDir, OpenDialogExport.FileName);
    } else if (FormMain && FormMain->UseCalendar && FormCalendar) {
        platform::DayTime start = 0;
        platform::DayTime end = 0;
        int run = 0;
        // Only the file comes from the calendar; the chosen times and run are not used here.
        if (!FormCalendar->Choose(source, start, end, run))
            return false;
    } else {
        platform::ui::DialogRequest request;
        request.kind = platform::ui::DialogRequest::OpenFile;
        request.title = QStringLiteral("Choose File to Export");
        request.folder = OpenDialogExport.InitialDir;
        request.fileName = OpenDialogExport.FileName;
        request.filter = langText(TextMarlotDataFile) + QStringLiteral(" (*.dat)");
        request.defaultSuffix = QStringLiteral("dat");
        const platform::ui::DialogAnswer answer = platform::ui::showDialog(this, request);
        if (!answer.accepted || answer.path.isEmpty())
            return false;
        source = answer.path;
        // The chosen file becomes the dialog's start for the next time.
        SplitPath(source, &OpenDialogExport.InitialDir, &OpenDialogExport.FileName);
    }
    LabelDataFile->setText(source);
    return true;
}

QString TFormExport::DestinationFilter() const
{
    // An out-of-range model falls back to model 0.
    const int model = ExportModel >= 0 && ExportModel < static_cast<int>(DestinationFilters.size()) ? ExportModel : 0;
    const struct DestinationFilter& filter = DestinationFilters[model];
    // For example, with long names, model 0 gives its long text with (*.txt), while model 4 keeps
    // its short text with (*.csv).
    if (ExportLongNames && model != DunmereModel && model != CsvModel)
        return QString::fromLatin1(filter.longText) + QStringLiteral(" (*.txt)");
    return QString::fromLatin1(filter.shortText) + QStringLiteral(" (") + QString::fromLatin1(filter.shortPattern) +
           u')';
}

bool TFormExport::ChooseDestination(const QString& source, QString& destination)
{
    const QString name = proposedName(source);
    // The save dialog appears only for the user's own exports and those after a download, and only
    // when ExportSavePrompt is set. Otherwise the proposed name goes straight into ExportPath.
    if (ExportSavePrompt && (Mode == ExportChosenByUser || Mode == ExportAfterDownload)) {
        platform::ui::DialogRequest request;
        request.kind = platform::ui::DialogRequest::SaveFile;
        request.title = QStringLiteral("Save Exported File As");
        request.folder = ExportPath;
        request.fileName = name;
        request.filter = DestinationFilter();
        request.confirmOverwrite = true;
        const platform::ui::DialogAnswer answer = platform::ui::showDialog(this, request);
        if (!answer.accepted || answer.path.isEmpty())
            return false;
        destination = answer.path;
    } else {
        destination = JoinPath(ExportPath, name);
    }
    // Kept so that FirstExportedFile can later find what this export wrote.
    SaveDialogFileName = destination;
    return true;
}

void TFormExport::StartThread(const QString& source, const QString& destination)
{
    ProgressBar->setValue(0);
    LabelAction->setText(QStringLiteral("Starting Export Thread"));
    LabelExportedFile->clear();
    LabelTimeRemaining->clear();
    platform::ui::bringForward(*this);
    GrowToHoldRows();
    // The progress bookkeeping is reset so the time estimate starts over for this export.
    progressStart_ = 0;
    lastProgress_ = 0;
    progressSeen_ = false;
    thread_ = new TExport(source, destination, CurrentArguments());
    // The connection is queued, so ExportTerminated runs on the dialog's thread after the worker's
    // finished signal.
    connect(thread_, &QThread::finished, this, &TFormExport::ExportTerminated, Qt::QueuedConnection);
    thread_->start(QThread::LowPriority);
    TimerProgress->start();
    TimerRemaining->start();
}

void TFormExport::TimerProgressTimer()
{
    if (!thread_)
        return; // a tick after the export ended
    const QString fileName = thread_->CurrentFileName();
    const QString status = thread_->StatusText();
    // The labels are set only when they change, and only then is the dialog grown to fit them.
    if (fileName != LabelExportedFile->text() || status != LabelAction->text()) {
        LabelExportedFile->setText(fileName);
        LabelAction->setText(status);
        GrowToHoldRows();
    }
    const int progress = thread_->Progress();
    // A progress value that has not changed, or one read after the worker stopped, is ignored.
    if (!thread_->Busy() || progress == lastProgress_)
        return;
    // The clock starts at the first change of progress, so start-up time before it is not counted.
    if (!progressSeen_) {
        progressSeen_ = true;
        progressStart_ = platform::now();
    }
    lastProgress_ = progress;
    ProgressBar->setValue(progress);
}

// The library's file names and status texts arrive after the dialog is shown and can be wider, or in a script
// with a taller font, than anything it was sized for. The dialog grows to hold them, within the screen, and
// never shrinks while the user reads it.
void TFormExport::GrowToHoldRows()
{
    layout()->activate();
    const QRect area = screen()->availableGeometry();
    // The frame's extra size is taken off the screen area, so the whole frame fits, not just the
    // client area.
    const QSize frameExtra = frameGeometry().size() - size();
    const QSize wanted = size().expandedTo(sizeHint()).boundedTo(area.size() - frameExtra);
    if (wanted == size())
        return;
    resize(wanted);
    QRect frame = frameGeometry();
    // A frame that now extends past the screen is moved back. For example, a right edge at 2000 on
    // a screen ending at 1920 moves the dialog 80 pixels left.
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    if (frame.topLeft() != frameGeometry().topLeft())
        move(frame.topLeft());
}

void TFormExport::TimerRemainingTimer()
{
    if (!thread_)
        return;
    const int progress = ProgressBar->value();
    // With no progress yet, the worker not busy, or no Core, there is no estimate to show.
    if (!thread_->Busy() || progress <= 0 || !Core) {
        LabelTimeRemaining->clear();
        return;
    }
    const platform::DayTime elapsed = platform::now() - progressStart_;
    // Total time is elapsed time scaled by full progress over current progress, minus what has
    // passed. For example, 30 s at 2500 of 10000 gives 120 s in total and 90 s left.
    LabelTimeRemaining->setText(Core->DescribeTimeRemaining(elapsed * ProgressMaximum / progress - elapsed));
}

void TFormExport::ButtonCancelClick()
{
    // During an export the dialog stays open; ExportTerminated closes it once the worker ends.
    if (thread_) {
        thread_->RequestAbort();
        Cancelled = true;
    } else {
        close();
    }
}

// Escape while exporting stops the export, which then closes the dialog.
void TFormExport::reject()
{
    if (thread_)
        ButtonCancelClick();
    else
        QDialog::reject();
}

void TFormExport::closeEvent(QCloseEvent* event)
{
    if (thread_) {
        ButtonCancelClick(); // the end of the export closes the dialog
        event->ignore();
        return;
    }
    setEnabled(true);
    QDialog::closeEvent(event);
}

void TFormExport::ExportTerminated()
{
    // Returns at once if there is no worker, as after the destructor has removed it.
    if (!thread_)
        return;
    TimerProgress->stop();
    TimerRemaining->stop();
    // Waits until the worker has fully ended before its results are read.
    thread_->wait();
    Success = thread_->Success();
    ResultText = thread_->ResultText();
    lastRunsInFile_ = thread_->RunsInFile();
    if (Success && !Cancelled && Mode != ExportAutomated) {
        ProgressBar->setValue(ProgressMaximum);
        TimerProgressTimer();
        LabelAction->setText(langText(TextFinished));
        // Lets the full bar and the finished text paint before the dialog closes.
        QCoreApplication::processEvents();
    }
    delete thread_;
    // Cleared before the report and the close, so closeEvent lets the dialog close and
    // StartNextPending can start another export.
    thread_ = nullptr;
    ReportResult();
    close();
    StartNextPending();
}

void TFormExport::ReportResult()
{
    // An automated export reports only to FormComms, which then runs its next step; no message is
    // shown.
    if (Mode == ExportAutomated) {
        if (FormComms) {
            Success ? FormComms->autoStepSucceeded() : FormComms->autoStepFailed();
            FormComms->autoRunStep();
        }
        return;
    }
    if (Cancelled || !MsgBox)
        return;
    // The user's own export is told even when an unattended contact began while it ran.
    const auto tell = [this](const QString& text, int flags) {
        Mode == ExportChosenByUser ? MsgBox->ShowUsersWork(text, flags) : MsgBox->Show(text, flags);
    };
    // A success of a mode not listed below is reported to nobody.
    if (!Success) {
        tell(langText(TextExportError) + ResultText, MsgBoxStyle::MB_ICONWARNING);
    } else if (Mode == ExportAfterDownload) {
        tell(langText(TextDownloadAndExportCompleted), MsgBoxStyle::MB_ICONINFORMATION);
    } else if (Mode == ExportChosenByUser && OpenExcel) {
        OpenFirstExportedFile();
    } else if (Mode == ExportChosenByUser) {
        tell(langText(TextExportCompleted), MsgBoxStyle::MB_ICONINFORMATION);
    }
}

// The first exported file opens in the desktop's application for it.
void TFormExport::OpenFirstExportedFile()
{
    const QString file = FirstExportedFile();
    // A missing file is reported with its path.
    if (!QFileInfo::exists(file))
        MsgBox->Show(langText(TextCantFindFile) + u' ' + file + u'.', MsgBoxStyle::MB_ICONERROR);
    else if (!platform::openDocument(file))
        MsgBox->Show(langText(TextErrorRunningExcel), MsgBoxStyle::MB_ICONERROR);
}

void TFormExport::StartNextPending()
{
    // Stops as soon as one export is running. An entry whose choices are cancelled moves the queue
    // on through StartExport itself.
    while (!Exporting() && !pending_.empty()) {
        const PendingExport next = pending_.front();
        pending_.pop_front();
        OpenDialogExport = next.source;
        StartExport(next.mode);
    }
}

QString TFormExport::FirstExportedFile() const
{
    // Empty until an export has chosen a destination.
    if (SaveDialogFileName.isEmpty())
        return {};
    // Derived from the current settings, the last destination and the number of runs the last
    // export found.
    return ::FirstExportedFile(CurrentArguments(), SaveDialogFileName, lastRunsInFile_);
}

// failure must not be null; it receives the reason whenever false is returned.
bool TFormExport::CopyExportedFile(const QString& copyName, QString* failure)
{
    const QString first = FirstExportedFile();
    if (first.isEmpty() || !QFileInfo::exists(first)) {
        *failure = langText(TextCantFindFile) + u' ' + QDir::toNativeSeparators(first) + u'.';
        return false;
    }
    // Only the file-name part of copyName is used, and the copy always goes into ExportPath.
    const QString copy = JoinPath(ExportPath, platform::extractFileName(copyName));
    const QString reason = copyReplacing(first, copy);
    if (reason.isEmpty())
        return true;
    *failure = QStringLiteral("Cannot copy \"%1\" to \"%2\". %3")
                   .arg(QDir::toNativeSeparators(first), QDir::toNativeSeparators(copy), reason);
    return false;
}
