/*
 * Settings dialog for the logger: five tabs for clock and start, intervals and trigger, memory,
 * advanced and a model-specific special tab. `FormShow` reloads every control from `MarlotModel`
 * each time the window is shown and enables them according to the log status and the settings
 * lock. The click handlers keep choices consistent: fast logging forces Interval mode, a run or
 * alarm trigger excludes continuous memory, and averaging needs a sample interval. `LogIntValue`
 * holds the log interval as a fraction of a day while the masked edit shows it. `AutoSetPending`
 * records that Auto Set was the last change to the start, and `ClockChanged` records that the
 * clock was set. The delay group, rounding and picker handlers clear `AutoSetPending`.
 */
#include "TFormMlSettings.h"

#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "platform/DayTime.h"
#include "platform/FloatText.h"
#include "platform/ui/ClickHandler.h"
#include "platform/ui/DialogSpinKeys.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/TabPage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

TFormMlSettings* FormMlSettings = nullptr;

namespace {

// String ids for `langText`.
constexpr int TextUnknown = 972;
constexpr int TextCalculatedSizeTooBig = 358;
constexpr int TextContinuousWithTriggerRuns = 359;
constexpr int TextTriggerRunsWithContinuous = 363;

// Tab order, matching the order in which `CreateControls` adds the pages.
enum Tab { TabTimeDateIndex, TabModeIntIndex, TabMemoryIndex, TabAdvancedIndex, TabSpecialIndex };
// Item order of the log-mode radio group, which is also the model's `LogMode` code minus '0'.
enum LogModeIndex { ModeInterval, ModeAverage, ModeEvent, ModeIntervalEvent, ModeAverageEvent };
// Memory-mode items, matching the model's `MemMode` codes '0' and '1'.
enum MemModeIndex { StopWhenFull, Continuous };
// Item order of the rounding radio group set in `FormCreate`.
enum Rounding { NoRounding, NearestMinute, NearestHalfHour, NearestHour };
// Index of days in `DurationUnitSeconds`, the calculator's default unit.
constexpr int DurationDaysIndex = 3;

// Seconds of each unit of the memory calculator: seconds, minutes, hours, days, weeks, months of 31 days and
// years of 365 days.
constexpr std::array<qint64, 7> DurationUnitSeconds{1, 60, 3600, 86400, 604800, 2678400, 31536000};

// One second as a fraction of a day, the unit of the clock and interval values.
constexpr double SecondDays = 1.0 / 86400.0;

QString text(int id) { return langText(id); }

bool isAverageMode(int index) { return index == ModeAverage || index == ModeAverageEvent; }

// An hour outside 0..23 is clamped first, e.g. 25 is shown as 23:00:00.
QString hoursOnly(int hour) { return platform::formatHms(platform::encodeTime(std::clamp(hour, 0, 23), 0, 0)); }

// The logger's clock fields as the pickers hold them.
QTime pickerTime(double dayTime) { return platform::toQDateTime(dayTime).time(); }
QDate pickerDate(double dayTime) { return platform::toQDateTime(dayTime).date(); }

} // namespace

// On failure this beeps and shows an error; the caller must use `value` only when it returns true.
bool ReadTimeEntry(const QString& entry, double& value)
{
    if (platform::tryStringToTime(entry, value))
        return true;
    QApplication::beep();
    MsgBox->Show(QStringLiteral("'%1' is not a valid time").arg(entry), MsgBoxStyle::MB_ICONERROR);
    return false;
}

// Same contract as `ReadTimeEntry`, for a floating point number.
bool ReadNumberEntry(const QString& entry, double& value)
{
    if (platform::tryStrToFloat(entry, value))
        return true;
    QApplication::beep();
    MsgBox->Show(QStringLiteral("'%1' is not a valid floating point value").arg(entry), MsgBoxStyle::MB_ICONERROR);
    return false;
}

TFormMlSettings::TFormMlSettings(QWidget* parent)
    : QDialog(parent)
{
    // Controls must exist before they are connected and given their texts.
    CreateControls();
    ConnectHandlers();
    FormCreate();
}

// ---- Building ----

void TFormMlSettings::CreateControls()
{
    PageMarlot = new QTabWidget(this);
    TabTimeDate = CreateTimeDatePage();
    TabModeInt = CreateIntervalsPage();
    TabMemory = CreateMemoryPage();
    TabAdvanced = CreateAdvancedPage();
    TabSpecial = CreateSpecialPage();
    // Pages are added with empty captions; `FormCreate` and `ShowSpecialTab` name them.
    for (QWidget* page : {TabTimeDate, TabModeInt, TabMemory, TabAdvanced, TabSpecial})
        platform::ui::addTabPage(PageMarlot, page, QString());
    ButtonOK = new QPushButton(this);
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(this);
    ButtonHelp = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ButtonOK, ButtonCancel, ButtonHelp})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageMarlot);
    layout->addLayout(buttons);
}

