/*
 * A six-page preferences dialog built by hand, whose controls are filled on each non-spontaneous
 * showing from settings held in the core, export, automation, communication, metering, download
 * and main-window objects. Updating keeps the export page's handlers from switching the model to
 * Custom while values are filled in or a model's preset is applied. Outside that guard, a user
 * change to the separator or the date options makes the model Custom. Several boxes tick their
 * check box when their text changes, so the boxes are filled before the stored check-box values.
 * An event filter screens the keys of the timing spin boxes, the battery-warning box and the
 * copy-name box.
 */
#include "TFormPrefs.h"

#include "TFormMain.h"
#include "TFormPassword.h"
#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDebug.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "platform/ui/ChangeHandlers.h"
#include "platform/ui/ClickHandler.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/IntervalTimer.h"
#include "platform/ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order matches ComboExport's items, and the combo's index is used directly as the model. The
// first five also index ExportPresets; Custom has no row there.
enum ExportModel { Excel, Lotus, SuperCalc, Dunmere, WindowsCsv, Custom };
// The order must match ComboColSep's items, since the index itself is what presets and stored
// settings set.
enum ColumnSeparator { Tab, Comma, Space };

// What choosing a model sets; Custom takes the stored values instead.
struct ExportPreset {
    int columnSeparator;
    bool dateTime;
    bool numericDate;
};
// One row per model from Excel to WindowsCsv, in enum order. SuperCalc, for example, is
// comma-separated, with date and time and without a numeric date.
constexpr ExportPreset ExportPresets[] = {
    {Tab, false, true}, {Comma, true, true}, {Comma, true, false}, {Comma, false, true}, {Comma, false, true},
};

// Help topics of the pages; the Metering page has none.
constexpr int PageHelpTopics[] = {3340, 3460, 3150, 3580, 0, 3720};

constexpr int TextChooseDataFolder = 333;
constexpr int TextChooseExportFolder = 334;
constexpr int TextChooseSetupFolder = 335;
constexpr int TextChooseMarlotsFolder = 336;
constexpr int TextChooseProgram = 337;

QCheckBox* checkBox(int textId, QWidget* parent) { return new QCheckBox(langText(textId), parent); }

QComboBox* listOf(const QStringList& items, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    return combo;
}

// The label takes the buddy's parent, so the buddy must already be parented. Through the buddy,
// the label's mnemonic moves the focus to that control.
QLabel* labelFor(int textId, QWidget* buddy)
{
    auto* label = new QLabel(langText(textId), buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

platform::ui::SpinEdit* spinEdit(int minValue, int maxValue, int step, QWidget* parent)
{
    auto* spin = new platform::ui::SpinEdit(parent);
    spin->setLimits(minValue, maxValue);
    spin->setSingleStep(step);
    return spin;
}

// A key that types a character; the filters leave moving, deleting, Tab and shortcuts alone.
bool typesCharacter(const QKeyEvent& key) { return key.text().size() == 1 && key.text()[0].isPrint(); }

// QChar::isDigit accepts decimal digits of any script, not just 0 to 9.
bool isDigit(const QKeyEvent& key) { return key.text().size() == 1 && key.text()[0].isDigit(); }

} // namespace

TFormPrefs::TFormPrefs(QWidget* parent) : QDialog(parent)
{
    CreateControls();
    FormCreate();
    ConnectHandlers();
}

// ---- Building the window ----

void TFormPrefs::CreateControls()
{
    setWindowTitle(langText(666));
    PagePrefs = new QTabWidget(this);
    // The window grows to show every page's tab, never hiding one behind scroll arrows.
    PagePrefs->setUsesScrollButtons(false);
    PagePrefs->addTab(CreateExportPage(), langText(923));
    PagePrefs->addTab(CreateFoldersPage(), langText(749));
    PagePrefs->addTab(CreateAutomationPage(), langText(731));
    PagePrefs->addTab(CreateOptionsPage(), langText(790));
    PagePrefs->addTab(CreateMeteringPage(), langText(781));
    PagePrefs->addTab(CreateTimingPage(), langText(804));

    // OK, Cancel and Help are wired one by one in ConnectHandlers. The box's own accepted and
    // rejected signals are not used.
    auto* buttons = new QDialogButtonBox(this);
    ButtonOK = buttons->addButton(langText(954), QDialogButtonBox::AcceptRole);
    ButtonCancel = buttons->addButton(langText(902), QDialogButtonBox::RejectRole);
    ButtonHelp = buttons->addButton(langText(925), QDialogButtonBox::HelpRole);
    ButtonOK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PagePrefs);
    layout->addWidget(buttons);
}

