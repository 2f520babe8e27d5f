/*
 * A dialog that edits a selection of channels, FirstIndex to LastIndex, on WorkingCopy, a copy of
 * the logger model's channel table. CopyFromModel fills the copy and hands its address to the
 * model. OpenForSelection and ShowSelection then set every control from the selected records,
 * showing a disagreement as a grayed check box or a blank combo. Each handler writes the user's
 * change into every selected record and sets Changed or AlarmChanged. OK copies the meter groups
 * into the model and sends the setup. The Updating flag silences the handlers while the code sets
 * controls itself. ToggleLog and PasteChannel change and send the copy without showing the dialog.
 */
#include "TFormChannelEdit.h"
#include "UnitsText.h"

#include "TChannelGrid.h"
#include "TFormChannels.h"
#include "TFormEUHelper.h"
#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/ReadingConversions.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "platform/ui/Application.h"
#include "platform/ui/ChangeHandlers.h"
#include "platform/ui/ClickHandler.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/GrayedCheckBox.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/ModalInFront.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/TabPage.h"
#include "platform/ui/TextRoom.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cstring>
#include <limits>

TFormChannelEdit* FormChannelEdit = nullptr;

using platform::ui::GrayedCheckBox;
using platform::ui::setHelpContext;

namespace {

const QString PositionsPrefix = QStringLiteral("EditForm");
// This is both the units box's maximum length and the most bytes stored into EUUnits.
constexpr int UnitsShown = 6;
// The groups are A to J, and a combo index equals the stored MeterGroup value.
constexpr int MeterGroupCount = 10;
// For this range type with "%" units, the range list shows a fixed current-loop text in place of
// the span.
constexpr uint8_t CurrentLoopType = 20;
constexpr int TextLogPeriodPage = 56, TextAlarmPage = 896, TextIllegalEURange = 55;
constexpr int HelpRangePage = 490, HelpAlarmPage = 370;

// False while no metering form exists.
bool metersGrouped() { return FormMetering && FormMetering->MetersGrouped; }

// A range keeps its decimals in one byte.
bool rangeHoldsDecimals(int decimals) { return decimals >= 0 && decimals <= readings::MaxDecimals; }

// The box has no validator; its text is parsed by the change and exit handlers.
QLineEdit* numberBox(QWidget* parent, int helpContext)
{
    auto* box = new QLineEdit(parent);
    setHelpContext(box, helpContext);
    return box;
}

// Uses a 24-hour display with seconds.
QTimeEdit* timePicker(QWidget* parent)
{
    auto* picker = new QTimeEdit(parent);
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return picker;
}

} // namespace

TFormChannelEdit::TFormChannelEdit(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(langText(471));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint);
    setHelpContext(this, 3850);
    createControls();
    connectHandlers();
    resize(332, 303);
    // Restored after the default size is set. The destructor stores only the place.
    ReadFormPositions(this, PositionsPrefix);
}

TFormChannelEdit::~TFormChannelEdit()
{
    WriteFormPositions(this, PositionsPrefix, StoredPlace::PlaceOnly);
}

void TFormChannelEdit::createControls()
{
    EditChannel = new QLineEdit(QStringLiteral("1"), this);
    // Seven characters fit the widest range text OpenForSelection writes, "99 - 99".
    EditChannel->setMaxLength(7);
    setHelpContext(EditChannel, 500);
    UpDownChannel = new QSpinBox(this);
    // OpenForSelection lowers the maximum to the model's channel count.
    UpDownChannel->setRange(1, 99);
    UpDownChannel->setButtonSymbols(QAbstractSpinBox::UpDownArrows);

    PageChannelEdit = new QTabWidget(this);
    setHelpContext(PageChannelEdit, 3880);
    TabSheetRange = createRangePage();
    TabSheetAlarm = createAlarmPage();
    platform::ui::addTabPage(PageChannelEdit, TabSheetRange, langText(959));
    platform::ui::addTabPage(PageChannelEdit, TabSheetAlarm, langText(TextAlarmPage));

    ButtonOK = new QPushButton(langText(954), this);
    ButtonOK->setDefault(true);
    setHelpContext(ButtonOK, 1190);
    ButtonCancel = new QPushButton(langText(902), this);
    setHelpContext(ButtonCancel, 1160);
    ButtonHelp = new QPushButton(langText(925), this);
    setHelpContext(ButtonHelp, 1180);

    auto* channelRow = new QHBoxLayout;
    channelRow->addStretch();
    channelRow->addWidget(EditChannel);
    channelRow->addWidget(UpDownChannel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ButtonOK, ButtonCancel, ButtonHelp})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(channelRow);
    layout->addWidget(PageChannelEdit);
    layout->addLayout(buttons);
}

