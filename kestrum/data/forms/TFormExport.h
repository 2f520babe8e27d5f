#pragma once
// The export dialog: holds the export settings, chooses the source DAT file and the destination, runs one
// export at a time on its thread (requests made meanwhile wait their turn), shows its progress and the time
// remaining, and reports the result. Modes: 0 by the user, 1 after a download, 2 the automated contact,
// 3 a given file (a dropped file or the command line).

#include "kestrum/data/ExportArguments.h"
#include "kestrum/data/ExportSettings.h"
#include "platform/DayTime.h"

#include <QDialog>
#include <QString>
#include <deque>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TExport;

class TFormExport : public QDialog, public ExportSettings {
    Q_OBJECT
public:
    enum ExportMode { ExportChosenByUser = 0, ExportAfterDownload = 1, ExportAutomated = 2, ExportGivenFile = 3 };

    explicit TFormExport(QWidget* parent = nullptr);
    ~TFormExport() override; // aborts a running export, waits for it and writes the settings

    // The open dialog for DAT files: the folder it starts in and the name it proposes. An export of a given
    // file takes its source from both.
    struct OpenDialogState {
        QString InitialDir;
        QString FileName;
    };
    OpenDialogState OpenDialogExport;
    QString SaveDialogFileName; // the destination of the last export

    void StartExport(int mode);
    void ExportTerminated();
    // Copies the first file of the last export into ExportPath under the file name of copyName; a copy that
    // fails gives the files and the reason.
    bool CopyExportedFile(const QString& copyName, QString* failure);
    // The first file of the last export as the translation library named it.
    QString FirstExportedFile() const;

    void ButtonCancelClick();
    void TimerProgressTimer();
    void TimerRemainingTimer();

    bool Exporting() const { return thread_ != nullptr; }
    bool Success = false;
    bool Cancelled = false;
    QString ResultText;
    int Mode = ExportChosenByUser;

    QLabel* LabelDataFile;
    QLabel* LabelExportedFile;
    QLabel* LabelAction;
    QLabel* LabelTimeRemaining;
    QProgressBar* ProgressBar;
    QPushButton* ButtonCancel;
    QTimer* TimerProgress;
    QTimer* TimerRemaining;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct PendingExport {
        int mode;
        OpenDialogState source;
    };

    void CreateControls();
    void PresetOpenDialog();
    bool ChooseSource(QString& source);
    bool ChooseDestination(const QString& source, QString& destination);
    QString DestinationFilter() const;
    void StartThread(const QString& source, const QString& destination);
    void GrowToHoldRows();
    void ReportResult();
    void OpenFirstExportedFile();
    void StartNextPending();
    ExportArguments CurrentArguments() const;

    TExport* thread_ = nullptr;
    std::deque<PendingExport> pending_;
    int lastRunsInFile_ = 0;
    platform::DayTime progressStart_ = 0; // the first progress change of this export
    int lastProgress_ = 0;
    bool progressSeen_ = false;
};

extern TFormExport* FormExport;