QWidget* TFormPrefs::CreateExportPage()
{
    auto* page = new QWidget;
    ComboExport = listOf({"Excel", "Lotus", "SuperCalc", "Dunmere", "Windows CSV", "Custom"}, page);
    ComboRows = listOf({"2000", "4000", "8000", "16000"}, page);
    // The row count may also be typed, up to five characters.
    ComboRows->setEditable(true);
    ComboRows->lineEdit()->setMaxLength(5);
    GroupExportSettings = new QGroupBox(langText(748), page);
    ComboColSep = listOf({langText(803), langText(737), langText(801)}, GroupExportSettings);
    CheckDateTime = checkBox(799, GroupExportSettings);
    CheckNumericDate = checkBox(776, GroupExportSettings);
    CheckLongNames = checkBox(807, GroupExportSettings);
    CheckFileAmal = checkBox(729, GroupExportSettings);
    CheckElapsedTime = checkBox(751, GroupExportSettings);
    CheckModelPrompt = checkBox(794, GroupExportSettings);
    auto* settingsLayout = new QFormLayout(GroupExportSettings);
    settingsLayout->addRow(labelFor(736, ComboColSep), ComboColSep);
    for (QCheckBox* box : {CheckDateTime, CheckNumericDate, CheckLongNames, CheckFileAmal, CheckElapsedTime, CheckModelPrompt})
        settingsLayout->addRow(box);
    CheckBoxAutoExport = checkBox(757, page);
    CheckBoxOpenExcel = checkBox(788, page);

    auto* layout = new QFormLayout(page);
    layout->addRow(labelFor(747, ComboExport), ComboExport);
    layout->addRow(labelFor(796, ComboRows), ComboRows);
    layout->addRow(GroupExportSettings);
    layout->addRow(CheckBoxAutoExport);
    layout->addRow(CheckBoxOpenExcel);
    return page;
}

QWidget* TFormPrefs::CreateFoldersPage()
{
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    // Each folder takes two grid rows, the label at 2 × row and the box with its browse button at
    // 2 × row + 1. The four folders fill rows 0 to 7, and row 8's stretch pushes them to the top.
    const auto addFolder = [&](int row, int labelId, QLineEdit*& box, QPushButton*& browse) {
        box = new QLineEdit(page);
        browse = new QPushButton(QStringLiteral("..."), page);
        layout->addWidget(labelFor(labelId, box), 2 * row, 0, 1, 2);
        layout->addWidget(box, 2 * row + 1, 0);
        layout->addWidget(browse, 2 * row + 1, 1);
        // Leaving a box normalises its trailing slashes through EditPathExit.
        platform::ui::onExit(box, this, [this, box] { EditPathExit(box); });
    };
    addFolder(0, 755, EditDataPath, ButtonDataBrowse);
    addFolder(1, 758, EditExportPath, ButtonExportBrowse);
    addFolder(2, 770, EditSetupPath, ButtonSetupBrowse);
    addFolder(3, 771, EditMarlotsPath, ButtonMarlotsBrowse);
    layout->setRowStretch(8, 1);
    return page;
}

QWidget* TFormPrefs::CreateAutomationPage()
{
    auto* page = new QWidget;
    CheckBoxAutoAllRuns = checkBox(619, page);
    CheckBoxAutoRestart = checkBox(607, page);
    CheckBoxSendTime = checkBox(646, page);
    CheckBoxSendSetup = checkBox(641, page);
    EditSetupFile = new QLineEdit(page);
    ButtonAutoBrowse = new QPushButton(QStringLiteral("..."), page);
    CheckBoxCopyExport = checkBox(739, page);
    EditCopyExport = new QLineEdit(page);
    // Screened by EditCopyExportKeyPress through eventFilter.
    EditCopyExport->installEventFilter(this);
    CheckBoxAutoRunProg = checkBox(797, page);
    EditProgToRun = new QLineEdit(page);
    ButtonProgBrowseBrowse = new QPushButton(QStringLiteral("..."), page);
    CheckBoxLogAuto = checkBox(759, page);

    auto* layout = new QGridLayout(page);
    layout->addWidget(CheckBoxAutoAllRuns, 0, 0, 1, 3);
    layout->addWidget(CheckBoxAutoRestart, 1, 0, 1, 3);
    layout->addWidget(CheckBoxSendTime, 2, 0, 1, 3);
    layout->addWidget(CheckBoxSendSetup, 3, 0, 1, 3);
    layout->addWidget(labelFor(643, EditSetupFile), 4, 0);
    layout->addWidget(EditSetupFile, 4, 1);
    layout->addWidget(ButtonAutoBrowse, 4, 2);
    layout->addWidget(CreateFilenameGroup(), 5, 0, 1, 3);
    layout->addWidget(CheckBoxCopyExport, 6, 0);
    layout->addWidget(EditCopyExport, 6, 1, 1, 2);
    layout->addWidget(CheckBoxAutoRunProg, 7, 0);
    layout->addWidget(EditProgToRun, 7, 1);
    layout->addWidget(ButtonProgBrowseBrowse, 7, 2);
    layout->addWidget(CheckBoxLogAuto, 8, 0, 1, 3);
    return page;
}

