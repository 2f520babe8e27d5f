#pragma once
// The download window: fetches the connected logger's runs into a DAT file. It keeps the download settings:
// the folder of DAT files, whether a name is suggested for manual downloads, whether the runs of a download
// are joined, and the template of download file names.

#include <QByteArray>
#include <QString>
#include <QWidget>

class TFormDownload : public QWidget {
    Q_OBJECT
public:
    explicit TFormDownload(QWidget* parent = nullptr);
    ~TFormDownload() override;

    QString SaveDialogFileName; // the last DAT file saved: the export's default source

    // Settings.
    QString DataFilePath;
    bool SuggestDownloadFilename = false;
    bool MergeAllRuns = false;
    QByteArray DLFileName; // the file-name template, 20 bytes

    // The name of a new download from the template, in DataFilePath; empty when every counter value is taken
    // and the download is automatic.
    QString BuildFileName(bool automatic) const;

private:
    void FormCreate();
    void FormDestroy() const;
};

extern TFormDownload* FormDownload;

// Values of the download settings under the Settings key.
namespace DownloadSettings {
inline const QString Key = QStringLiteral("\\Software\\Corvane\\Kestrum\\Settings");
} // namespace DownloadSettings