QWidget* TFormChannelEdit::createRangePage()
{
    auto* page = new QWidget;
    setHelpContext(page, 3890);
    LabelRangeChannel = new QLabel(langText(904), page);
    CheckLog = new GrayedCheckBox(langText(478), page);
    setHelpContext(CheckLog, 560);
    LabelHWRange = new QLabel(langText(477), page);
    ComboHWRange = new QComboBox(page);
    ComboHWRange->setMaxVisibleItems(11);
    setHelpContext(ComboHWRange, 590);
    CheckEURange = new GrayedCheckBox(langText(922), page);
    setHelpContext(CheckEURange, 520);
    LabelMeterGroup = new QLabel(langText(945) + QLatin1Char(':'), page);
    ComboBoxMeterGroup = new QComboBox(page);
    // Item n is the letter 'A' plus n.
    for (int group = 0; group < MeterGroupCount; ++group)
        ComboBoxMeterGroup->addItem(QString(QChar('A' + group)));

    PanelEU = new QWidget(page);
    setHelpContext(PanelEU, 3870);
    LabelMax = new QLabel(langText(940), PanelEU);
    EditMax = numberBox(PanelEU, 570);
    LabelMin = new QLabel(langText(947), PanelEU);
    EditMin = numberBox(PanelEU, 570);
    // The widest value either box takes: the lowest minimum, sign included.
    for (QLineEdit* box : {EditMax, EditMin})
        platform::ui::fitBoxTo(box, QString::number(std::numeric_limits<int16_t>::min()));
    LabelUnits = new QLabel(langText(971), PanelEU);
    EditUnits = numberBox(PanelEU, 530);
    EditUnits->setMaxLength(UnitsShown);
    // Gives the box mouse-click handling through eventFilter.
    EditUnits->installEventFilter(this);
    LabelDP = new QLabel(langText(914), PanelEU);
    EditDP = numberBox(PanelEU, 510);
    // Starts at "0" so the decimals box is never first met empty.
    EditDP->setText(QStringLiteral("0"));
    UpDownDP = new QSpinBox(PanelEU);
    UpDownDP->setRange(0, 4);
    LabelSample = new QLabel(langText(479), PanelEU);
    EditSample = numberBox(PanelEU, 600);
    // Shows a rendered example of the EU range and cannot take focus.
    EditSample->setReadOnly(true);
    EditSample->setFocusPolicy(Qt::NoFocus);
    ButtonEUHelper = new QPushButton(langText(476), PanelEU);
    setHelpContext(ButtonEUHelper, 540);

    auto* eu = new QGridLayout(PanelEU);
    eu->addWidget(LabelMax, 0, 0);
    eu->addWidget(EditMax, 0, 1);
    eu->addWidget(LabelUnits, 0, 2);
    eu->addWidget(EditUnits, 0, 3, 1, 2);
    eu->addWidget(LabelMin, 1, 0);
    eu->addWidget(EditMin, 1, 1);
    eu->addWidget(LabelDP, 1, 2);
    eu->addWidget(EditDP, 1, 3);
    eu->addWidget(UpDownDP, 1, 4);
    eu->addWidget(LabelSample, 2, 0);
    eu->addWidget(EditSample, 2, 1, 1, 4);
    eu->addWidget(ButtonEUHelper, 3, 3, 1, 2);

    auto* layout = new QGridLayout(page);
    layout->addWidget(LabelRangeChannel, 0, 0);
    layout->addWidget(CheckLog, 1, 0);
    layout->addWidget(LabelMeterGroup, 1, 1, Qt::AlignRight);
    layout->addWidget(ComboBoxMeterGroup, 1, 2);
    layout->addWidget(LabelHWRange, 2, 0);
    layout->addWidget(ComboHWRange, 3, 0, 1, 3);
    layout->addWidget(CheckEURange, 4, 0);
    layout->addWidget(PanelEU, 5, 0, 1, 3);
    layout->setRowStretch(6, 1);
    return page;
}