QWidget* TFormPrefs::CreateFilenameGroup()
{
    // Created without a parent; it is parented when CreateAutomationPage puts it into its grid.
    GroupBoxFilename = new QGroupBox(langText(745));
    ComboBoxElement = new QComboBox(GroupBoxFilename);
    ComboBoxElement->setMaxVisibleItems(20);
    SpeedButtonAdd = new QToolButton(GroupBoxFilename);
    SpeedButtonAdd->setText(QStringLiteral("+"));
    SpeedButtonAdd->setToolTip(QStringLiteral("Add Element to Format"));
    SpeedButtonBack = new QToolButton(GroupBoxFilename);
    SpeedButtonBack->setText(QStringLiteral("<"));
    SpeedButtonBack->setToolTip(QStringLiteral("Remove Last Element"));
    EditFormat = new QLineEdit(GroupBoxFilename);
    EditSample = new QLineEdit(GroupBoxFilename);
    // The format and sample can only be read. Click focus keeps them out of the Tab order; the +
    // and < buttons build the format.
    for (QLineEdit* box : {EditFormat, EditSample}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::ClickFocus);
    }
    auto* layout = new QGridLayout(GroupBoxFilename);
    layout->addWidget(labelFor(746, ComboBoxElement), 0, 0);
    layout->addWidget(ComboBoxElement, 0, 1);
    layout->addWidget(SpeedButtonAdd, 0, 2);
    layout->addWidget(SpeedButtonBack, 0, 3);
    layout->addWidget(labelFor(750, EditFormat), 1, 0);
    layout->addWidget(EditFormat, 1, 1, 1, 3);
    layout->addWidget(labelFor(962, EditSample), 2, 0);
    layout->addWidget(EditSample, 2, 1, 1, 3);
    return GroupBoxFilename;
}

QWidget* TFormPrefs::CreateOptionsPage()
{
    auto* page = new QWidget;
    GroupBoxMarlot = new QGroupBox(langText(802), page);
    CheckBoxRunText = checkBox(767, GroupBoxMarlot);
    CheckBoxAutoFilename = checkBox(772, GroupBoxMarlot);
    CheckBoxMerge = checkBox(778, GroupBoxMarlot);
    CheckBoxKeepAsleep = checkBox(761, GroupBoxMarlot);
    CheckBoxAlarmSound = checkBox(793, GroupBoxMarlot);
    EditAlarmSound = new QLineEdit(GroupBoxMarlot);
    CheckBoxBatWarn = checkBox(732, GroupBoxMarlot);
    EditBatWarning = new QLineEdit(GroupBoxMarlot);
    // Screened by NumericEditKeyPress through eventFilter.
    EditBatWarning->installEventFilter(this);
    auto* marlotLayout = new QGridLayout(GroupBoxMarlot);
    // The four plain check boxes take rows 0 to 3, the alarm sound row 4, and the battery warning
    // row 5 with its "V" unit.
    int row = 0;
    for (QCheckBox* box : {CheckBoxRunText, CheckBoxAutoFilename, CheckBoxMerge, CheckBoxKeepAsleep})
        marlotLayout->addWidget(box, row++, 0, 1, 3);
    marlotLayout->addWidget(CheckBoxAlarmSound, row, 0);
    marlotLayout->addWidget(EditAlarmSound, row++, 1, 1, 2);
    marlotLayout->addWidget(CheckBoxBatWarn, row, 0);
    marlotLayout->addWidget(EditBatWarning, row, 1);
    marlotLayout->addWidget(new QLabel(QStringLiteral("V"), GroupBoxMarlot), row, 2);

    GroupBoxKestrum = new QGroupBox(QStringLiteral("Kestrum"), page);
    CheckBoxCalendar = checkBox(806, GroupBoxKestrum);
    CheckBoxConfirmations = checkBox(756, GroupBoxKestrum);
    CheckBoxCommsDebug = checkBox(769, GroupBoxKestrum);
    CheckBoxPassword = checkBox(791, GroupBoxKestrum);
    ComboBoxLanguage = listOf({QStringLiteral("English"), QStringLiteral("Français"), QStringLiteral("Deutsch")}, GroupBoxKestrum);
    auto* kestrumLayout = new QFormLayout(GroupBoxKestrum);
    for (QCheckBox* box : {CheckBoxCalendar, CheckBoxConfirmations, CheckBoxCommsDebug, CheckBoxPassword})
        kestrumLayout->addRow(box);
    kestrumLayout->addRow(labelFor(762, ComboBoxLanguage), ComboBoxLanguage);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GroupBoxMarlot);
    layout->addWidget(GroupBoxKestrum);
    return page;
}

