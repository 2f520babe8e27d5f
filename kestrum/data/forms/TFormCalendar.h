#pragma once
// The calendar chooser: loads the DAT files of the data folder, shows every month from the earliest data to the
// latest with each day marked by the data on it, lets the user select days (across months with Shift held),
// lists the files or runs with data on the first and the last selected day and returns the chosen one with the
// selected period. A file can also be picked with an open dialog.

#include "platform/DayTime.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMouseEvent;
class QProgressBar;
class QPushButton;
class QScrollArea;
class TMonthGrid;

struct DATFileStruct {
    QString Name; // the file's name, with " (Run n)" for each run of a file of two or more runs
    platform::DayTime Start = 0;
    platform::DayTime End = 0;
    int Run = 0;
};

class TFormCalendar : public QDialog {
    Q_OBJECT
public:
    explicit TFormCalendar(QWidget* parent = nullptr);
    ~TFormCalendar() override;

    // Shows the chooser modally. True with the chosen file, period and run; false when nothing was chosen.
    // Afterwards the main window's UseCalendar is the opposite of "Don't Use Calendar Next Time".
    bool Choose(QString& filePath, platform::DayTime& start, platform::DayTime& end, int& runIndex);

    void FormActivate();
    void ScanDataFolder(const QString& folder);
    void BuildMonths();
    void SelectionChanged();
    void ShowFileInfo(const QString& entryName);
    void ClearFileInfo();
    // Cuts " (Run n)" from the end of the name and returns n - 1; a name not ending so stays and gives 0.
    static int SplitRunName(QString& name);
    void MonthMouseDown(TMonthGrid* month, QMouseEvent* event);
    void MonthMouseUp(TMonthGrid* month, QMouseEvent* event);
    void ClearSelections();
    void ListBoxDATsClick();
    void ButtonUseClick();
    void ButtonBrowseClick();

    QWidget* MonthArea() const; // where the month grids and labels go

    std::vector<DATFileStruct> Entries;
    std::vector<std::unique_ptr<TMonthGrid>> Months;
    int MonthsPerRow = 1;
    platform::DayTime SelStart = 0;
    platform::DayTime SelEnd = 0;
    bool ChooseResult = false;
    bool Scanned = false;

    QScrollArea* ScrollBox1;
    QWidget* PanelProgress;
    QProgressBar* ProgressBar1;
    QListWidget* ListBoxDATs;
    QPushButton* ButtonUse;
    QGroupBox* GroupBoxInfo;
    QLabel* LabelStart;
    QLabel* LabelStop;
    QLabel* LabelInterval;
    QLabel* LabelLogMode;
    QLabel* LabelTrigger;
    QLabel* LabelChans;
    QLabel* LabelReadings;
    QLabel* LabelSize;
    QLabel* LabelSN;
    QPushButton* ButtonBrowse;
    QCheckBox* CheckBoxDontUseCal;

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateSidePanel();
    void FormClose();
    int ComputeMonthsPerRow() const;
    void LayOutMonths();
    void ReflowMonths();
    void SetInfoTitle(const QString& entryName);
    QString DataFolderFile(const QString& name) const;

    QWidget* monthArea_;
    QWidget* sidePanel_;
    QString folder_; // the data folder of this showing
    QString shownEntry_; // the entry whose details the info box shows; its title may show it shortened
    QString resultPath_;
    platform::DayTime resultStart_ = 0;
    platform::DayTime resultEnd_ = 0;
    int resultRun_ = 0;
};

extern TFormCalendar* FormCalendar;