QWidget* TFormChannelEdit::createAlarmPage()
{
    auto* page = new QWidget;
    setHelpContext(page, 3890);
    LabelAlarmChannel = new QLabel(langText(904), page);
    LabelAlarmType = new QLabel(langText(470), page);
    ComboBoxAlarmType = new QComboBox(page);
    setHelpContext(ComboBoxAlarmType, 450);
    // The item index is the model's AlarmType; ShowSelection selects the item by that value.
    ComboBoxAlarmType->addItems({langText(951), QStringLiteral("Holmby - ") + langText(481),
                                 QStringLiteral("Corvane - ") + langText(480), QStringLiteral("Corvane - ") + langText(482),
                                 QStringLiteral("Wexmoor Log Period")});

    PanelHeadings = new QWidget(page);
    LabelTable = new QLabel(langText(469), PanelHeadings);
    LabelStart = new QLabel(langText(964), PanelHeadings);
    LabelStop = new QLabel(langText(965), PanelHeadings);
    auto* headings = new QHBoxLayout(PanelHeadings);
    headings->setContentsMargins(0, 0, 0, 0);
    headings->addWidget(LabelTable, 2);
    headings->addWidget(LabelStart, 1);
    headings->addWidget(LabelStop, 1);

    PanelAlarm = new QWidget(page);
    setHelpContext(PanelAlarm, 3870);
    CheckHigh = new GrayedCheckBox(langText(474), PanelAlarm);
    setHelpContext(CheckHigh, 390);
    EditHiStart = numberBox(PanelAlarm, 400);
    EditHiStop = numberBox(PanelAlarm, 410);
    CheckLow = new GrayedCheckBox(langText(475), PanelAlarm);
    setHelpContext(CheckLow, 420);
    EditLoStart = numberBox(PanelAlarm, 430);
    EditLoStop = numberBox(PanelAlarm, 440);
    CheckDelay = new GrayedCheckBox(langText(473), PanelAlarm);
    setHelpContext(CheckDelay, 380);
    DateTimePickerDelay = timePicker(PanelAlarm);
    setHelpContext(DateTimePickerDelay, 380);
    LabelAlarmUnits = new QLabel(langText(970), PanelAlarm);
    LabelAlarmUnits->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* alarm = new QGridLayout(PanelAlarm);
    alarm->addWidget(CheckHigh, 0, 0);
    alarm->addWidget(EditHiStart, 0, 1);
    alarm->addWidget(EditHiStop, 0, 2);
    alarm->addWidget(CheckLow, 1, 0);
    alarm->addWidget(EditLoStart, 1, 1);
    alarm->addWidget(EditLoStop, 1, 2);
    alarm->addWidget(CheckDelay, 2, 0);
    alarm->addWidget(DateTimePickerDelay, 2, 1);
    alarm->addWidget(LabelAlarmUnits, 3, 2);

    // Shown in place of the alarm panel for loggers with a log period per channel.
    PanelLogPeriod = new QWidget(page);
    LabelLogPeriod = new QLabel(QStringLiteral("Log Period:"), PanelLogPeriod);
    DateTimePickerLogPeriod = timePicker(PanelLogPeriod);
    auto* logPeriod = new QHBoxLayout(PanelLogPeriod);
    logPeriod->addWidget(LabelLogPeriod);
    logPeriod->addWidget(DateTimePickerLogPeriod);
    // Stays hidden until OpenForSelection finds log periods in use.
    PanelLogPeriod->hide();

    auto* layout = new QGridLayout(page);
    layout->addWidget(LabelAlarmChannel, 0, 0);
    layout->addWidget(LabelAlarmType, 1, 0);
    layout->addWidget(ComboBoxAlarmType, 1, 1);
    layout->addWidget(PanelHeadings, 2, 0, 1, 2);
    layout->addWidget(PanelAlarm, 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
    return page;
}

void TFormChannelEdit::connectHandlers()
{
    using namespace platform::ui;
    onChange(EditChannel, this, &TFormChannelEdit::EditChannelChange);
    // The arrows only rewrite the text, so every channel change goes through EditChannelChange.
    connect(UpDownChannel, &QSpinBox::valueChanged, this, [this](int channel) { EditChannel->setText(QString::number(channel)); });
    onClick(CheckLog, this, &TFormChannelEdit::CheckLogClick);
    onClick(CheckEURange, this, &TFormChannelEdit::CheckEURangeClick);
    onUserChoice(ComboHWRange, this, &TFormChannelEdit::ComboHWRangeChange);
    onUserChoice(ComboBoxMeterGroup, this, &TFormChannelEdit::ComboBoxMeterGroupChange);
    for (QLineEdit* box : {EditMax, EditMin}) {
        // Max and min both store the whole EU range when edited, and an emptied box becomes "0"
        // when focus leaves it.
        onChange(box, this, [this, box] { EditEUChange(box); });
        onExit(box, this, [this, box] { EditNumberExit(box); });
    }
    onChange(EditUnits, this, &TFormChannelEdit::EditUnitsChange);
    onChange(EditDP, this, &TFormChannelEdit::EditDPChange);
    onExit(EditDP, this, [this] { EditDPExit(); });
    // Like the channel arrows, the arrows rewrite the decimals text, which reaches StoreEURange
    // through EditDPChange.
    connect(UpDownDP, &QSpinBox::valueChanged, this, [this](int digits) { EditDP->setText(QString::number(digits)); });
    connect(ButtonEUHelper, &QPushButton::clicked, this, &TFormChannelEdit::ButtonEUHelperClick);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormChannelEdit::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormChannelEdit::ButtonCancelClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormChannelEdit::ButtonHelpClick);
    // EditDPExit can refuse to give up focus. Cancel and Help are listed here; OK is not.
    actsDespiteRefusedExits({ButtonCancel, ButtonHelp});
    connectAlarmHandlers();
}

bool TFormChannelEdit::eventFilter(QObject* watched, QEvent* event)
{
    // A click in the units box selects all of its text. The event is still passed on.
    if (watched == EditUnits && event->type() == QEvent::MouseButtonRelease)
        EditUnitsClick();
    return QDialog::eventFilter(watched, event);
}

// ---- working copy ----

void TFormChannelEdit::CopyFromModel()
{
    TMarlot& model = *MarlotModel;
    // Bounded by both the model's channel count and the copy's size.
    for (int index = 0; index < model.NoChannels && index < MaxChannels; ++index) {
        const channelmodel& m = model.Channels[index];
        channelmodel& c = WorkingCopy[size_t(index)];
        // The model's Range uses 0 for not logged, 1 for EU scaling and 2 or more for a hardware
        // range. For example, 0 gives Log 0 and UsingEU 0, 1 gives Log 1 and UsingEU 1, and 5
        // gives Log 1 with Range 5. A Range below 2 stores the channel's lowest hardware range
        // instead.
        c.Range = m.Range >= 2 ? m.Range : m.MinHdwRange;
        c.UsingEU = m.Range == 1;
        c.Log = m.Range != 0;
        c.EUHWRange = m.EUHWRange;
        c.EUType = m.EUType;
        c.EUDecimal = m.EUDecimal;
        c.EUSpan = m.EUSpan;
        c.EUMin = m.EUMin;
        c.EUMaxVal = m.EUMaxVal;
        std::memcpy(c.EUUnits, m.EUUnits, sizeof c.EUUnits);
        c.EURead = m.EURead;
        c.HighStart = m.HighStart;
        c.HighStop = m.HighStop;
        c.HighSet = m.HighSet;
        c.LowStart = m.LowStart;
        c.LowStop = m.LowStop;
        c.LowSet = m.LowSet;
        c.AlarmRead = m.AlarmRead;
        c.AlarmDelay = m.AlarmDelay;
        c.LogPeriod = m.LogPeriod;
        c.MeterGroup = m.MeterGroup;
        // Overwrites the levels of any direction whose set flag is clear with the model's unset
        // value.
        MarkUnsetLevels(index);
        c.AlarmChanged = 0;
        c.Changed = 0;
    }
    // A fresh copy can be sent unless it has no logged channel; an earlier edit's verdict no longer holds.
    NoChannelLogged = CountLogged(0, model.NoChannels - 1) == 0;
    // The model keeps this array's address rather than a copy of it.
    model.WorkingCopy = WorkingCopy.data();
}