QWidget* TFormPrefs::CreateMeteringPage()
{
    auto* page = new QWidget;
    GroupBoxMeter = new QGroupBox(langText(782), page);
    CheckBoxResetPulse = checkBox(768, GroupBoxMeter);
    CheckBoxInvertEventMeter = checkBox(775, GroupBoxMeter);
    CheckBoxLogMetering = checkBox(760, GroupBoxMeter);
    CheckBoxMeterGroups = checkBox(730, GroupBoxMeter);
    CheckBoxPauseMeteringDuringDownload = checkBox(792, GroupBoxMeter);
    ComboBoxChooseMeter = listOf({langText(780), langText(752), langText(779)}, GroupBoxMeter);
    auto* meterLayout = new QFormLayout(GroupBoxMeter);
    for (QCheckBox* box : {CheckBoxResetPulse, CheckBoxInvertEventMeter, CheckBoxLogMetering, CheckBoxMeterGroups,
                           CheckBoxPauseMeteringDuringDownload})
        meterLayout->addRow(box);
    meterLayout->addRow(labelFor(810, ComboBoxChooseMeter), ComboBoxChooseMeter);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GroupBoxMeter);
    layout->addStretch();
    return page;
}

QWidget* TFormPrefs::CreateTimingPage()
{
    auto* page = new QWidget;
    // Limits in seconds: refresh 10 to 600, meter 0 to 600. The three timeouts go from 10 to 9999
    // in steps of 10.
    CSpinEditRefreshTimer = spinEdit(10, 600, 1, page);
    CSpinEditMeterTimer = spinEdit(0, 600, 1, page);
    CSpinEditWakeUpRetries = spinEdit(3, 100, 1, page);
    CSpinEditCommandRetries = spinEdit(5, 100, 1, page);
    CSpinEditMultiBlocks = spinEdit(1, 25, 1, page);
    CSpinEditNormalTimeout = spinEdit(10, 9999, 10, page);
    CSpinEditModemTimeout = spinEdit(10, 9999, 10, page);
    CSpinEditNetworkRecoveryTime = spinEdit(10, 9999, 10, page);
    auto* layout = new QFormLayout(page);
    const std::pair<int, platform::ui::SpinEdit*> rows[] = {
        {754, CSpinEditRefreshTimer},  {763, CSpinEditMeterTimer},   {808, CSpinEditWakeUpRetries},
        {738, CSpinEditCommandRetries}, {786, CSpinEditMultiBlocks}, {766, CSpinEditNormalTimeout},
        {764, CSpinEditModemTimeout},  {765, CSpinEditNetworkRecoveryTime},
    };
    for (const auto& [labelId, spin] : rows) {
        layout->addRow(labelFor(labelId, spin), spin);
        // Each spin box is filtered, so Enter and Escape act on the dialog and only digits are
        // typed.
        spin->installEventFilter(this);
    }
    return page;
}

void TFormPrefs::ConnectHandlers()
{
    using platform::ui::onChange;
    using platform::ui::onClick;
    using platform::ui::onUserChoice;
    connect(ButtonOK, &QPushButton::clicked, this, &TFormPrefs::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormPrefs::ButtonCancelClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormPrefs::ButtonHelpClick);
    onUserChoice(ComboExport, this, &TFormPrefs::ComboExportChange);
    onUserChoice(ComboColSep, this, &TFormPrefs::ComboColSepChange);
    // Both date check boxes share the separator's handler, so ticking either one makes the model
    // Custom.
    onClick(CheckDateTime, this, &TFormPrefs::ComboColSepChange);
    onClick(CheckNumericDate, this, &TFormPrefs::ComboColSepChange);
    onClick(CheckLongNames, this, &TFormPrefs::CheckLongNamesClick);
    connect(ButtonDataBrowse, &QPushButton::clicked, this, &TFormPrefs::ButtonDataBrowseClick);
    connect(ButtonExportBrowse, &QPushButton::clicked, this, &TFormPrefs::ButtonExportBrowseClick);
    connect(ButtonSetupBrowse, &QPushButton::clicked, this, &TFormPrefs::ButtonSetupBrowseClick);
    connect(ButtonMarlotsBrowse, &QPushButton::clicked, this, &TFormPrefs::ButtonMarlotsBrowseClick);
    onClick(CheckBoxAutoRestart, this, &TFormPrefs::CheckBoxAutoRestartClick);
    onChange(EditSetupFile, this, &TFormPrefs::EditSetupFileChange);
    onChange(EditAlarmSound, this, &TFormPrefs::EditSetupFileChange);
    connect(ButtonAutoBrowse, &QPushButton::clicked, this, &TFormPrefs::ButtonAutoBrowseClick);
    onChange(EditProgToRun, this, &TFormPrefs::EditProgToRunChange);
    connect(ButtonProgBrowseBrowse, &QPushButton::clicked, this, &TFormPrefs::ButtonProgBrowseClick);
    onChange(EditCopyExport, this, &TFormPrefs::EditCopyExportChange);
    onChange(EditBatWarning, this, &TFormPrefs::EditBatWarningChange);
    onUserChoice(ComboBoxLanguage, this, &TFormPrefs::ComboBoxLanguageChange);
    connect(SpeedButtonAdd, &QToolButton::clicked, this, &TFormPrefs::SpeedButtonAddClick);
    connect(SpeedButtonBack, &QToolButton::clicked, this, &TFormPrefs::SpeedButtonBackClick);
}