QWidget* TFormMlSettings::CreateTimeDatePage()
{
    auto* page = new QWidget;
    DateTimePickerRealTime = new QTimeEdit(page);
    DateTimePickerRealDate = new QDateEdit(page);
    DateTimePickerStartTime = new QTimeEdit(page);
    DateTimePickerStartDate = new QDateEdit(page);
    for (QTimeEdit* picker : {DateTimePickerRealTime, DateTimePickerStartTime})
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    for (QDateEdit* picker : {DateTimePickerRealDate, DateTimePickerStartDate})
        picker->setCalendarPopup(true);
    auto* clock = new QFormLayout;
    clock->addRow(text(862), DateTimePickerRealTime);
    clock->addRow(text(861), DateTimePickerRealDate);
    clock->addRow(text(864), DateTimePickerStartTime);
    clock->addRow(text(863), DateTimePickerStartDate);

    GroupDelayGen = new QGroupBox(page);
    CSpinEditDays = new platform::ui::SpinEdit(GroupDelayGen);
    // Delay limits: up to 99 days, 23 hours and 59 minutes.
    CSpinEditDays->setLimits(0, 99);
    CSpinEditHours = new platform::ui::SpinEdit(GroupDelayGen);
    CSpinEditHours->setLimits(0, 23);
    CSpinEditMins = new platform::ui::SpinEdit(GroupDelayGen);
    CSpinEditMins->setLimits(0, 59);
    ButtonResetDelay = new QPushButton(GroupDelayGen);
    auto* delay = new QFormLayout(GroupDelayGen);
    delay->addRow(text(817), CSpinEditDays);
    delay->addRow(text(842), CSpinEditHours);
    delay->addRow(text(851), CSpinEditMins);
    delay->addRow(ButtonResetDelay);

    RadioRounding = new platform::ui::RadioGroup(page);
    ButtonAutoSet = new QPushButton(page);
    auto* layout = new QGridLayout(page);
    layout->addLayout(clock, 0, 0);
    layout->addWidget(GroupDelayGen, 0, 1);
    layout->addWidget(RadioRounding, 1, 0);
    layout->addWidget(ButtonAutoSet, 1, 1, Qt::AlignBottom);
    return page;
}

QWidget* TFormMlSettings::CreateIntervalsPage()
{
    auto* page = new QWidget;
    EditLogInt = new QLineEdit(page);
    EditScanInt = new QLineEdit(page);
    // Sample interval as hh:mm:ss, all digits editable.
    platform::ui::setEditMask(EditScanInt, u"99:99:99;1;0");
    ButtonMinimum = new QPushButton(page);
    CheckBoxFastInterval = new QCheckBox(page);
    auto* intervals = new QFormLayout;
    intervals->addRow(text(844), EditLogInt);
    intervals->addRow(text(858), EditScanInt);
    intervals->addRow(ButtonMinimum);
    intervals->addRow(CheckBoxFastInterval);

    RadioLogMode = new platform::ui::RadioGroup(page);
    CheckExtTrig = new QCheckBox(page);
    PanelTrigger = new QWidget(page);
    RadioTrigRecords = new QRadioButton(PanelTrigger);
    RadioTrigRuns = new QRadioButton(PanelTrigger);
    RadioAlarmRecords = new QRadioButton(PanelTrigger);
    RadioAlarmRuns = new QRadioButton(PanelTrigger);
    auto* triggers = new QVBoxLayout(PanelTrigger);
    // Keeps exactly one of the four trigger choices checked.
    auto* exclusive = new QButtonGroup(PanelTrigger);
    for (QRadioButton* button : {RadioTrigRecords, RadioTrigRuns, RadioAlarmRecords, RadioAlarmRuns}) {
        triggers->addWidget(button);
        exclusive->addButton(button);
    }
    auto* layout = new QGridLayout(page);
    layout->addLayout(intervals, 0, 0);
    layout->addWidget(RadioLogMode, 0, 1, 2, 1);
    layout->addWidget(CheckExtTrig, 1, 0);
    layout->addWidget(PanelTrigger, 2, 0);
    return page;
}

QWidget* TFormMlSettings::CreateMemoryPage()
{
    auto* page = new QWidget;
    CSpinEditMemSize = new platform::ui::SpinEdit(page);
    CSpinEditMemSize->setLimits(0, 9999);
    MaxMem = new QLabel(page);
    ButtonMaximum = new QPushButton(page);
    auto* size = new QFormLayout;
    size->addRow(text(860), CSpinEditMemSize);
    size->addRow(text(846), MaxMem);
    size->addRow(ButtonMaximum);
    RadioMemMode = new platform::ui::RadioGroup(page);
    RadioMemType = new platform::ui::RadioGroup(page);
    // The memory-type choice is never enabled in this file.
    RadioMemType->setEnabled(false);

    GroupBoxMemCalc = new QGroupBox(page);
    CSpinEditDuration = new platform::ui::SpinEdit(GroupBoxMemCalc);
    // The calculator's duration is 1 to 999 units, starting at 1.
    CSpinEditDuration->setLimits(1, 999);
    CSpinEditDuration->setValue(1);
    ComboBoxDuration = new QComboBox(GroupBoxMemCalc);
    ButtonCalculate = new QPushButton(GroupBoxMemCalc);
    auto* calculator = new QHBoxLayout(GroupBoxMemCalc);
    calculator->addWidget(new QLabel(text(857), GroupBoxMemCalc));
    calculator->addWidget(CSpinEditDuration);
    calculator->addWidget(ComboBoxDuration);
    calculator->addWidget(ButtonCalculate);

    auto* layout = new QGridLayout(page);
    layout->addLayout(size, 0, 0);
    layout->addWidget(RadioMemMode, 0, 1);
    layout->addWidget(RadioMemType, 0, 2);
    layout->addWidget(GroupBoxMemCalc, 1, 0, 1, 3);
    return page;
}