int TFormChannelEdit::CountLogged(int first, int last) const
{
    int logged = 0;
    // The first index is clamped to 0 and the loop stops at MaxChannels. A last index below the
    // first gives 0; with no channels, last is -1.
    for (int index = std::max(first, 0); index <= last && index < MaxChannels; ++index)
        logged += WorkingCopy[size_t(index)].Log != 0;
    return logged;
}

void TFormChannelEdit::OpenForSelection()
{
    Updating = true;
    // Only a hidden dialog starts afresh from the model. Reopening while it is shown keeps edits
    // that have not been sent.
    if (isHidden()) {
        PageChannelEdit->setCurrentWidget(TabSheetRange);
        platform::ui::bringForward(*this);
        CopyFromModel();
        // Never below 1, so the spin box keeps a valid range even for a one-channel model.
        UpDownChannel->setMaximum(std::max(MarlotModel->NoChannels - 1, 1));
    }
    LabelMeterGroup->setVisible(metersGrouped());
    ComboBoxMeterGroup->setVisible(metersGrouped());
    const bool several = FirstIndex != LastIndex;
    // For channels 3 to 7 this shows "3 - 7".
    EditChannel->setText(several ? QStringLiteral("%1 - %2").arg(FirstChannel).arg(LastChannel) : QString::number(FirstChannel));
    {
        // Blocked because valueChanged would rewrite the text as a single channel and collapse the
        // selection.
        const QSignalBlocker blocker(UpDownChannel);
        UpDownChannel->setValue(FirstChannel);
    }
    // A third, mixed state is allowed only when more than one channel is selected.
    setGrayedAllowed(several);

    const TMarlot& model = *MarlotModel;
    ComboBoxAlarmType->setEnabled(!model.AlarmsAvailable);
    if (model.AlarmsAvailable) {
        // Alarm type 6 turns the alarm page into a log-period page: the tab is renamed, the alarm
        // panel is disabled and the log-period panel is raised over it at a fixed place.
        const bool logPeriods = model.AlarmType == 6;
        PageChannelEdit->setTabText(PageChannelEdit->indexOf(TabSheetAlarm), langText(logPeriods ? TextLogPeriodPage : TextAlarmPage));
        PanelAlarm->setEnabled(!logPeriods);
        PanelLogPeriod->setVisible(logPeriods);
        if (logPeriods) {
            PanelLogPeriod->setGeometry(8, 32, 273, 185);
            PanelLogPeriod->raise();
        }
    }
    // ShowSelection clears Updating when it finishes, so the handlers are live again afterwards.
    ShowSelection();
}

void TFormChannelEdit::setGrayedAllowed(bool allowed)
{
    for (GrayedCheckBox* box : {CheckLog, CheckEURange, CheckHigh, CheckLow, CheckDelay})
        box->setAllowGrayed(allowed);
}

void TFormChannelEdit::showSelectionFlag(GrayedCheckBox* box, uint8_t channelmodel::*flag)
{
    // The first record sets the state. Any record that disagrees turns it grayed; for example, Log
    // values 1, 1, 0 give PartiallyChecked.
    const bool first = WorkingCopy[size_t(FirstIndex)].*flag != 0;
    Qt::CheckState state = first ? Qt::Checked : Qt::Unchecked;
    for (int index = FirstIndex + 1; index <= LastIndex; ++index) {
        if ((WorkingCopy[size_t(index)].*flag != 0) != first) {
            state = Qt::PartiallyChecked;
            break;
        }
    }
    box->showState(state);
    // Once not mixed, a click can only toggle between checked and unchecked.
    if (!box->isGrayed())
        box->setAllowGrayed(false);
}

bool TFormChannelEdit::selectionOnOneRange() const
{
    // Compares neighbouring pairs: EU records on EUHWRange, the others on Range. A one-channel
    // selection is always on one range.
    for (int index = FirstIndex; index < LastIndex; ++index) {
        const channelmodel& a = WorkingCopy[size_t(index)];
        const channelmodel& b = WorkingCopy[size_t(index + 1)];
        if (a.UsingEU != b.UsingEU)
            return false;
        if (a.UsingEU ? a.EUHWRange != b.EUHWRange : a.Range != b.Range)
            return false;
    }
    return true;
}

void TFormChannelEdit::ShowSelection()
{
    Updating = true;
    showSelectionFlag(CheckLog, &channelmodel::Log);
    if (metersGrouped()) {
        // Mixed groups give -1, which leaves the combo with no current item.
        int group = WorkingCopy[size_t(FirstIndex)].MeterGroup;
        for (int index = FirstIndex + 1; index <= LastIndex; ++index)
            if (WorkingCopy[size_t(index)].MeterGroup != group)
                group = -1;
        ComboBoxMeterGroup->setCurrentIndex(group);
    }
    showSelectionFlag(CheckEURange, &channelmodel::UsingEU);
    // Only a fully logged selection gets a range list and alarms. A mixed or unlogged one has its
    // range, EU and alarm controls disabled.
    if (CheckLog->checkState() == Qt::Checked) {
        FillRangeList();
        const bool oneRange = selectionOnOneRange();
        // The alarm type is shown only when all records share a range.
        if (oneRange)
            ComboBoxAlarmType->setCurrentIndex(MarlotModel->AlarmType);
        ShowAlarmSelection(oneRange);
    } else {
        DisableChannelControls();
        DisableAlarms();
    }
    if (CheckEURange->checkState() == Qt::Checked)
        ShowEUPanel();
    else
        ShowRangePanel();
    // OK needs a valid EU range and at least one logged channel in the whole table.
    ButtonOK->setEnabled(!EURangeInvalid && !NoChannelLogged);
    Updating = false;
}