void TFormPrefs::FormCreate()
{
    // Cleared before any handler can run, so the first user change is not taken for a fill.
    Updating = false;
    SetHelpContexts();
    FillElementList();
}

void TFormPrefs::SetHelpContexts()
{
    using platform::ui::setHelpContext;
    setHelpContext(this, 3850);
    setHelpContext(PagePrefs, 3880);
    // Every page gets one general context. The Help button instead uses PageHelpTopics for the
    // page being shown.
    for (int page = 0; page < PagePrefs->count(); ++page)
        setHelpContext(PagePrefs->widget(page), 3890);
    const std::pair<QWidget*, int> contexts[] = {
        {GroupExportSettings, 3860}, {GroupBoxFilename, 3860}, {ComboExport, 3450}, {ComboRows, 3420},
        {ComboColSep, 3360}, {CheckDateTime, 3440}, {CheckNumericDate, 3400}, {CheckFileAmal, 3380},
        {CheckLongNames, 3390}, {CheckElapsedTime, 3370}, {CheckModelPrompt, 3430}, {ButtonDataBrowse, 270},
        {ButtonExportBrowse, 270}, {ButtonSetupBrowse, 270}, {ButtonMarlotsBrowse, 270}, {EditDataPath, 3470},
        {EditExportPath, 3480}, {EditSetupPath, 3500}, {EditMarlotsPath, 3490}, {CheckBoxAutoAllRuns, 3200},
        {CheckBoxSendTime, 3330}, {CheckBoxAutoRestart, 3270}, {CheckBoxSendSetup, 3320}, {EditSetupFile, 3310},
        {ButtonAutoBrowse, 3220}, {ButtonProgBrowseBrowse, 3220}, {ComboBoxElement, 3210}, {EditFormat, 3230},
        {EditSample, 3300}, {CheckBoxCopyExport, 3170}, {EditCopyExport, 3180}, {CheckBoxAutoRunProg, 3280},
        {EditProgToRun, 3290}, {CheckBoxRunText, 3690}, {CheckBoxAutoFilename, 3600}, {CheckBoxAutoExport, 3350},
        {CheckBoxKeepAsleep, 3590}, {CheckBoxResetPulse, 3560}, {CheckBoxLogAuto, 3240}, {CheckBoxLogMetering, 3540},
        {CheckBoxPassword, 3670}, {CheckBoxBatWarn, 3610}, {EditBatWarning, 3700},
        {CheckBoxPauseMeteringDuringDownload, 3550}, {CheckBoxConfirmations, 3640}, {CheckBoxCommsDebug, 3630},
        {ComboBoxLanguage, 3650}, {CheckBoxInvertEventMeter, 3530}, {ComboBoxChooseMeter, 3570},
        {CSpinEditRefreshTimer, 3730}, {CSpinEditMeterTimer, 3760}, {CSpinEditWakeUpRetries, 3800},
        {CSpinEditCommandRetries, 3750}, {CSpinEditMultiBlocks, 3740}, {CSpinEditNormalTimeout, 3780},
        {CSpinEditModemTimeout, 3770}, {CheckBoxAlarmSound, 3680}, {EditAlarmSound, 3680}, {ButtonOK, 1190},
        {ButtonCancel, 1160}, {ButtonHelp, 1180},
    };
    for (const auto& [control, context] : contexts)
        setHelpContext(control, context);
}

// ---- Copying the owners' values in ----

void TFormPrefs::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only showings the program asks for refill the controls. A showing the window system makes,
    // such as a restore, keeps what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

