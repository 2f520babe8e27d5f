#pragma once
// The Preferences dialog. It keeps no settings of its own: when shown it copies the values of their owners
// (the core, the logger model, the link, the download, automated-contact, export and meter windows, the
// online graph, the main window, the settings lock and the language) into its controls, and OK checks the
// folders and writes every value back, step by step. Cancel writes nothing. The Automation page also edits
// the template of download file names.

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
namespace platform::ui { class SpinEdit; }

class TFormPrefs : public QDialog {
    Q_OBJECT
public:
    // Pages of PagePrefs, in order.
    enum Page { ExportPage, FoldersPage, AutomationPage, OptionsPage, MeteringPage, TimingPage };
    // At most this many elements make a file-name template; the place after the last holds 0.
    static constexpr int MaxTemplateElements = 19;

    explicit TFormPrefs(QWidget* parent = nullptr);

    // Handlers.
    void FormCreate();
    void FormShow();
    void ButtonOKClick();
    void ButtonCancelClick();
    void ButtonHelpClick();
    void ComboExportChange();
    void ComboColSepChange();
    void CheckLongNamesClick();
    void ButtonDataBrowseClick();
    void ButtonExportBrowseClick();
    void ButtonSetupBrowseClick();
    void ButtonMarlotsBrowseClick();
    void EditPathExit(QLineEdit* box);
    void CheckBoxAutoRestartClick();
    void EditSetupFileChange();
    void ButtonAutoBrowseClick();
    void EditProgToRunChange();
    void ButtonProgBrowseClick();
    void EditCopyExportChange();
    void EditBatWarningChange();
    // Key filters: true when the key goes on to the box.
    bool SpinEditKeyPress(const QKeyEvent& key);
    bool NumericEditKeyPress(const QKeyEvent& key) const;
    bool EditCopyExportKeyPress(const QKeyEvent& key) const;
    void ComboBoxLanguageChange();
    // The template editor (TFormPrefsTemplate.cpp).
    void SpeedButtonAddClick();
    void SpeedButtonBackClick();
    void ShowTemplate();

    // Export.
    QTabWidget* PagePrefs;
    QComboBox* ComboExport;
    QComboBox* ComboRows;
    QGroupBox* GroupExportSettings;
    QComboBox* ComboColSep;
    QCheckBox* CheckDateTime;
    QCheckBox* CheckNumericDate;
    QCheckBox* CheckLongNames;
    QCheckBox* CheckFileAmal;
    QCheckBox* CheckElapsedTime;
    QCheckBox* CheckModelPrompt;
    QCheckBox* CheckBoxAutoExport;
    QCheckBox* CheckBoxOpenExcel;
    // Folders.
    QLineEdit* EditDataPath;
    QPushButton* ButtonDataBrowse;
    QLineEdit* EditExportPath;
    QPushButton* ButtonExportBrowse;
    QLineEdit* EditSetupPath;
    QPushButton* ButtonSetupBrowse;
    QLineEdit* EditMarlotsPath;
    QPushButton* ButtonMarlotsBrowse;
    // Automation.
    QCheckBox* CheckBoxAutoAllRuns;
    QCheckBox* CheckBoxAutoRestart;
    QCheckBox* CheckBoxSendTime;
    QCheckBox* CheckBoxSendSetup;
    QLineEdit* EditSetupFile;
    QPushButton* ButtonAutoBrowse;
    QGroupBox* GroupBoxFilename;
    QComboBox* ComboBoxElement;
    QToolButton* SpeedButtonAdd;
    QToolButton* SpeedButtonBack;
    QLineEdit* EditFormat;
    QLineEdit* EditSample;
    QCheckBox* CheckBoxCopyExport;
    QLineEdit* EditCopyExport;
    QCheckBox* CheckBoxAutoRunProg;
    QLineEdit* EditProgToRun;
    QPushButton* ButtonProgBrowseBrowse;
    QCheckBox* CheckBoxLogAuto;
    // Options.
    QGroupBox* GroupBoxMarlot;
    QCheckBox* CheckBoxRunText;
    QCheckBox* CheckBoxAutoFilename;
    QCheckBox* CheckBoxMerge;
    QCheckBox* CheckBoxKeepAsleep;
    QCheckBox* CheckBoxAlarmSound;
    QLineEdit* EditAlarmSound;
    QCheckBox* CheckBoxBatWarn;
    QLineEdit* EditBatWarning;
    QGroupBox* GroupBoxKestrum;
    QCheckBox* CheckBoxCalendar;
    QCheckBox* CheckBoxConfirmations;
    QCheckBox* CheckBoxCommsDebug;
    QCheckBox* CheckBoxPassword;
    QComboBox* ComboBoxLanguage;
    // Metering.
    QGroupBox* GroupBoxMeter;
    QCheckBox* CheckBoxResetPulse;
    QCheckBox* CheckBoxInvertEventMeter;
    QCheckBox* CheckBoxLogMetering;
    QCheckBox* CheckBoxMeterGroups;
    QCheckBox* CheckBoxPauseMeteringDuringDownload;
    QComboBox* ComboBoxChooseMeter;
    // Timing.
    platform::ui::SpinEdit* CSpinEditRefreshTimer;
    platform::ui::SpinEdit* CSpinEditMeterTimer;
    platform::ui::SpinEdit* CSpinEditWakeUpRetries;
    platform::ui::SpinEdit* CSpinEditCommandRetries;
    platform::ui::SpinEdit* CSpinEditMultiBlocks;
    platform::ui::SpinEdit* CSpinEditNormalTimeout;
    platform::ui::SpinEdit* CSpinEditModemTimeout;
    platform::ui::SpinEdit* CSpinEditNetworkRecoveryTime;

    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QPushButton* ButtonHelp;

    std::array<int, MaxTemplateElements + 1> Elements{}; // the template being edited; the first 0 ends it
    bool Updating = false; // the code sets the Export page: its change handlers stand still

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window.
    void CreateControls();
    QWidget* CreateExportPage();
    QWidget* CreateFoldersPage();
    QWidget* CreateAutomationPage();
    QWidget* CreateFilenameGroup();
    QWidget* CreateOptionsPage();
    QWidget* CreateMeteringPage();
    QWidget* CreateTimingPage();
    void ConnectHandlers();
    void SetHelpContexts();
    void FillElementList();

    // FormShow's copy-in.
    void ShowFolders();
    void ShowExportSettings();
    void ShowTiming();
    void ShowOptions();
    void CopyTemplateIn();

    // OK's steps; a false result stops OK with the dialog open.
    bool TakeBatteryLevel();
    void TakeProtection();
    bool TakeFolders();
    void TakeAutomatedContact();
    bool TakeExportSettings();
    void TakeTiming();
    void TakeMeterWindow();
    void TakeDebugWindow();
    void TakeSetupFile();
    void CopyTemplateOut();
    void StoreSettings();
    void TakeLanguage();

    void ApplyExportPreset(int model);
    void BrowseFolder(QLineEdit* box, int titleId);

    bool languageChanged_ = false;
};
