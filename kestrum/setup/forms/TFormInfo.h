#pragma once
// The status window: the logger's status, modes, clock, intervals, memory counts, supply voltages, identity
// and run text, with its clock ticking on between status replies. Its Update is also the one place that sets
// every control of other windows that follows the logger's state: the main window's Start/Stop, Clear, Clear
// Memory and Open Setup, the settings lock's indicators, the phone list's editing controls and the settings
// window's OK. Every part of the program that changes the logger model calls it.

#include <QDialog>
#include <QHash>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMarlot;
namespace platform::ui { class IntervalTimer; }

class TFormInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget* parent = nullptr);
    ~TFormInfo() override; // keeps the window's place

    void Update(); // rewrites the status window and the controls that depend on the logger's state
    void ButtonRefreshClick();
    void ButtonCloseClick();
    void TimerMlTimeTimer(); // the logger's clock runs on by one second
    void reject() override;  // Escape and the close box close as the Close button does

    // The log interval as the window shows it: hh:mm:ss, and for fast logging the decimal separator and the
    // milliseconds, cut to as many fraction digits as the logger has.
    static QString LogIntervalText(const TMarlot& model);

    QGroupBox* GroupLog;
    QLabel* LogStatus;
    QLabel* LogMode;
    QLabel* LogTrigger;
    QGroupBox* GroupTimeDate;
    QLabel* RealTime;
    QLabel* RealDate;
    QLabel* StartTime;
    QLabel* StartDate;
    QGroupBox* GroupMisc;
    QLabel* BatVolts;
    QLabel* ExtSupp;
    QLabel* Model;
    QLabel* SerialNo;
    QLabel* Version;
    QGroupBox* GroupMemory;
    QLabel* MemMax;
    QLabel* MemSize;
    QLabel* MemUsed;
    QLabel* MemFree;
    QLabel* MemMode;
    QLabel* LabelMemSource;
    QLabel* MemSource;
    QGroupBox* GroupIntervals;
    QLabel* LogInt;
    QLabel* ScanInt;
    QGroupBox* GroupRunText;
    QLineEdit* RunText;
    QPushButton* ButtonClose;
    QPushButton* ButtonRefresh;
    platform::ui::IntervalTimer* TimerMlTime;

private:
    void CreateControls();
    QLabel* AddRow(QGroupBox* group, int captionId, int top);
    void FormCreate();
    void FollowLockState(bool unlocked);
    void FollowLogStatus(bool unlocked);
    void ShowLogStatus();
    void ShowModes();
    void ShowClock(); // the logger's own time and date
    void ShowStart();
    void ShowClockColours();
    void ShowIntervals();
    void ShowMemory();
    void ShowSupplyAndIdentity();
    void LayOutFor(bool energyMode);
    void PlaceRow(QLabel* value, int top, bool shown);

    QHash<QLabel*, QLabel*> captions_; // the caption label beside each value label
};

extern TFormInfo* FormInfo;