// Each box whose change ticks or clears a check box is filled before that check box, so the stored value of
// the check box stands.
void TFormPrefs::FormShow()
{
    PagePrefs->setCurrentIndex(ExportPage);
    Updating = true;
    CheckBoxPassword->setChecked(FormPassword->ProtectionState > TFormPassword::LockOff);
    // A locked lock leaves OK disabled, so the settings can be looked at but not applied.
    ButtonOK->setEnabled(FormPassword->ProtectionState != TFormPassword::Locked);
    // A Dunmere or Windows CSV model overrides this in ShowExportSettings below. A stored Windows
    // CSV model, for example, ticks long names whatever ExportLongNames holds.
    CheckLongNames->setChecked(FormExport->ExportLongNames);
    Updating = false;
    ShowFolders();
    ShowExportSettings();
    ShowTiming();
    ShowOptions();
    CopyTemplateIn();
    // The debug box mirrors whether the debug window is open, not a stored value.
    CheckBoxCommsDebug->setChecked(FormDebug->isVisible());
    ShowTemplate();
    // Run last, so the send-time and send-setup boxes are enabled, or cleared and disabled,
    // according to the restart value just restored.
    CheckBoxAutoRestartClick();
}

void TFormPrefs::ShowFolders()
{
    const std::pair<QLineEdit*, QString> folders[] = {
        {EditDataPath, FormDownload->DataFilePath}, {EditExportPath, FormExport->ExportPath},
        {EditSetupPath, Core->SetupPath}, {EditMarlotsPath, Core->MarlotsPath}};
    for (const auto& [box, folder] : folders) {
        box->setText(folder);
        // Each box shows the start of a long path, not its end.
        box->setCursorPosition(0);
    }
    // Setting this text fires EditSetupFileChange, which ticks Send setup by whether the file
    // exists. ShowOptions then puts back the stored value.
    EditSetupFile->setText(FormAuto->SetupFile);
}

void TFormPrefs::ShowExportSettings()
{
    const ExportSettings& settings = *FormExport;
    ComboExport->setCurrentIndex(settings.ExportModel);
    ComboRows->setCurrentText(QString::number(settings.ExportRowsInFile));
    CheckFileAmal->setChecked(settings.ExportFileAmal);
    CheckElapsedTime->setChecked(settings.ExportElapsedTime);
    CheckBoxOpenExcel->setChecked(settings.OpenExcel);
    CheckModelPrompt->setChecked(settings.ExportSavePrompt);
    // Fills the separator and the date options from the model's preset, or from the stored values
    // for Custom.
    ComboExportChange();
}

// Whole seconds; a remainder is dropped.
void TFormPrefs::ShowTiming()
{
    const LinkSettings& link = FormComms->Link.Settings;
    // 1500 ms shows as 1, for example.
    CSpinEditRefreshTimer->setValue(MarlotModel->RefreshTimer->interval() / 1000);
    CSpinEditMeterTimer->setValue(FormMain->MeterTimer->interval() / 1000);
    CSpinEditWakeUpRetries->setValue(int(link.WakeUpRetries));
    CSpinEditCommandRetries->setValue(int(link.CommandRetries));
    CSpinEditMultiBlocks->setValue(int(link.MultiBlocks));
    CSpinEditNormalTimeout->setValue(int(link.NormalTimeout));
    CSpinEditModemTimeout->setValue(int(link.ModemTimeout));
    CSpinEditNetworkRecoveryTime->setValue(int(link.NetworkRecoveryTime));
}