QWidget* TFormMlSettings::CreateAdvancedPage()
{
    auto* page = new QWidget;
    CSpinEditSensorTime = new platform::ui::SpinEdit(page);
    CSpinEditSensorTime->setLimits(0, 999);
    CheckBoxButtons = new QCheckBox(page);
    auto* layout = new QFormLayout(page);
    layout->addRow(text(834), CSpinEditSensorTime);
    layout->addRow(CheckBoxButtons);
    return page;
}

QWidget* TFormMlSettings::CreateSpecialPage()
{
    auto* page = new QWidget;
    PanelDellacort = new QWidget(page);
    MaskEditStart = new QLineEdit(PanelDellacort);
    MaskEditStop = new QLineEdit(PanelDellacort);
    for (QLineEdit* edit : {MaskEditStart, MaskEditStop})
        platform::ui::setEditMask(edit, u"99:\\0\\0:\\0\\0;1;0");
    auto* scan = new QFormLayout(PanelDellacort);
    scan->addRow(new QLabel(QStringLiteral("Please enter the times between which the Marlot should\n"
                                           "scan and record its inputs:"),
                            PanelDellacort));
    scan->addRow(QStringLiteral("Start Scan:"), MaskEditStart);
    scan->addRow(QStringLiteral("Stop Scan:"), MaskEditStop);

    PanelBrenlow = new QWidget(page);
    EditCoeffA = new QLineEdit(PanelBrenlow);
    EditCoeffB = new QLineEdit(PanelBrenlow);
    EditCoeffC = new QLineEdit(PanelBrenlow);
    EditCoeffD = new QLineEdit(PanelBrenlow);
    auto* coefficients = new QFormLayout(PanelBrenlow);
    coefficients->addRow(new QLabel(QStringLiteral("Brenlow Equation Coefficients:"), PanelBrenlow));
    coefficients->addRow(QStringLiteral("A:"), EditCoeffA);
    coefficients->addRow(QStringLiteral("B:"), EditCoeffB);
    coefficients->addRow(QStringLiteral("C:"), EditCoeffC);
    coefficients->addRow(QStringLiteral("Tmax:"), EditCoeffD);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(PanelDellacort);
    layout->addWidget(PanelBrenlow);
    return page;
}

void TFormMlSettings::ConnectHandlers()
{
    using platform::ui::onClick;
    connect(ButtonOK, &QPushButton::clicked, this, &TFormMlSettings::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormMlSettings::ButtonCancelClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormMlSettings::ButtonHelpClick);
    connect(ButtonAutoSet, &QPushButton::clicked, this, &TFormMlSettings::ButtonAutoSetClick);
    connect(ButtonResetDelay, &QPushButton::clicked, this, &TFormMlSettings::ButtonResetDelayClick);
    connect(ButtonMinimum, &QPushButton::clicked, this, &TFormMlSettings::ButtonMinimumClick);
    connect(ButtonMaximum, &QPushButton::clicked, this, &TFormMlSettings::ButtonMaximumClick);
    connect(ButtonCalculate, &QPushButton::clicked, this, &TFormMlSettings::ButtonCalculateClick);
    onClick(CheckExtTrig, this, &TFormMlSettings::CheckExtTrigClick);
    onClick(CheckBoxFastInterval, this, &TFormMlSettings::CheckBoxFastIntervalClick);
    // Only the run and alarm triggers can clash with continuous memory, so the records trigger has
    // no handler.
    for (QRadioButton* button : {RadioTrigRuns, RadioAlarmRecords, RadioAlarmRuns})
        onClick(button, this, &TFormMlSettings::RadioTrigRunsClick);
    connect(RadioMemMode, &platform::ui::RadioGroup::itemIndexChanged, this, &TFormMlSettings::RadioMemModeClick);
    connect(RadioLogMode, &platform::ui::RadioGroup::itemIndexChanged, this, &TFormMlSettings::RadioLogModeClick);
    // Changing the rounding, or the start pickers below, clears a pending Auto Set.
    connect(RadioRounding, &platform::ui::RadioGroup::itemIndexChanged, this, &TFormMlSettings::AutoSetChange);
    // The pickers' handlers follow the user's edits; the window sets them with their signals blocked.
    connect(DateTimePickerRealTime, &QTimeEdit::timeChanged, this, &TFormMlSettings::RealTimeChange);
    connect(DateTimePickerRealDate, &QDateEdit::dateChanged, this, &TFormMlSettings::RealTimeChange);
    connect(DateTimePickerStartTime, &QTimeEdit::timeChanged, this, &TFormMlSettings::AutoSetChange);
    connect(DateTimePickerStartDate, &QDateEdit::dateChanged, this, &TFormMlSettings::AutoSetChange);
    // The delay group and the spin edits go through `eventFilter`.
    GroupDelayGen->installEventFilter(this);
    for (platform::ui::SpinEdit* spin : {CSpinEditDays, CSpinEditHours, CSpinEditMins, CSpinEditMemSize,
                                         CSpinEditDuration, CSpinEditSensorTime})
        spin->installEventFilter(this);
}

