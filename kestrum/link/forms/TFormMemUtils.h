#pragma once
// Memory Card Utilities: prepares an empty card on a mounted removable volume by filling it with one file of
// zeros that the logger then writes over, and converts a card's file back into a DAT file. Modal; works
// without a logger.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

class TFormMemUtils : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxDrives = 20;
    static constexpr qint64 MaxCardFreeBytes = 50000000;
    static constexpr int MostFreeKB = 35000;
    static constexpr int LeastFreeKB = 2;
    static constexpr int BlockSize = 1024;

    explicit TFormMemUtils(QWidget* parent = nullptr);

    QTabWidget* PageControlMemCard;
    QWidget* TabSheetPrep;
    QWidget* TabSheetConvert;
    QComboBox* drivesBox;
    QLineEdit* EditSize;
    QLineEdit* freeEdit;
    QLineEdit* EditStatus;
    QPushButton* ButtonRefresh;
    QPushButton* ButtonFormat;
    QPushButton* ButtonPrepare;
    QPlainTextEdit* Memo1;
    QProgressBar* ProgressBar1;
    QLabel* Label4;
    QLineEdit* EditTAD;
    QLineEdit* EditDAT;
    QPushButton* ButtonBrowseTAD;
    QPushButton* ButtonBrowseDAT;
    QPushButton* ButtonConvert;
    QPlainTextEdit* MemoConvert;
    QProgressBar* ProgressBarConvert;
    QPushButton* ButtonClose;

    // The mount points of the volumes listed, index-aligned with drivesBox.
    QStringList DriveLetters;
    bool DrivesFound = false;
    qint64 SelectedFree = 0;

    void FormShow();
    void ButtonRefreshClick();
    void drivesBoxChange();
    void ButtonFormatClick();
    void ButtonCreateTADClick();
    void PageControlMemCardChange();
    void ButtonBrowseTADClick();
    void ButtonBrowseDATClick();
    void ButtonConvertClick();
    void ButtonCloseClick();

    void RefreshDriveList();
    QStringList FindRemovableDrives() const;
    static qint64 DiskSpace(const QString& root, qint64& totalBytes); // free bytes, -1 when unknown
    int CheckCardForPreparation(const QString& root, int most, int least) const; // 0 good, 1 a file, 2 size
    bool ConvertCardFile(const QString& cardFile, const QString& datFile);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPreparationPage();
    void buildConversionPage();
    QString selectedRoot() const;
    QString cardFileOf(const QString& root) const;
    void fitToListedDrives();
    void setPreparationProgress(int percent);
    bool writeCardFile(const QString& path, qint64 blocks);

    QString lastTadChoice_;
};

extern TFormMemUtils* FormMemUtils;