void TFormChannelEdit::ToggleLog(bool allLogged)
{
    // Starts from a fresh copy, so unsent edits in the dialog are dropped.
    CopyFromModel();
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        channelmodel& c = WorkingCopy[size_t(index)];
        // With some channel unlogged, the unlogged ones are logged on their lowest hardware range
        // without EU. With all logged, they are all unlogged and lose their alarms.
        if (!allLogged && !c.Log) {
            c.Range = MarlotModel->Channels[index].MinHdwRange;
            c.UsingEU = 0;
            c.Log = 1;
            c.Changed = 1;
        } else if (allLogged && c.Log) {
            c.Log = 0;
            c.Changed = 1;
            ResetAlarms(index);
        }
    }
    MarlotModel->SendChannelSetup();
}

void TFormChannelEdit::PasteChannel()
{
    CopyFromModel();
    FormChannels->ChannelsCurrent = false;
    FormChannels->UpdateCommands();
    const channelmodel& copied = CopiedChannel;
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        channelmodel& c = WorkingCopy[size_t(index)];
        // The copied record uses the model's Range encoding, where 1 means EU scaling. EU fields
        // are pasted then; otherwise only the range is.
        if (copied.Range == 1) {
            c.UsingEU = 1;
            c.EUHWRange = copied.EUHWRange;
            c.EUType = copied.EUType;
            c.EUDecimal = copied.EUDecimal;
            c.EUSpan = copied.EUSpan;
            c.EUMin = copied.EUMin;
            c.EUMaxVal = copied.EUMaxVal;
            std::memcpy(c.EUUnits, copied.EUUnits, sizeof c.EUUnits);
            c.EURead = copied.EURead;
        } else {
            c.UsingEU = 0;
            c.Range = copied.Range;
        }
        c.Changed = 1;
        c.Log = 1;
        c.HighStart = copied.HighStart;
        c.HighStop = copied.HighStop;
        c.HighSet = copied.HighSet;
        c.LowStart = copied.LowStart;
        c.LowStop = copied.LowStop;
        c.LowSet = copied.LowSet;
        c.AlarmRead = copied.AlarmRead;
        c.AlarmDelay = copied.AlarmDelay;
        c.AlarmChanged = 1;
    }
    MarlotModel->SendChannelSetup();
}

// ---- Range page ----

QString TFormChannelEdit::alarmUnitsOf(const channelmodel& record) const
{
    if (record.UsingEU)
        return UnitsText(record.EUUnits);
    // The modulo keeps any stored Range inside the range table.
    const RangeInfoStruct& range = MarlotModel->Ranges[record.Range % RangeCount];
    return UnitsText(range.Units);
}

void TFormChannelEdit::FillRangeList()
{
    const TMarlot& model = *MarlotModel;
    ComboHWRange->setEnabled(true);
    ComboHWRange->clear();
    CheckEURange->setEnabled(true);
    LabelMeterGroup->setEnabled(true);
    ComboBoxMeterGroup->setEnabled(true);
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        // EU is offered only if every selected channel allows it.
        if (!model.Channels[index].EUAllowed) {
            CheckEURange->setEnabled(false);
            break;
        }
    }
    // Item i is hardware range SelMinHdwRange + i; for example, with a minimum of 3, item 2 is
    // range 5. The EU and range panels and ComboHWRangeChange all rely on this mapping.
    for (int r = SelMinHdwRange; r <= SelMaxHdwRange && r < RangeCount; ++r) {
        const RangeInfoStruct& range = model.Ranges[size_t(r)];
        const QString units = UnitsText(range.Units);
        QString item = model.RangeTypeName(range.Type);
        if (range.Type == CurrentLoopType && units == QLatin1String("%"))
            item += QStringLiteral(" 4 to 20 mA (0.00 to 100.00 %)");
        else
            item += QLatin1Char(' ') + model.RangeSpanText(range) + QLatin1Char(' ') + units;
        ComboHWRange->addItem(item);
    }
    LabelAlarmUnits->setText(alarmUnitsOf(WorkingCopy[size_t(FirstIndex)]));
}

void TFormChannelEdit::DisableChannelControls()
{
    ComboHWRange->clear();
    ComboHWRange->setEnabled(false);
    CheckEURange->setChecked(false);
    CheckEURange->setEnabled(false);
    for (QWidget* control : std::initializer_list<QWidget*>{CheckHigh, CheckLow, CheckDelay, LabelStart, LabelStop,
                                                             LabelMeterGroup, ComboBoxMeterGroup})
        control->setEnabled(false);
    // These calls also clear the set flags and mark alarms changed in every selected record, so
    // the records change, not just the display.
    DisableHighStart();
    DisableHighStop();
    DisableLowStart();
    DisableLowStop();
    LabelAlarmUnits->clear();
}

void TFormChannelEdit::ShowEUPanel()
{
    const uint8_t firstRange = WorkingCopy[size_t(FirstIndex)].EUHWRange;
    const bool inside = firstRange >= SelMinHdwRange;
    // With a minimum of 3, a first EUHWRange of 5 selects item 2. A first range of 1 lies below
    // the list, so item 0 is shown.
    ComboHWRange->setCurrentIndex(inside ? firstRange - SelMinHdwRange : 0);
    // Every selected record, the first included, takes the range the list shows, so what is sent is what is shown.
    for (int index = inside ? FirstIndex + 1 : FirstIndex; index <= LastIndex; ++index)
        WorkingCopy[size_t(index)].EUHWRange = inside ? firstRange : SelMinHdwRange;
    enableEUControls(true);
    ShowEURange();
}