void TFormMlSettings::FormCreate()
{
    setWindowTitle(text(668));
    // Texts for the first four tabs only; `ShowSpecialTab` names the special tab.
    const int tabTexts[] = {866, 843, 847, 815};
    for (int tab = TabTimeDateIndex; tab <= TabAdvancedIndex; ++tab)
        PageMarlot->setTabText(tab, text(tabTexts[tab]));
    GroupDelayGen->setTitle(text(818));
    ButtonResetDelay->setText(text(833));
    RadioRounding->setTitle(text(865));
    RadioRounding->setItems({text(819), text(856), text(854), text(855)});
    ButtonAutoSet->setText(text(822));
    ButtonMinimum->setText(text(836));
    CheckBoxFastInterval->setText(text(867));
    RadioLogMode->setTitle(text(845));
    RadioLogMode->setItems({text(831), text(823), text(828), text(832), text(824)});
    CheckExtTrig->setText(text(829));
    RadioTrigRecords->setText(text(839));
    RadioTrigRuns->setText(text(840));
    RadioAlarmRecords->setText(text(820));
    RadioAlarmRuns->setText(text(821));
    ButtonMaximum->setText(text(835));
    RadioMemMode->setTitle(text(848));
    RadioMemMode->setItems({text(838), text(827)});
    RadioMemType->setTitle(text(850));
    RadioMemType->setItems({text(830), text(826)});
    GroupBoxMemCalc->setTitle(text(849));
    // Seven units in the order of `DurationUnitSeconds`, so the combo index selects the seconds
    // per unit.
    for (int id : {859, 852, 841, 816, 868, 853, 869})
        ComboBoxDuration->addItem(text(id));
    ButtonCalculate->setText(text(825));
    CheckBoxButtons->setText(text(837));
    ButtonOK->setText(text(954));
    ButtonCancel->setText(text(902));
    ButtonHelp->setText(text(925));
    SetHelpContexts();
}

void TFormMlSettings::SetHelpContexts()
{
    using platform::ui::setHelpContext;
    const std::pair<QWidget*, int> contexts[] = {
        {this, 3850}, {PageMarlot, 3880}, {TabTimeDate, 3890}, {TabModeInt, 3890}, {TabMemory, 3890},
        {TabAdvanced, 3890}, {DateTimePickerRealTime, 4260}, {DateTimePickerRealDate, 4250},
        {DateTimePickerStartTime, 4300}, {DateTimePickerStartDate, 4290}, {GroupDelayGen, 3860},
        {CSpinEditDays, 4230}, {CSpinEditHours, 4230}, {CSpinEditMins, 4230}, {ButtonResetDelay, 4240},
        {RadioRounding, 4310}, {ButtonAutoSet, 4220}, {EditLogInt, 4050}, {EditScanInt, 4070},
        {ButtonMinimum, 4080}, {CheckBoxFastInterval, 4010}, {RadioLogMode, 4060}, {CheckExtTrig, 4000},
        {PanelTrigger, 3860}, {RadioTrigRecords, 4090}, {RadioTrigRuns, 4100}, {RadioAlarmRecords, 3950},
        {RadioAlarmRuns, 3960}, {CSpinEditMemSize, 4190}, {ButtonMaximum, 4180}, {GroupBoxMemCalc, 3860},
        {CSpinEditDuration, 4200}, {ComboBoxDuration, 4200}, {ButtonCalculate, 4120}, {RadioMemMode, 4170},
        {RadioMemType, 4160}, {CSpinEditSensorTime, 3930}, {ButtonOK, 1190}, {ButtonCancel, 1160},
        {ButtonHelp, 1180}};
    for (const auto& [widget, context] : contexts)
        setHelpContext(widget, context);
}

// ---- Showing ----

void TFormMlSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every show reloads the controls from the model, discarding edits that were not applied.
    FormShow();
}

void TFormMlSettings::FormShow()
{
    AutoSetPending = false;
    // Runs before `ShowExternalTrigger`, which disables the trigger radios again when the model
    // has no trigger.
    EnableByLogStatus();
    ShowExternalTrigger();
    CheckBoxFastInterval->setChecked(MarlotModel->FastLogging != 0);
    // Overrides the log-mode state chosen in `EnableByLogStatus`: the group is usable only when
    // fast logging is off.
    RadioLogMode->setEnabled(MarlotModel->FastLogging == 0);
    // Set before the mask and text calls below, which read it. The mask also reads the fast check
    // box set just above.
    LogIntValue = MarlotModel->LogInt;
    SetLogIntervalMask(MarlotModel->FastDigits);
    PageMarlot->setCurrentIndex(TabTimeDateIndex);
    ShowLogInterval();
    EditScanInt->setText(platform::formatHms(MarlotModel->ScanInt));
    // Model codes are digit characters, e.g. '2' selects item 2.
    RadioLogMode->setItemIndex(MarlotModel->LogMode - '0');
    RadioMemMode->setItemIndex(MarlotModel->MemMode - '0');
    // Memory is shown in thousands of readings, e.g. 25000 shows 25.
    CSpinEditMemSize->setValue(MarlotModel->MemoryInUse / 1000);
    ComboBoxDuration->setCurrentIndex(DurationDaysIndex);
    MaxMem->setText(MarlotModel->TotalMemory == 0 ? text(TextUnknown) : QString::number(MarlotModel->TotalMemory / 1000));
    ShowPickers();
    CheckBoxButtons->setChecked(MarlotModel->ButtonsEnabled != 0);
    CSpinEditSensorTime->setValue(MarlotModel->SensorOn);
    ClockChanged = false;
    RadioRounding->setItemIndex(Core->RoundingIndex);
    const auto delays = DelaySpinEdits();
    // Delay spin edits in days, hours, minutes order, each taking the matching `DelayTags` entry.
    for (size_t i = 0; i < delays.size(); ++i)
        delays[i]->setValue(DelayTags[i]);
    ShowSpecialTab();
}

