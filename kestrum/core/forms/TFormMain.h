#pragma once
// The main window. Its client area shows one of five panels: the start panel when idle, the two steps of the
// contact wizard (the kind of contact, then how the logger is attached), the connecting panel, and the
// panel of a connected logger, which offline work also uses. The operations below move the window between
// these states; the link, the core and the command line call them as well as the window's own controls.

#include <QMainWindow>
#include <cstdint>
#include <memory>

class CommsWindowHost;
class MainWindowCommsHost;
class StatusPanels;
class QAbstractButton;
class QAction;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
namespace platform::ui {
class IntervalTimer;
struct DialogRequest;
} // namespace platform::ui

// The messages a second copy of the program sends the first copy's main window.
constexpr int WM_APP = 0x8000;
constexpr int WM_SECOND_INSTANCE = WM_APP + 444;
constexpr int WM_RESTORE_APP = WM_APP + 445;
constexpr int WM_EXTERNAL_AUTOMATION = WM_APP + 446;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* Title = "Corvane Kestrum Plus";
    static constexpr const char* LexenFile = "Lexen.dll";
    static constexpr const char* PositionsKey = "\\Software\\Corvane\\Kestrum\\Positions";
    static constexpr int DefaultMeterTimerMs = 3000;
    static constexpr int DefaultMeterOpen = 2;

    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    void WriteSettings() const; // the metering tick, MeterOpen and UseCalendar, as at exit

    // Connection states.
    void ShowPanel(QWidget* panel);
    QWidget* VisiblePanel() const;
    bool BearsTitle(const QString& title) const;
    void ResetToIdle();
    void EnableContactMenus();
    void DisableContactMenus();
    void RestoreIdleStatusBar(); // "Disconnected", comms idle, no retries
    void EnablePhoneListConnect(bool enabled); // the phone list's Connect button and menu item
    void EnableModemUI(bool enabled);
    // The first good exchange of a contact: the connected panel, "Connected", the logger and View menus.
    void EnterConnectedState();
    // A logger type has loaded to be worked on without a logger: offline mode, "Working Offline", the logger
    // and View menus and the status window.
    void EnterOfflineState();
    // The caption: the program's title, followed by " - " and the suffix when there is one.
    void SetCaption(const QString& suffix = {});
    // Puts the serial number at the top of the networked-logger history; false, changing nothing, when it
    // lies outside 1 to 9999.
    bool RememberNetworkSerial(int serial);
    void Dispatch(int message); // a message from a second copy
    void RefreshStatusWindow();
    // Opens the status window when a logger is connected or a logger type is opened without one.
    void ShowStatusWindow();
    // An energy logger's labels for the connected commands, and the items it has no use for hidden; the
    // ordinary labels and items come back when the contact ends.
    void ShowEnergyCommands();
    void ShowLoggerCommands();
    // What the comms window needs of this window; the start-up installs it once both windows exist.
    CommsWindowHost* CommsWindow() const;

    // The contact wizard and the menu commands that enter it.
    void ContactWizard1Click();
    void RadioManualClick();
    void RadioAutomatedClick();
    void RadioOfflineClick();
    void CheckBoxAutoRestartClick();
    void ButtonAutoBrowseClick();
    void ButtonPrev1Click();
    void ButtonNext1Click();
    void ButtonPrev2Click();
    void RadioDirectClick();
    void RadioModemClick();
    void CheckNetworkClick();
    void ComboSerialChange();
    void ComboSerialExit();
    void ButtonNext2Click();
    void Direct1Click();
    void Modem1Click();
    void Automated1Click();
    void New1Click();

    // Commands of a contact.
    void Disconnect1Click();
    void Download1Click();
    void Communication1Click();

    // The settings lock, user management and audit trail (TFormMainSecurity.cpp).
    void ProtectedClick();
    void UnprotectedClick();
    void ChangePasswordClick();
    void SpeedButtonPasswordClick();
    void AddDeleteUsers1Click();
    void ViewAuditTrail1Click();
    void RecordLogOut(); // the audit entry "Logged Out" for the user logged in, if any

    // Menu and button commands (TFormMainCommands.cpp).
    void Exit1Click();
    void About1Click();
    void Preferences1Click();
    void View1Click();
    void ViewGraph1Click();
    void SpButtonFileViewClick();
    void PhoneList1Click();
    void Refresh1Click();
    void MarlotStatus1Click();
    void MlSettings1Click();
    void ChannelSetup1Click();
    void AlarmPrograms1Click();
    void TransmitterStatus1Click();
    void ChansRanges1Click();
    void Meter1Click();
    void Export1Click();
    void MemoryCardUtilities1Click();
    void Contents1Click();
    void Index1Click();
    void HowToUseHelp1Click();
    void BitBtnLogClick();
    void BitBtnClearClick();
    void RefreshLoggerState(); // queues 'A', 'X', 'O' and 'Y'

    // Setup files (TFormMainSetupFiles.cpp).
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Close1Click();
    bool AskSaveChanges(); // true after Yes (saved) or No, false after Cancel
    bool CloseSetup();     // false when the save question was cancelled
    // The open dialog of setup files, starting in the folder with the name proposed.
    platform::ui::DialogRequest OpenSetupDialog(const QString& folder, const QString& fileName) const;

    // Timers, closing and dropped files (TFormMainClosing.cpp); file types (TFormMain.cpp).
    void MeterTimerTimer();
    void TimerQuitTimer();
    void TimerRefreshLogTimer();
    void FormCloseQuery(bool& canClose);
    // The system asks the program to end (end of session, a signal): nobody may be there to answer, so the
    // save and exit questions are not asked, and the dialogs and boxes open then are closed unanswered; the
    // comms still stop first.
    void CloseOnSystemRequest();
    void FormClose();
    void FormDestroy();
    void WMDropFiles(const QStringList& fileNames);
    void RegisterFileTypes();

    QWidget* StartPanel = nullptr;     // shown when idle
    QWidget* ConnectedPanel = nullptr; // shown when connected
    bool QuitPending = false;          // the exit waits for the comms to stop
    bool EnergyMode = false;           // the connected or opened logger is an energy logger
    std::uint8_t MeterOpen = DefaultMeterOpen; // 0 meter window only, 1 online graph only, 2 both
    bool UseCalendar = false;          // choose DAT files through the calendar chooser

    // Panels and their controls.
    QStackedWidget* Panels;
    QWidget* PanelDefaultStart;
    QToolButton* SpButtonExport;
    QToolButton* SpButtonFileView;
    QToolButton* SpButtonSettings;
    QToolButton* SpButtonConnect;

    QWidget* PanelConnectType;
    QRadioButton* RadioManual;
    QRadioButton* RadioAutomated;
    QRadioButton* RadioOffline;
    QStackedWidget* ConnectTypeOptions;
    QLabel* PanelManual;
    QWidget* PanelAutomated;
    QCheckBox* CheckBoxAutoAllRuns;
    QCheckBox* CheckBoxAutoRestart;
    QCheckBox* CheckBoxSendTime;
    QCheckBox* CheckBoxSendSetup;
    QLineEdit* EditSetupFile;
    QPushButton* ButtonAutoBrowse;
    QWidget* PanelOffline;
    QListWidget* ListBoxMlNames;
    QPushButton* ButtonPrev1;
    QPushButton* ButtonNext1;

    QWidget* PanelConnectMethod;
    QRadioButton* RadioDirect;
    QRadioButton* RadioModem;
    QLabel* LabelPhone;
    QLineEdit* EditTelephone;
    QPushButton* ButtonPhoneList;
    QCheckBox* CheckNetwork;
    QLabel* LabelSerial;
    QComboBox* ComboSerial;
    QPushButton* ButtonSerialConfig;
    QPushButton* ButtonPrev2;
    QPushButton* ButtonNext2;

    QLabel* PanelConnecting;

    QWidget* PanelDefaultConnected;
    QToolButton* SpButtonDownload;
    QToolButton* SpButtonMeter;
    QPushButton* BitBtnLog;
    QPushButton* BitBtnClear;
    QWidget* PanelBlanking; // covers Start and Clear while no logger is attached
    QToolButton* SpButtonConfig;
    QToolButton* SpButtonChans;

    QPushButton* ButtonDisconnect;
    QPushButton* ButtonExit;
    QWidget* PanelPassword;
    QToolButton* SpeedButtonPassword;
    StatusPanels* MainStatusBar;

    // Menus.
    QMenu* FileMenu;
    QAction* New1;
    QAction* Open1;
    QAction* Close1;
    QAction* View1;
    QAction* ViewGraph1;
    QAction* Save1;
    QAction* SaveAs1;
    QAction* Download1;
    QAction* Export1;
    QAction* MemoryCardUtilities1;
    QAction* N12;
    QAction* AddDeleteUsers1;
    QAction* ViewAuditTrail1;
    QAction* N11;
    QAction* Exit1;
    QMenu* ContactMenu;
    QAction* Direct1;
    QAction* Modem1;
    QAction* Automated1;
    QAction* ContactWizard1;
    QAction* Disconnect1;
    QMenu* SettingsMenu;
    QAction* Preferences1;
    QAction* Communication1;
    QAction* PhoneList1;
    QMenu* PasswordProtection;
    QAction* Protected;
    QAction* Unprotected;
    QAction* ChangePassword;
    QMenu* MarlotMenu;
    QAction* Refresh1;
    QAction* Log1;
    QAction* ClearMemory1;
    QAction* MlSettings1;
    QMenu* ViewMenu;
    QAction* MarlotStatus1;
    QAction* Meter1;
    QAction* ChannelSetup1;
    QAction* AlarmPrograms1;
    QAction* TransmitterStatus1;
    QAction* ChansRanges1;
    QMenu* HelpMenu;
    QAction* Contents1;
    QAction* Index1;
    QAction* HowToUseHelp1;
    QAction* About1;

    // One live-readings request per tick; the tick's handler stops it and the readings' reply starts it
    // again. Like every timer of the window it waits disabled, and an interval of 0 never fires.
    platform::ui::IntervalTimer* MeterTimer;
    // Started by the first accepted close request: closes the window even when the comms do not stop.
    platform::ui::IntervalTimer* TimerQuit;
    // One-shot: re-reads the logger a while after logging was started.
    platform::ui::IntervalTimer* TimerRefreshLog;