void TFormPrefs::ShowOptions()
{
    // One decimal in the user's locale, so 3.6 shows as "3,6" under a comma-decimal locale. The
    // text is set before the check box, because editing it ticks that box.
    EditBatWarning->setText(QLocale().toString(MarlotModel->BatWarningLevel, 'f', 1));
    CheckBoxBatWarn->setChecked(MarlotModel->CheckBatVolts != 0);
    EditAlarmSound->setText(FormMetering->AlarmSound);
    CheckBoxAlarmSound->setChecked(FormMetering->MakeSoundDuringAlarm);
    EditProgToRun->setText(FormAuto->AutoRunProgramFilename);
    CheckBoxAutoRunProg->setChecked(FormAuto->AutoRunProgram);
    EditCopyExport->setText(FormAuto->ExportCopyFilename);
    CheckBoxCopyExport->setChecked(FormAuto->CopyExportedFile);

    CheckBoxAutoAllRuns->setChecked(FormAuto->AutoAllRuns);
    CheckBoxAutoRestart->setChecked(FormAuto->AutoRestart);
    CheckBoxSendTime->setChecked(FormAuto->SendTime);
    CheckBoxSendSetup->setChecked(FormAuto->SendSetup);
    CheckBoxLogAuto->setChecked(FormAuto->CreateAutoLog);
    CheckBoxAutoExport->setChecked(FormExport->AutoExport);

    CheckBoxRunText->setChecked(Core->PromptForRunText);
    CheckBoxAutoFilename->setChecked(FormDownload->SuggestDownloadFilename);
    CheckBoxMerge->setChecked(FormDownload->MergeAllRuns);
    CheckBoxKeepAsleep->setChecked(Core->KeepAsleep);
    CheckBoxCalendar->setChecked(FormMain->UseCalendar);
    CheckBoxConfirmations->setChecked(Core->Confirmations);
    ComboBoxLanguage->setCurrentIndex(Langs->languageIndex());

    CheckBoxResetPulse->setChecked(FormMetering->ResetPulse);
    CheckBoxInvertEventMeter->setChecked(FormMetering->InvertEvent);
    CheckBoxLogMetering->setChecked(FormMetering->LogValues);
    CheckBoxMeterGroups->setChecked(FormMetering->MetersGrouped);
    CheckBoxPauseMeteringDuringDownload->setChecked(FormMetering->PauseMetering);
    ComboBoxChooseMeter->setCurrentIndex(FormMain->MeterOpen);
}

// ---- Export page ----

void TFormPrefs::ComboExportChange()
{
    if (Updating)
        return;
    // The preset's changes to the separator and date boxes then reach their handlers with Updating
    // set, so the model is not switched to Custom.
    Updating = true;
    ApplyExportPreset(ComboExport->currentIndex());
    Updating = false;
}

void TFormPrefs::ApplyExportPreset(int model)
{
    // An index outside the models, such as −1 from an empty combo, changes nothing.
    if (model < Excel || model > Custom)
        return;
    if (model == Custom) {
        ComboColSep->setCurrentIndex(FormExport->ExportColSep);
        CheckDateTime->setChecked(FormExport->ExportDateTime);
        CheckNumericDate->setChecked(FormExport->ExportNumericDate);
        return;
    }
    const ExportPreset& preset = ExportPresets[model];
    ComboColSep->setCurrentIndex(preset.columnSeparator);
    CheckDateTime->setChecked(preset.dateTime);
    CheckNumericDate->setChecked(preset.numericDate);
    // Only these two models set long names; the others leave the box as it was.
    if (model == Dunmere)
        CheckLongNames->setChecked(false);
    else if (model == WindowsCsv)
        CheckLongNames->setChecked(true);
}

void TFormPrefs::ComboColSepChange()
{
    // Any user change of the separator or the two date boxes turns the chosen model into Custom.
    if (!Updating)
        ComboExport->setCurrentIndex(Custom);
}

void TFormPrefs::CheckLongNamesClick()
{
    // Long names leave the model only under Windows CSV, which sets them. Under Dunmere, which
    // clears them, ticking the box keeps the model.
    if (!Updating && ComboExport->currentIndex() == WindowsCsv)
        ComboExport->setCurrentIndex(Custom);
}

// ---- Folders page ----

void TFormPrefs::ButtonDataBrowseClick() { BrowseFolder(EditDataPath, TextChooseDataFolder); }
void TFormPrefs::ButtonExportBrowseClick() { BrowseFolder(EditExportPath, TextChooseExportFolder); }
void TFormPrefs::ButtonSetupBrowseClick() { BrowseFolder(EditSetupPath, TextChooseSetupFolder); }
void TFormPrefs::ButtonMarlotsBrowseClick() { BrowseFolder(EditMarlotsPath, TextChooseMarlotsFolder); }

// The box's text is the starting folder, and whatever BrowseForFolder returns replaces it.
void TFormPrefs::BrowseFolder(QLineEdit* box, int titleId) { box->setText(Core->BrowseForFolder(langText(titleId), box->text())); }

// Trailing "/" go; a path that is only "/" keeps it, as a drive keeps its root.
void TFormPrefs::EditPathExit(QLineEdit* box)
{
    QString path = box->text();
    // "/data//" becomes "/data", "///" becomes "/", and "C:/" drops to "C:" and gets its slash
    // back. An empty box stays empty.
    while (path.endsWith(u'/'))
        path.chop(1);
    if (path.isEmpty() && !box->text().isEmpty())
        path = QStringLiteral("/");
    else if (path.endsWith(u':'))
        path += u'/';
    box->setText(path);
}

// ---- Automation page ----