// What the logger's state lets the user change: everything while it is reset or offline, the clock, start
// and intervals once it holds a run, nothing while it logs. The settings lock keeps OK off.
void TFormMlSettings::EnableByLogStatus()
{
    const bool locked = FormPassword && FormPassword->ProtectionState == TFormPassword::Locked;
    switch (MarlotModel->LogStatus.load()) {
    case '0':
    case '4':
        CheckExtTrig->setEnabled(true);
        // When the logger can log fast, the fast box is enabled and the log-mode group disabled
        // here.
        if (MarlotModel->FastDigits > 0) {
            CheckBoxFastInterval->setEnabled(true);
            RadioLogMode->setEnabled(false);
        }
        RadioTrigRecords->setEnabled(true);
        RadioTrigRuns->setEnabled(true);
        SetAlarmTriggersEnabled();
        CSpinEditMemSize->setEnabled(true);
        // Maximum needs a known total memory.
        ButtonMaximum->setEnabled(MarlotModel->TotalMemory != 0);
        for (QWidget* control : std::initializer_list<QWidget*>{CSpinEditDuration, ComboBoxDuration, ButtonCalculate,
                                                                RadioMemMode, CSpinEditSensorTime, CheckBoxButtons})
            control->setEnabled(true);
        ButtonOK->setEnabled(!locked);
        break;
    // With a run held, the trigger, memory and advanced controls are off; OK still follows the
    // lock.
    case '1':
        SetLockedGroupEnabled(false);
        ButtonOK->setEnabled(!locked);
        break;
    // While logging or with an unknown status, OK is off even when unlocked.
    default:
        SetLockedGroupEnabled(false);
        ButtonOK->setEnabled(false);
        break;
    }
}

void TFormMlSettings::SetLockedGroupEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             RadioLogMode, CheckExtTrig, CheckBoxFastInterval, RadioTrigRecords, RadioTrigRuns, RadioAlarmRecords,
             RadioAlarmRuns, CSpinEditMemSize, ButtonMaximum, CSpinEditDuration, ComboBoxDuration, ButtonCalculate,
             RadioMemMode, CSpinEditSensorTime, CheckBoxButtons})
        control->setEnabled(enabled);
}

// The alarm triggers need hardware alarms of start-and-stop levels.
void TFormMlSettings::SetAlarmTriggersEnabled()
{
    // Alarm triggers need available alarms of type 1.
    const bool alarms = MarlotModel->AlarmsAvailable && MarlotModel->AlarmType == 1;
    RadioAlarmRecords->setEnabled(alarms);
    RadioAlarmRuns->setEnabled(alarms);
}

void TFormMlSettings::ShowExternalTrigger()
{
    const char trigger = MarlotModel->ExtTrig;
    if (trigger == '0') {
        CheckExtTrig->setChecked(false);
        for (QRadioButton* button : {RadioTrigRecords, RadioTrigRuns, RadioAlarmRecords, RadioAlarmRuns})
            button->setEnabled(false);
        return;
    }
    // A code outside '0'..'4' leaves the trigger controls as they are.
    if (trigger < '1' || trigger > '4')
        return;
    CheckExtTrig->setChecked(true);
    QRadioButton* const buttons[] = {RadioTrigRecords, RadioTrigRuns, RadioAlarmRecords, RadioAlarmRuns};
    // Code '1' checks the records trigger, and so on up to '4', which checks the alarm runs
    // trigger.
    buttons[trigger - '1']->setChecked(true);
}

void TFormMlSettings::ShowPickers()
{
    // Blocked signals keep these writes from reaching `RealTimeChange` and `AutoSetChange`, so
    // `ClockChanged` and `AutoSetPending` reflect only the user's edits.
    const QSignalBlocker realTime(DateTimePickerRealTime), realDate(DateTimePickerRealDate);
    const QSignalBlocker startTime(DateTimePickerStartTime), startDate(DateTimePickerStartDate);
    DateTimePickerRealDate->setDate(pickerDate(MarlotModel->RealDate));
    DateTimePickerRealTime->setTime(pickerTime(MarlotModel->RealTime));
    DateTimePickerStartDate->setDate(pickerDate(MarlotModel->StartDate));
    DateTimePickerStartTime->setTime(pickerTime(MarlotModel->StartTime));
}