signals:
    // The window has closed; the program ends with it.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Building the window (TFormMainControls.cpp).
    void CreateControls();
    QWidget* CreateStartPanel();
    QWidget* CreateConnectTypePanel();
    QWidget* CreateAutomatedPanel();
    QWidget* CreateOfflinePanel();
    QWidget* CreateConnectMethodPanel();
    QWidget* CreateConnectedPanel();
    QWidget* CreateButtonRow();
    void CreateMenus();
    void CreateFileMenu();
    void CreateContactMenu();
    void CreateSettingsMenu();
    void CreateLoggerMenus();
    void CreateHelpMenu();
    void ConnectHandlers();
    void ConnectWizardHandlers();
    void ConnectCommandHandlers();
    void ConnectSecurityHandlers();

    void CreateTimers();

    // Set-up (TFormMain.cpp).
    void FormCreate();
    void ReadPosition();
    void ReadSettings();
    void CheckLexenPresent();
    void SetHelpContexts();
    void UseButtonTextColour();
    void LoadNetworkHistory();
    void ForgetNetworkSerial();
    void SaveNetworkHistory(const QStringList& lines);
    bool networkHistoryFailureTold_ = false; // until the history is saved again
    void OfferToSaveLiveReadings();
    void CloseMeterWindows();
    void CloseLoggerWindows();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void WMSecondInstance();
    void WMRestoreApp();
    void WMExternalAutomation();
    bool UserConfirmsExit();
    void StopForExit(bool& canClose);
    void DisableLoggingCommands();
    void StartLogging();
    void StopLogging();
    bool AskRunText(); // false when the prompt was cancelled
    void ArmRefreshAfterStart();
    bool ConfirmLoggerState(int notLoggingTextId, int loggingTextId);
    void SaveSetup();
    void WritePositionAndSettings() const;

    std::unique_ptr<MainWindowCommsHost> commsWindow_;
    bool disconnecting_ = false; // a disconnect runs: closing its setup does not start another
};

extern TFormMain* FormMain;