void TFormChannelEdit::ShowRangePanel()
{
    auto item = [this](int index) {
        const int range = WorkingCopy[size_t(index)].Range;
        // A range below the list's minimum maps to the first item.
        return range < SelMinHdwRange ? 0 : range - SelMinHdwRange;
    };
    int shown = item(FirstIndex);
    for (int index = FirstIndex + 1; index <= LastIndex; ++index) {
        if (WorkingCopy[size_t(index)].Range - SelMinHdwRange != shown) {
            shown = -1;
            break;
        }
    }
    // -1 leaves the combo blank when the records disagree.
    ComboHWRange->setCurrentIndex(shown);
    enableEUControls(false);
    // Range mode has no EU limits to break, so OK and channel switching cannot stay blocked.
    EURangeInvalid = false;
    UpDownChannel->setEnabled(true);
    EditChannel->setEnabled(true);
    ClearEUEdits();
}

void TFormChannelEdit::enableEUControls(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{LabelMax, EditMax, LabelMin, EditMin, LabelUnits, EditUnits,
                                                             LabelDP, EditDP, UpDownDP, LabelSample, EditSample,
                                                             ButtonEUHelper})
        control->setEnabled(enabled);
}

void TFormChannelEdit::ClearEUEdits()
{
    for (QLineEdit* box : {EditMax, EditMin, EditUnits, EditDP, EditSample})
        box->clear();
}

void TFormChannelEdit::setEUUnits(channelmodel& record, const QString& units) const
{
    // Non-Latin-1 characters become '?' in toLatin1. The field is zero-filled first, so "mV"
    // leaves every byte after 'V' zero.
    const QByteArray bytes = units.left(UnitsShown).toLatin1();
    std::memset(record.EUUnits, 0, sizeof record.EUUnits);
    std::memcpy(record.EUUnits, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), UnitsShown)));
}

void TFormChannelEdit::ShowEURange()
{
    const channelmodel& first = WorkingCopy[size_t(FirstIndex)];
    // The maximum is derived, not stored: an EUMin of -10 with an EUSpan of 110 shows 100.
    EditMax->setText(QString::number(int(first.EUMin) + int(first.EUSpan)));
    EditMin->setText(QString::number(first.EUMin));
    EditUnits->setText(UnitsText(first.EUUnits));
    EditDP->setText(QString::number(first.EUDecimal));
    {
        // Blocked so the arrows do not write the decimals text back and start a store.
        const QSignalBlocker blocker(UpDownDP);
        UpDownDP->setValue(first.EUDecimal);
    }
    ValidateEURange();
    ShowEUSample();
    Updating = true;
    const int minimum = EditMin->text().toInt();
    const int maximum = EditMax->text().toInt();
    const QString units = EditUnits->text();
    const int decimals = EditDP->text().toInt();
    // The first record's values, read back from the boxes, are written into every selected record,
    // so the whole selection shares one EU range. Text that does not parse is stored as 0.
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        channelmodel& c = WorkingCopy[size_t(index)];
        c.EUMin = int16_t(minimum);
        c.EUSpan = uint16_t(maximum - c.EUMin);
        setEUUnits(c, units);
        c.EUDecimal = uint8_t(decimals);
        c.Changed = 1;
    }
    EURangeEdited();
}

void TFormChannelEdit::ValidateEURange()
{
    bool minimumRead = false, maximumRead = false;
    const int minimum = EditMin->text().toInt(&minimumRead);
    const int maximum = EditMax->text().toInt(&maximumRead);
    // The minimum is stored in 16 signed bits: one below their range would be cut.
    const int highest = minimum == 0 ? 65000 : 32767;
    // For example, min 0 with max 65000 is valid; min -5 with max 40000 is not; min 10 with max 10
    // is not.
    EURangeInvalid = !minimumRead || !maximumRead || minimum < INT16_MIN || maximum > highest || minimum >= maximum;
}

void TFormChannelEdit::ShowEUSample()
{
    if (EURangeInvalid) {
        // Also blocks switching channels below, so a channel cannot be left with an invalid EU
        // range.
        EditSample->setText(langText(TextIllegalEURange));
    } else {
        const channelmodel& first = WorkingCopy[size_t(FirstIndex)];
        EditSample->setText(MarlotModel->EURangeSpanText(first.EUDecimal, first.EUSpan, first.EUMin) + QLatin1Char(' ')
                            + UnitsText(first.EUUnits));
    }
    UpDownChannel->setEnabled(!EURangeInvalid);
    EditChannel->setEnabled(!EURangeInvalid);
}

bool TFormChannelEdit::wholeNumber(const QLineEdit* box, int& number) const
{
    bool read = false;
    // On failure the number is 0 and the message is shown before false is returned.
    number = box->text().toInt(&read);
    if (!read)
        platform::ui::Application::showException(QStringLiteral("'%1' is not a valid integer value").arg(box->text()));
    return read;
}