void TFormMlSettings::ShowSpecialTab()
{
    const int mode = MarlotModel->SpecialMode;
    // The special tab is shown only for special modes 1 and 2, each with its own panel.
    PageMarlot->setTabVisible(TabSpecialIndex, mode == 1 || mode == 2);
    PanelDellacort->hide();
    PanelBrenlow->hide();
    if (mode == 1) {
        PageMarlot->setTabText(TabSpecialIndex, QStringLiteral("Ostra Dellacort"));
        PanelDellacort->show();
        MaskEditStart->setText(hoursOnly(MarlotModel->ScanStartHour));
        MaskEditStop->setText(hoursOnly(MarlotModel->ScanStopHour));
    } else if (mode == 2) {
        PageMarlot->setTabText(TabSpecialIndex, QStringLiteral("Brenlow"));
        PanelBrenlow->show();
        EditCoeffA->setText(platform::formatFloat(MarlotModel->CoeffA, u"0"));
        // Coefficient B keeps up to six decimals; the others are shown as whole numbers.
        EditCoeffB->setText(platform::formatFloat(MarlotModel->CoeffB, u"0.######"));
        EditCoeffC->setText(platform::formatFloat(MarlotModel->CoeffC, u"0"));
        EditCoeffD->setText(platform::formatFloat(MarlotModel->CoeffD, u"0"));
    }
}

// Fast logging counts only if it is checked and the logger has fraction digits.
bool TFormMlSettings::FastMode() const { return CheckBoxFastInterval->isChecked() && MarlotModel->FastDigits > 0; }

std::array<platform::ui::SpinEdit*, 3> TFormMlSettings::DelaySpinEdits() const
{
    return {CSpinEditDays, CSpinEditHours, CSpinEditMins};
}

// ---- The log interval ----

// In fast mode only the units of the seconds and the fraction digits can be typed.
void TFormMlSettings::SetLogIntervalMask(int fastDigits)
{
    if (CheckBoxFastInterval->isChecked() && fastDigits > 0) {
        // For example, `FastDigits` 2 gives "\0\0:\0\0:\09" plus the decimal point and "99".
        // Hours, minutes and the tens of seconds are fixed zeros; the seconds unit and two
        // fraction digits are typed.
        const QString fraction = fastDigits == 2 ? QStringLiteral("99") : fastDigits == 3 ? QStringLiteral("999") : QStringLiteral("9");
        platform::ui::setEditMask(EditLogInt, QStringLiteral("\\0\\0:\\0\\0:\\09") + QLocale().decimalPoint() + fraction
                                                  + QStringLiteral(";1;0"));
    } else {
        platform::ui::setEditMask(EditLogInt, u"99:99:99;1;0");
    }
}

void TFormMlSettings::ShowLogInterval()
{
    const QChar separator = platform::timeSeparator();
    if (FastMode()) {
        const platform::DayTimeParts parts = platform::decodeDateTime(LogIntValue);
        // Seconds are capped at 9 because only one seconds digit is editable. For example, 1.25 s
        // with digits 2 builds "00:00:01.250" and shows "00:00:01.25".
        const QString fast = QStringLiteral("00") + separator + QStringLiteral("00") + separator + u'0'
                             + QString::number(std::min(parts.second, 9)) + QLocale().decimalPoint()
                             + QStringLiteral("%1").arg(parts.msec, 3, 10, QLatin1Char('0'));
        const int digits = MarlotModel->FastDigits;
        EditLogInt->setText(fast.left(digits == 2 ? 11 : digits == 3 ? 12 : 10));
        return;
    }
    // Below one second the normal mask shows 00:00:01, but `LogIntValue` keeps its value.
    const bool underOneSecond = std::llround(LogIntValue * platform::MSecsPerDay) < 1000;
    EditLogInt->setText(underOneSecond ? QStringLiteral("00") + separator + QStringLiteral("00") + separator + QStringLiteral("01")
                                       : platform::formatHms(LogIntValue));
}

// Fast mode works in Interval mode only; leaving it keeps the whole seconds.
void TFormMlSettings::CheckBoxFastIntervalClick()
{
    if (CheckBoxFastInterval->isChecked()) {
        RadioLogMode->setItemIndex(ModeInterval);
        RadioLogMode->setEnabled(false);
        double interval = 0;
        // An interval that does not parse leaves `LogIntValue` unchanged.
        if (platform::tryStringToTime(platform::ui::maskedText(EditLogInt), interval))
            LogIntValue = interval;
    } else {
        RadioLogMode->setEnabled(true);
        const QString shown = platform::ui::maskedText(EditLogInt);
        // Position 7 of the masked text is the seconds digit; a missing or non-digit character
        // counts as 0.
        const auto digit = [&shown](int at) { return at < shown.size() && shown.at(at).isDigit() ? shown.at(at).digitValue() : 0; };
        LogIntValue = platform::encodeTime(0, 0, digit(7), digit(9));
    }
    // The mask is changed first so that the text `ShowLogInterval` writes fits it.
    SetLogIntervalMask(MarlotModel->FastDigits);
    ShowLogInterval();
}

