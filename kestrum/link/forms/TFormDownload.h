#pragma once
// The download window: fetches the connected logger's runs into a DAT file. The identification becomes the
// file's header, the window adds a channel record per channel in use, the run header gives the first run's
// miniheader and the length to come, and numbered data blocks carry the rest until the end block.
//
// The file is written beside the chosen name and takes its place at the end block, and only when it reads back
// from the disk whole, so a transfer that fails never replaces a good file; a byte the disk refuses fails the
// download. The download has completed only when its whole file is in place: nothing may clear the logger
// before. It also keeps the download settings: the folder of DAT files, whether a name is suggested for manual
// downloads, whether the runs of a download are joined, and the name template.

#include "platform/ui/LazyPart.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QIntValidator;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace platform {
class SaveStream;
}

class TFormDownload : public QWidget {
    Q_OBJECT
public:
    explicit TFormDownload(QWidget* parent = nullptr);
    ~TFormDownload() override;

    QString SaveDialogFileName; // the DAT file of the last download: the export's default source

    // Settings.
    QString DataFilePath;
    bool SuggestDownloadFilename = false;
    bool MergeAllRuns = false;
    QByteArray DLFileName; // the file-name template, 20 bytes
    // A new data folder is stored at once: the calendar, the open dialogs and the channel-name files read the
    // stored value.
    void SetDataFilePath(const QString& folder);
    void WriteSettings() const; // as at exit

    // The name of a new download from the template, in DataFilePath; empty when every counter value is taken
    // and the download is automatic.
    QString BuildFileName(bool automatic) const;

    // True when the window shows for this download (its run list or its transfer); false when it never started:
    // the save dialog was cancelled, there is no free name or the file cannot be made.
    bool Prepare(bool automatic);
    // A download is being prepared (its save dialog is open), its run list shows or its transfer runs. Until it
    // has ended no other download may start: it would take over this window and the file being written.
    bool DownloadUnderWay() const;
    bool ShowRunList();
    void AddRunRow(int run);
    // Creates the file and asks for the identification; false, with nothing queued, when the file cannot be made.
    bool ButtonDownloadClick();
    // The identification as the file's header, then one record per channel in use (an energy logger's records
    // are its meters'), then the run header is asked for.
    void WriteHeader(const uint8_t* data, int count);
    void WriteHeader(const uint8_t* data, int count, const QList<QByteArray>& records);
    void StartRun(const uint8_t* data, int count);
    void WriteBlock(const uint8_t* data, int count);
    void RequestBlocks(int first);
    bool WriteData(const char* data, qint64 length);
    void ButtonCancelClick();
    void EditRunChange();
    // The user's Download: a run number typed in the box must be one of the logger's runs.
    void ButtonDownloadPressed();

    // State read by the reply decoders and the automated contact.
    bool FileOpen = false;
    bool AwaitingIdent = false;
    bool AwaitingRunHeader = false;
    bool Automatic = false;
    bool Completed = false;
    bool Closing = false;
    int RetryCount = 0;
    uint32_t BytesReceived = 0;
    uint32_t TotalBytes = 0;
    int MiniHeaderLength = 0;
    int BlockNumber = 0;
    double TransferStart = 0;
    double RemainingTime = 0;

    // Controls.
    QWidget* PanelChooseRun;
    QLabel* LabelRunsInMarlot;
    platform::ui::LazyPart<QTableWidget> StringGrid1; // made when the window is first shown or the grid first used
    QLabel* LabelChooseRun;
    QRadioButton* RadioAllRuns;
    QRadioButton* RadioRunNo;
    QLineEdit* EditRun;
    QIntValidator* RunValidator; // digits only, within the runs of the logger
    QSpinBox* UpDownRun;
    QPushButton* ButtonDownload;
    QWidget* PanelDownload;
    QLabel* Filename;
    QLabel* Readings;
    QLabel* BlockRetries;
    QLabel* Time;
    QProgressBar* ProgressBarDownload;
    QPushButton* ButtonCancel;
    QPushButton* ButtonHelp;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override; // Escape: Cancel

private:
    void CreateControls();
    void FormCreate();
    void FormDestroy() const;
    void FormShow();
    void FormClose();
    void EndTransfer();
    QString FinishCompletedFile();
    void ShowProgress();
    void ReportFailure(const QString& text) const;
    void ReportWriteFailure(const QString& reason) const;
    void ReportEndedShort(bool kept) const;
    void ReportClosedDuringTransfer(bool kept) const;
    QString WhatArrived(bool kept) const;
    QString FileNotWhole(const QString& written) const;
    int ChosenRun() const;

    QString chosenFile_;
    std::unique_ptr<platform::SaveStream> datStream_;
    qint64 dataStart_ = 0;        // where the first miniheader goes: the header and the channel records end here
    bool fileExisted_ = false;    // a file of the chosen name was there before this download
    bool listFilled_ = false;     // the run list was filled for this download
    bool choosingFile_ = false;   // "Save Marlot Data As" is open for a download
    bool endedShort_ = false;     // the end block came before the length the transfer began with
    bool closedByFrame_ = false;  // the window's frame closed it during the transfer
    char savedRunText_[44] = {};
};

extern TFormDownload* FormDownload;

// Values of the download settings under the Settings key.
namespace DownloadSettings {
inline const QString Key = QStringLiteral("\\Software\\Corvane\\Kestrum\\Settings");
} // namespace DownloadSettings