void TFormChannelEdit::StoreEURange()
{
    // A box that holds no whole number stops the store where it is met, as the conversion error would.
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        channelmodel& c = WorkingCopy[size_t(index)];
        // Changed is set before parsing, so a record whose store is cut short is still marked
        // changed. Records stored before the failure keep their new values, and EURangeEdited is
        // skipped.
        c.Changed = 1;
        int minimum = 0, maximum = 0, decimals = 0;
        if (!wholeNumber(EditMin, minimum))
            return;
        c.EUMin = int16_t(minimum);
        if (!wholeNumber(EditMax, maximum))
            return;
        // The span is max minus min, kept in 16 unsigned bits: min -100 with max 200 gives 300.
        c.EUSpan = uint16_t(maximum - c.EUMin);
        if (!wholeNumber(EditDP, decimals) || !rangeHoldsDecimals(decimals))
            return; // more decimals than a range holds are refused when the box is left
        c.EUDecimal = uint8_t(decimals);
        setEUUnits(c, EditUnits->text());
        // The alarm levels belong to the old scaling, so they are cleared.
        ResetAlarms(index);
    }
    EURangeEdited();
}

void TFormChannelEdit::EURangeEdited()
{
    ValidateEURange();
    ShowEUSample();
    // Only the EU range's validity counts here, not whether any channel is logged.
    ButtonOK->setEnabled(!EURangeInvalid);
    const channelmodel& first = WorkingCopy[size_t(FirstIndex)];
    LabelAlarmUnits->setText(UnitsText(first.EUUnits));
}

// ---- Alarm page ----

void TFormChannelEdit::MarkUnsetLevels(int index)
{
    channelmodel& c = WorkingCopy[size_t(index)];
    const int32_t unset = MarlotModel->AlarmUnsetValue();
    if (!c.HighSet)
        c.HighStart = c.HighStop = unset;
    if (!c.LowSet)
        c.LowStart = c.LowStop = unset;
}

void TFormChannelEdit::ResetAlarms(int index)
{
    // Restores the caller's Updating value on return, so clearing the boxes below fires no
    // handler.
    const QScopedValueRollback<bool> updating(Updating, true);
    channelmodel& c = WorkingCopy[size_t(index)];
    const int32_t unset = MarlotModel->AlarmUnsetValue();
    c.HighStart = c.HighStop = c.LowStart = c.LowStop = unset;
    c.HighSet = c.LowSet = 0;
    c.AlarmDelay = 0;
    // These controls are shared by all records, so each call clears them again.
    for (QLineEdit* box : {EditHiStart, EditHiStop, EditLoStart, EditLoStop})
        box->clear();
    for (QTimeEdit* picker : {DateTimePickerDelay, DateTimePickerLogPeriod})
        picker->setTime(QTime(0, 0));
    for (GrayedCheckBox* box : {CheckHigh, CheckLow, CheckDelay})
        box->setChecked(false);
    c.AlarmChanged = 1;
}

void TFormChannelEdit::DisableAlarms()
{
    // Touches only the controls; the records keep their alarms.
    for (GrayedCheckBox* box : {CheckHigh, CheckLow, CheckDelay}) {
        box->setChecked(false);
        box->setEnabled(false);
    }
    for (QLineEdit* box : {EditHiStart, EditHiStop, EditLoStart, EditLoStop}) {
        box->clear();
        box->setEnabled(false);
    }
    LabelStart->setEnabled(false);
    LabelStop->setEnabled(false);
    for (QTimeEdit* picker : {DateTimePickerDelay, DateTimePickerLogPeriod}) {
        picker->setTime(QTime(0, 0));
        picker->setEnabled(false);
    }
}

void TFormChannelEdit::disableLevel(QLineEdit* box, int32_t channelmodel::*level, uint8_t channelmodel::*setFlag)
{
    // The box is emptied only when the first record's level is unset; otherwise its number stays
    // visible but disabled.
    if (WorkingCopy[size_t(FirstIndex)].*level == MarlotModel->AlarmUnsetValue())
        box->clear();
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        channelmodel& c = WorkingCopy[size_t(index)];
        c.AlarmChanged = 1;
        // Start and stop share one set flag, so disabling either one unsets both levels of that
        // direction.
        c.*setFlag = 0;
    }
    box->setEnabled(false);
}

void TFormChannelEdit::DisableHighStart() { disableLevel(EditHiStart, &channelmodel::HighStart, &channelmodel::HighSet); }
void TFormChannelEdit::DisableHighStop() { disableLevel(EditHiStop, &channelmodel::HighStop, &channelmodel::HighSet); }
void TFormChannelEdit::DisableLowStart() { disableLevel(EditLoStart, &channelmodel::LowStart, &channelmodel::LowSet); }
void TFormChannelEdit::DisableLowStop() { disableLevel(EditLoStop, &channelmodel::LowStop, &channelmodel::LowSet); }

// ---- handlers ----

void TFormChannelEdit::EditChannelChange()
{
    if (Updating)
        return;
    Updating = true;
    bool read = false;
    FirstChannel = EditChannel->text().toInt(&read);
    // Anything that is not one whole number selects channel 1. Editing "3 - 7" into "3 - 8", for
    // example, lands on channel 1.
    if (!read)
        FirstChannel = 1;
    if (FirstIndex != LastIndex)
        EditChannel->setText(QString::number(FirstChannel));
    setGrayedAllowed(false);
    // Kept between 1 and the channel grid's row count minus one; for example, 17 rows allow
    // channels 1 to 16.
    FirstChannel = std::clamp(FirstChannel, 1, std::max(FormChannels->GridChannels->RowCount() - 1, 1));
    LastChannel = FirstChannel;
    FirstIndex = LastIndex = FirstChannel - 1;
    const channelmodel& channel = MarlotModel->Channels[FirstIndex];
    // The range list bounds come from the model's channel, not from the copy.
    SelMinHdwRange = channel.MinHdwRange;
    SelMaxHdwRange = channel.MaxHdwRange;
    FormChannels->GridChannels->SelectRows(FirstChannel, FirstChannel);
    ShowSelection();
}