// The averaging modes need a sample interval of at most half the log interval; one is filled in when none
// is set.
void TFormMlSettings::RadioLogModeClick()
{
    const int mode = RadioLogMode->itemIndex();
    // The sample interval can be edited only in an averaging mode or when alarms are available.
    if (!isAverageMode(mode) && !MarlotModel->AlarmsAvailable) {
        EditScanInt->setEnabled(false);
        return;
    }
    EditScanInt->setEnabled(true);
    double log = 0;
    double sample = 0;
    // If either text does not parse, both edits stay as they are.
    if (!platform::tryStringToTime(platform::ui::maskedText(EditLogInt), log)
        || !platform::tryStringToTime(platform::ui::maskedText(EditScanInt), sample))
        return;
    // A sample interval that rounds to 0 s is derived from the log interval: a 10 s log gives a 5
    // s sample, and a log under 2 s is raised to 2 s with a 1 s sample.
    if (isAverageMode(mode) && std::llround(sample / SecondDays) == 0) {
        if (log >= 2 * SecondDays) {
            sample = log / 2;
        } else {
            log = 2 * SecondDays;
            sample = SecondDays;
        }
    }
    // Both texts are rewritten as hh:mm:ss, even when unchanged.
    EditLogInt->setText(platform::formatHms(log));
    EditScanInt->setText(platform::formatHms(sample));
}

// ---- Trigger and memory mode ----

void TFormMlSettings::CheckExtTrigClick()
{
    if (!CheckExtTrig->isChecked()) {
        for (QRadioButton* button : {RadioTrigRecords, RadioTrigRuns, RadioAlarmRecords, RadioAlarmRuns})
            button->setEnabled(false);
        return;
    }
    RadioTrigRecords->setEnabled(true);
    RadioTrigRuns->setEnabled(true);
    // With continuous memory the records trigger is chosen, since a run trigger cannot go with it.
    if (RadioMemMode->itemIndex() == Continuous)
        RadioTrigRecords->setChecked(true);
    SetAlarmTriggersEnabled();
}

void TFormMlSettings::RadioTrigRunsClick()
{
    // Shared by the run and both alarm triggers: with continuous memory, the memory mode is
    // switched to stop-when-full and the user is told.
    if (RadioMemMode->itemIndex() != Continuous)
        return;
    RadioMemMode->setItemIndex(StopWhenFull);
    MsgBox->Show(text(TextTriggerRunsWithContinuous), MsgBoxStyle::MB_ICONINFORMATION);
}

void TFormMlSettings::RadioMemModeClick()
{
    // Only the run trigger conflicts here; choosing continuous memory moves it back to records.
    if (!CheckExtTrig->isChecked() || !RadioTrigRuns->isChecked() || RadioMemMode->itemIndex() != Continuous)
        return;
    RadioTrigRecords->setChecked(true);
    MsgBox->Show(text(TextContinuousWithTriggerRuns), MsgBoxStyle::MB_ICONINFORMATION);
}

// ---- Clock and start ----

void TFormMlSettings::ButtonAutoSetClick()
{
    // The signal blockers below keep the picker writes from clearing these flags again.
    AutoSetPending = true;
    ClockChanged = true;
    const platform::DayTime now = platform::now();
    // Start is now plus the delay, e.g. 1 day, 2 hours and 30 minutes add 1 + 2/24 + 30/1440 ≈
    // 1.1042 days.
    double start = now + CSpinEditDays->value() + CSpinEditHours->value() / 24.0 + CSpinEditMins->value() / 1440.0;
    const auto rounded = [](double value, auto&& adjust) {
        platform::DayTimeParts parts = platform::decodeDateTime(value);
        adjust(parts);
        return platform::encodeDateTime(parts);
    };
    switch (RadioRounding->itemIndex()) {
    case NearestMinute:
        // Adding a minute and zeroing the seconds gives the next whole minute, e.g. 10:15:20
        // becomes 10:16:00.
        start = rounded(start + 1.0 / 1440.0, [](platform::DayTimeParts& p) { p.second = p.msec = 0; });
        break;
    case NearestHalfHour:
        // Before half past, the start moves to :30 of the same hour, e.g. 10:15 becomes 10:30;
        // later it moves to the next hour, e.g. 10:45 becomes 11:00.
        if (platform::decodeDateTime(start).minute < 30)
            start = rounded(start, [](platform::DayTimeParts& p) { p.minute = 30, p.second = p.msec = 0; });
        else
            start = rounded(start + 1.0 / 24.0, [](platform::DayTimeParts& p) { p.minute = p.second = p.msec = 0; });
        break;
    case NearestHour:
        // The next whole hour, e.g. 10:15 becomes 11:00.
        start = rounded(start + 1.0 / 24.0, [](platform::DayTimeParts& p) { p.minute = p.second = p.msec = 0; });
        break;
    default:
        break;
    }
    const QSignalBlocker realTime(DateTimePickerRealTime), realDate(DateTimePickerRealDate);
    const QSignalBlocker startTime(DateTimePickerStartTime), startDate(DateTimePickerStartDate);
    // The clock pickers take the PC's time now; the start pickers take the rounded start.
    DateTimePickerRealTime->setTime(pickerTime(now));
    DateTimePickerRealDate->setDate(pickerDate(now));
    DateTimePickerStartTime->setTime(pickerTime(start));
    DateTimePickerStartDate->setDate(pickerDate(start));
}