// Setting the clock and sending a setup need the logger cleared and restarted.
void TFormPrefs::CheckBoxAutoRestartClick()
{
    const bool restart = CheckBoxAutoRestart->isChecked();
    // Unticking clears both dependent boxes, so none stays ticked while disabled. Ticking only
    // enables them and leaves them unticked.
    if (!restart) {
        CheckBoxSendTime->setChecked(false);
        CheckBoxSendSetup->setChecked(false);
    }
    for (QWidget* control : std::initializer_list<QWidget*>{CheckBoxSendTime, CheckBoxSendSetup, EditSetupFile, ButtonAutoBrowse})
        control->setEnabled(restart);
}

void TFormPrefs::EditSetupFileChange()
{
    const QString name = EditSetupFile->text();
    // The name is looked up in Core->SetupPath, not in the folder typed on the Folders page. An
    // empty name or a missing file clears Send setup.
    CheckBoxSendSetup->setChecked(!name.isEmpty() && QFileInfo(JoinPath(Core->SetupPath, name)).isFile());
}

void TFormPrefs::ButtonAutoBrowseClick()
{
    QString folder;
    QString name;
    SplitPath(EditSetupFile->text(), &folder, &name);
    const platform::ui::DialogAnswer answer =
        platform::ui::showDialog(this, FormMain->OpenSetupDialog(folder.isEmpty() ? Core->SetupPath : folder, name));
    if (!answer.accepted)
        return;
    SplitPath(answer.path, &folder, &name);
    // The chosen folder lands in the Folders page's setup box and is applied with it. The name
    // then fires EditSetupFileChange.
    EditSetupPath->setText(folder);
    EditSetupFile->setText(name);
}

// The tick follows the text, so clearing the box unticks it.
void TFormPrefs::EditProgToRunChange() { CheckBoxAutoRunProg->setChecked(!EditProgToRun->text().isEmpty()); }

void TFormPrefs::ButtonProgBrowseClick()
{
    platform::ui::DialogRequest request;
    request.title = langText(TextChooseProgram);
    request.filter = QStringLiteral("Any File (*)");
    // The browse starts from the folder and name already in the box.
    SplitPath(EditProgToRun->text(), &request.folder, &request.fileName);
    const platform::ui::DialogAnswer answer = platform::ui::showDialog(this, request);
    if (answer.accepted)
        EditProgToRun->setText(answer.path);
}

void TFormPrefs::EditCopyExportChange() { CheckBoxCopyExport->setChecked(!EditCopyExport->text().isEmpty()); }

// ---- Options page ----

void TFormPrefs::EditBatWarningChange() { CheckBoxBatWarn->setChecked(true); }

// Only records the change; nothing is switched here.
void TFormPrefs::ComboBoxLanguageChange() { languageChanged_ = true; }

// ---- Keys and help ----

// Enter applies and Escape cancels; the box itself takes only digits.
bool TFormPrefs::SpinEditKeyPress(const QKeyEvent& key)
{
    // Enter and Escape return false, so the key is used up after OK or Cancel has run.
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        ButtonOKClick();
        return false;
    }
    if (key.key() == Qt::Key_Escape) {
        ButtonCancelClick();
        return false;
    }
    // Keys that type no character, such as arrows, Backspace and Tab, pass.
    return !typesCharacter(key) || isDigit(key);
}

// The locale's decimal separator passes as well as ".", and both are read.
bool TFormPrefs::NumericEditKeyPress(const QKeyEvent& key) const
{
    // Under a comma-decimal locale both "," and "." pass.
    return !typesCharacter(key) || isDigit(key) || key.text() == QStringLiteral(".") || key.text() == QLocale().decimalPoint();
}

// The copy is named, not placed: no folder.
bool TFormPrefs::EditCopyExportKeyPress(const QKeyEvent& key) const
{
    const QString text = key.text();
    // Only typed keys are screened; text that arrives another way is not checked here.
    return text != QStringLiteral(":") && text != QStringLiteral("/") && text != QStringLiteral("\\");
}

bool TFormPrefs::eventFilter(QObject* watched, QEvent* event)
{
    // Each handler returns whether its key may pass; the filter returns the opposite, meaning the
    // key was consumed. Other events go on to the base filter.
    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Covers all eight timing spin boxes, each of which installed this filter.
        if (qobject_cast<platform::ui::SpinEdit*>(watched))
            return !SpinEditKeyPress(key);
        if (watched == EditBatWarning)
            return !NumericEditKeyPress(key);
        if (watched == EditCopyExport)
            return !EditCopyExportKeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPrefs::ButtonHelpClick()
{
    // The index follows the tab order, so the Metering tab at index 4 shows no help.
    const int topic = PageHelpTopics[PagePrefs->currentIndex()];
    if (topic != 0)
        showApplicationHelp(topic);
}

// Nothing is copied back, and the next FormShow re-reads every value from its owner.
void TFormPrefs::ButtonCancelClick() { reject(); }