void TFormChannelEdit::CheckLogClick()
{
    if (Updating)
        return;
    // After a user click the box is no longer mixed.
    CheckLog->setAllowGrayed(false);
    const bool logged = CheckLog->checkState() == Qt::Checked;
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        channelmodel& c = WorkingCopy[size_t(index)];
        c.Changed = 1;
        c.Log = logged;
        if (!logged)
            ResetAlarms(index);
    }
    // Recounted over every channel, not just the selection, because OK depends on the whole table.
    NoChannelLogged = CountLogged(0, MarlotModel->NoChannels - 1) == 0;
    ShowSelection();
}

void TFormChannelEdit::ComboBoxMeterGroupChange()
{
    if (Updating)
        return;
    for (int index = FirstIndex; index <= LastIndex; ++index)
        WorkingCopy[size_t(index)].MeterGroup = ComboBoxMeterGroup->currentIndex();
}

void TFormChannelEdit::ComboHWRangeChange()
{
    if (Updating)
        return;
    // With a minimum of 3, item 2 becomes range 5.
    const auto range = uint8_t(SelMinHdwRange + ComboHWRange->currentIndex());
    const bool eu = CheckEURange->checkState() == Qt::Checked;
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        channelmodel& c = WorkingCopy[size_t(index)];
        c.Changed = 1;
        ResetAlarms(index);
        // In EU mode only the hardware range under the scaling changes. Otherwise the plain range
        // is set and EU scaling is dropped.
        if (eu) {
            c.EUHWRange = range;
        } else {
            c.Range = range;
            c.UsingEU = 0;
        }
    }
    ShowSelection();
}

void TFormChannelEdit::CheckEURangeClick()
{
    if (Updating)
        return;
    const bool eu = CheckEURange->checkState() == Qt::Checked;
    // Unticking EU undoes the blocking an invalid EU range may have left on OK and on channel
    // switching.
    if (!eu) {
        ButtonOK->setEnabled(true);
        UpDownChannel->setEnabled(true);
        EditChannel->setEnabled(true);
    }
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        channelmodel& c = WorkingCopy[size_t(index)];
        c.Changed = 1;
        c.UsingEU = eu;
        ResetAlarms(index);
    }
    ShowSelection();
}

void TFormChannelEdit::EditEUChange(QLineEdit* box)
{
    // An empty box or a lone minus sign is skipped, so typing a negative number does not raise a
    // parse error halfway.
    if (Updating || box->text().isEmpty() || box->text() == QLatin1String("-"))
        return;
    StoreEURange();
}

void TFormChannelEdit::EditUnitsChange()
{
    if (!Updating)
        StoreEURange();
}

void TFormChannelEdit::EditDPChange()
{
    if (!Updating && !EditDP->text().isEmpty())
        StoreEURange();
}

void TFormChannelEdit::EditUnitsClick()
{
    // The box takes at most UnitsShown characters, so this selects all of its text.
    EditUnits->setSelection(0, UnitsShown);
}

void TFormChannelEdit::EditNumberExit(QLineEdit* box)
{
    if (box->text().isEmpty())
        box->setText(QStringLiteral("0"));
}

bool TFormChannelEdit::EditDPExit()
{
    EditNumberExit(EditDP);
    bool read = false;
    const int decimals = EditDP->text().toInt(&read);
    // Text that is not a number passes here; wholeNumber reports it when the text changes.
    if (!read || rangeHoldsDecimals(decimals))
        return true;
    MsgBox->Show(QStringLiteral("The DP Position must be a whole number from 0 to %1").arg(readings::MaxDecimals),
                 MsgBoxStyle::MB_ICONINFORMATION);
    // Focus goes back to the box, and false tells the caller that leaving was refused.
    EditDP->setFocus();
    return false;
}

void TFormChannelEdit::ButtonEUHelperClick()
{
    platform::ui::execModal(*FormEUHelper);
}

// Refused while a transfer runs, before anything is taken from the dialog: it stays open with the user's entries
// for a later OK.
void TFormChannelEdit::ButtonOKClick()
{
    if (!FormComms->LoggerMayChange(LoggerChange::Readings))
        return;
    TMarlot& model = *MarlotModel;
    if (metersGrouped()) {
        // Only the meter groups are written into the model's table here. The rest stays in
        // WorkingCopy, whose address CopyFromModel gave the model.
        for (int index = 0; index < model.NoChannels - 1 && index < MaxChannels; ++index)
            model.Channels[index].MeterGroup = WorkingCopy[size_t(index)].MeterGroup;
    }
    FormChannels->ChannelsCurrent = false;
    FormChannels->UpdateCommands();
    FormChannels->FillGrid();
    // Hidden before sending, so the next OpenForSelection copies afresh from the model.
    hide();
    model.SendChannelSetup();
}

void TFormChannelEdit::ButtonCancelClick()
{
    hide();
    // Log follows the logger's state again now that the dialog is closed.
    FormChannels->UpdateCommands();
}

void TFormChannelEdit::reject()
{
    // Escape and the close button go through Cancel, so the channel form's commands are refreshed
    // there as well.
    ButtonCancelClick();
}

void TFormChannelEdit::ButtonHelpClick()
{
    // The help page follows the tab that is showing.
    showApplicationHelp(PageChannelEdit->currentWidget() == TabSheetRange ? HelpRangePage : HelpAlarmPage);
}