void TFormMlSettings::ButtonResetDelayClick()
{
    for (platform::ui::SpinEdit* spin : DelaySpinEdits())
        spin->setValue(0);
    // Resetting the delay makes an earlier Auto Set start stale.
    AutoSetChange();
}

void TFormMlSettings::AutoSetChange() { AutoSetPending = false; }

void TFormMlSettings::RealTimeChange()
{
    // Any clock edit marks the clock as set and cancels a pending Auto Set.
    ClockChanged = true;
    AutoSetChange();
}

// ---- Interval and memory helpers ----

// The shortest log interval for the channels in use: a tenth of a second per eight channels in fast mode,
// a second per ten channels otherwise; the averaging modes sample at that and log at twice it.
void TFormMlSettings::ButtonMinimumClick()
{
    MarlotModel->CountUsedChannels();
    const int channels = MarlotModel->UsedChans;
    // For example, 17 channels give (16/8 + 1) × 100 = 300 ms in fast mode and 16/10 + 1 = 2 s
    // otherwise. With 0 channels, integer division gives −1/8 = 0, so the minimum is one step.
    const double minimum = FastMode() ? ((channels - 1) / 8 + 1) * 100 / platform::MSecsPerDay
                                      : ((channels - 1) / 10 + 1) * SecondDays;
    LogIntValue = minimum;
    // In an averaging mode the minimum becomes the sample interval and the log interval doubles;
    // otherwise the sample interval is cleared to 0.
    if (isAverageMode(RadioLogMode->itemIndex())) {
        EditScanInt->setText(platform::formatHms(minimum));
        LogIntValue *= 2;
    } else {
        EditScanInt->setText(platform::formatHms(0));
    }
    ShowLogInterval();
}

// The spin edit counts thousands of readings, so the total is divided by 1000.
void TFormMlSettings::ButtonMaximumClick() { CSpinEditMemSize->setValue(MarlotModel->TotalMemory / 1000); }

// The memory, in thousands of readings, that the channels in use fill over the chosen duration.
void TFormMlSettings::ButtonCalculateClick()
{
    // Clamped so that an empty combo (index −1) or an out-of-range index still selects a valid
    // unit.
    const int unit = std::clamp(ComboBoxDuration->currentIndex(), 0, int(DurationUnitSeconds.size()) - 1);
    const qint64 duration = qint64(CSpinEditDuration->value()) * DurationUnitSeconds[size_t(unit)];
    QString whole = platform::ui::maskedText(EditLogInt);
    double fraction = 0;
    if (FastMode()) {
        // In fast mode the text is split at the last decimal point, e.g. "00:00:01.25" gives the
        // time "00:00:01" and the fraction 0.25.
        const qsizetype point = whole.lastIndexOf(QLocale().decimalPoint());
        if (point > 0) {
            const QString digits = whole.mid(point + 1);
            whole.truncate(point);
            if (!digits.isEmpty() && !ReadNumberEntry(QStringLiteral("0.") + digits, fraction))
                return;
        }
    }
    double time = 0;
    if (!ReadTimeEntry(whole, time))
        return;
    const platform::DayTimeParts parts = platform::decodeDateTime(time);
    // Whole days in the parsed time are not counted; only hours, minutes, seconds and the fraction
    // are.
    const double interval = parts.hour * 3600 + parts.minute * 60 + parts.second + fraction;
    if (interval <= 0)
        return; // no interval, no size: the entry stays as it is
    // Thousands of readings, rounded up by one. For example, 1 day is 86400 s; with 4 channels at
    // 10 s, 86400 × 4 / 10000 = 34.56, so the size is 35.
    const double size = std::trunc(double(duration) * MarlotModel->UsedChans / (interval * 1000)) + 1;
    // Capped at the largest int before conversion.
    CSpinEditMemSize->setValue(int(std::min(size, double(std::numeric_limits<int>::max()))));
    // The size is still entered; the warning appears only when the total memory is known and
    // smaller.
    if (MarlotModel->TotalMemory != 0 && size > MarlotModel->TotalMemory / 1000)
        MsgBox->Show(text(TextCalculatedSizeTooBig), MsgBoxStyle::MB_ICONWARNING);
}

// ---- Leaving ----

void TFormMlSettings::ButtonCancelClick() { reject(); }

void TFormMlSettings::ButtonHelpClick()
{
    // Help topics for the first four tabs; the special tab opens none.
    static const int topics[] = {4210, 3940, 4110, 3910};
    const int tab = PageMarlot->currentIndex();
    if (tab >= TabTimeDateIndex && tab <= TabAdvancedIndex)
        showApplicationHelp(topics[tab]);
}

// A click on the delay group forgets a pending Auto Set; the spin edits take the dialog's keys.
bool TFormMlSettings::eventFilter(QObject* watched, QEvent* event)
{
    // Returning false lets the press still reach the group.
    if (watched == GroupDelayGen && event->type() == QEvent::MouseButtonPress) {
        AutoSetChange();
        return false;
    }
    // Only spin boxes get the dialog's key handling; any other event goes to the base filter.
    auto* box = qobject_cast<QAbstractSpinBox*>(watched);
    return (box && platform::ui::filterDialogSpinKey(box, event, ButtonOK, ButtonCancel))
           || QDialog::eventFilter(watched, event);
}
