/*
 * Lets the user choose which of the 40 parameters the current meter logs, and rename that meter.
 * The check boxes are spread over three tab pages, grouped by table. The meter is the one at
 * FormMultSetup->CurrentMeter, so that index must be set before Prepare runs and before the dialog
 * shows. Every box change is copied straight into the meter's selection so the total logging time
 * can be recomputed, which is why reject restores the copy Prepare took. OK sends a changed
 * selection to the logger and refreshes the setup grid and the energy meter window.
 */
#include "TFormMultChanSelect.h"

#include "TFormEnergyMeter.h"
#include "TFormMultSetup.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "platform/DayTime.h"
#include "platform/ui/IntervalTimer.h"
#include "platform/ui/TabPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

TFormMultChanSelect* FormMultChanSelect = nullptr;

namespace {

constexpr char PositionsPrefix[] = "MultChanForm";
// A selection that needs no more than this per scan counts as none, and the check also keeps the
// division in TotalLogTimeText from ever dividing by zero.
constexpr int NoParameterBytes = 3; // what a scan takes with no parameter selected
constexpr int DaysPerWeek = 7;

// Indexed by parameter number, the same number that indexes ParamBoxes and each meter's Selected;
// the ranges given to TableGroup cut this list into the four tables.
const std::array<const char*, ParameterCount> ParameterNames = {
    "kWh", "kVAh", "kvarh (Inductive)", "kvarh (Capacative)",
    "kW 3 - Phase", "kVA 3 - Phase", "kvar 3 - Phase", "PF 3 - Phase", "Frequency", "Phase 1 Volts",
    "Phase 1 Amps", "Phase 1 kW", "Phase 2 Volts", "Phase 2 Amps", "Phase 2 kW", "Phase 3 Volts", "Phase 3 Amps",
    "Phase 3 kW", "Phase 1 PF", "Phase 2 PF", "Phase 3 PF", "Phase 1 - Phase 2 Volts", "Phase 2 - Phase 3 Volts",
    "Phase 3 - Phase 1 Volts", "Neutral Current",
    "Phase 1 kVA", "Phase 2 kVA", "Phase 3 kVA", "Phase 1 kvar", "Phase 2 kvar", "Phase 3 kvar",
    "Peak Hold I1", "Peak Hold I2", "Peak Hold I3", "Peak Hold V1", "Peak Hold V2", "Peak Hold V3",
    "Peak kW Max Demand", "Max Demand Period", "kW Max Demand"};

// "1 week, " / "3 Weeks, ", and the same for days; nothing for none.
QString countText(long long count, const char* one, const char* many)
{
    if (count == 1)
        return QStringLiteral("1 ") + QLatin1String(one) + QStringLiteral(", ");
    if (count > 1)
        return QString::number(count) + u' ' + QLatin1String(many) + QStringLiteral(", ");
    return {};
}

// Reads the setup window's CurrentMeter on every call, so the dialog always works on whichever
// meter that window chose last.
MultStruct& currentMeter() { return EnergyLogger->Meters[size_t(FormMultSetup->CurrentMeter)]; }

} // namespace

TFormMultChanSelect::TFormMultChanSelect(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Parameter Selection"));
    PageControl = new QTabWidget(this);

    auto* accumulated = new QWidget(PageControl);
    auto* nameGroup = new QGroupBox(QStringLiteral("Name"), accumulated);
    EditMultName = new QLineEdit(nameGroup);
    auto* nameLayout = new QHBoxLayout(nameGroup);
    nameLayout->addWidget(new QLabel(QStringLiteral("Meter Name:"), nameGroup));
    nameLayout->addWidget(EditMultName);
    auto* accumulatedLayout = new QVBoxLayout(accumulated);
    accumulatedLayout->addWidget(nameGroup);
    // The ranges of the three pages (0-3, 4-24, 25-30 and 31-39) cover all 40 parameters, so every
    // entry of ParamBoxes is filled before Prepare reads it.
    accumulatedLayout->addWidget(TableGroup(QStringLiteral("Table 2 : Accumulated Energy Readings"), 0, 3));
    accumulatedLayout->addStretch();
    platform::ui::addTabPage(PageControl, accumulated, QStringLiteral("Accumulated"));

    auto* instantaneous = new QWidget(PageControl);
    auto* instantaneousLayout = new QVBoxLayout(instantaneous);
    instantaneousLayout->addWidget(TableGroup(QStringLiteral("Table 11 : Instantaneous Meter Values"), 4, 24));
    platform::ui::addTabPage(PageControl, instantaneous, QStringLiteral("Instantaneous"));

    auto* peak = new QWidget(PageControl);
    auto* peakLayout = new QVBoxLayout(peak);
    peakLayout->addWidget(TableGroup(QStringLiteral("Table 12 : Additional Instantaneous Values"), 25, 30));
    peakLayout->addWidget(TableGroup(QStringLiteral("Table 13 : Peak Values"), 31, 39));
    platform::ui::addTabPage(PageControl, peak, QStringLiteral("Additional / Peak"));

    LabelTotalLog = new QLabel(this);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Total logging time with current parameters:"), this));
    bottom->addWidget(LabelTotalLog, 1);
    bottom->addWidget(ButtonOK);
    bottom->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(bottom);

    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    ReadFormPositions(this, QLatin1String(PositionsPrefix));
}

TFormMultChanSelect::~TFormMultChanSelect() { WriteFormPositions(this, QLatin1String(PositionsPrefix)); }

QWidget* TFormMultChanSelect::TableGroup(const QString& title, int first, int last)
{
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    // Boxes fill two columns from top to bottom: for parameters 4 to 24, rows is 20/2+1 = 11, so 4
    // to 14 go in column 0, 15 to 24 go in column 1, and Set All and Clear All take row 11.
    const int rows = (last - first) / 2 + 1;
    for (int p = first; p <= last; ++p) {
        auto* box = new QCheckBox(QLatin1String(ParameterNames[size_t(p)]), group);
        ParamBoxes[size_t(p)] = box;
        grid->addWidget(box, (p - first) % rows, (p - first) / rows);
        connect(box, &QCheckBox::toggled, this, [this] { CheckBoxClick(); });
    }
    auto* setAll = new QPushButton(QStringLiteral("Set All"), group);
    auto* clearAll = new QPushButton(QStringLiteral("Clear All"), group);
    grid->addWidget(setAll, rows, 0);
    grid->addWidget(clearAll, rows, 1);
    connect(setAll, &QPushButton::clicked, this, [=, this] { SetRange(first, last, true); });
    connect(clearAll, &QPushButton::clicked, this, [=, this] { SetRange(first, last, false); });
    return group;
}

void TFormMultChanSelect::Prepare()
{
    const MultStruct& meter = currentMeter();
    // The selection as the dialog found it; reject puts it back, because every box change from
    // here on is written into the meter itself.
    openedWith_ = meter.Selected;
    // Loading stops each toggle below from marking the selection Changed and from recomputing the
    // time once per box.
    Loading = true;
    for (int p = 0; p < ParameterCount; ++p)
        ParamBoxes[size_t(p)]->setChecked(meter.Selected[size_t(p)]);
    Loading = false;
    Changed = false;
    EditMultName->setText(meter.Name);
    UpdateTotalLogTime();
}

// A box changed by the user or by Set All and Clear All; loading the boxes changes nothing.
void TFormMultChanSelect::CheckBoxClick()
{
    if (Loading)
        return;
    UpdateTotalLogTime();
    Changed = true;
}

void TFormMultChanSelect::SetRange(int first, int last, bool checked)
{
    // setChecked emits toggled only for a box whose state really changes, so Changed is set only
    // if some box in the range was not already in the wanted state; the time is recomputed once
    // more at the end either way.
    for (int p = first; p <= last; ++p)
        ParamBoxes[size_t(p)]->setChecked(checked);
    UpdateTotalLogTime();
}

void TFormMultChanSelect::CopyBoxesToMeter()
{
    MultStruct& meter = currentMeter();
    for (int p = 0; p < ParameterCount; ++p)
        meter.Selected[size_t(p)] = ParamBoxes[size_t(p)]->isChecked();
}

void TFormMultChanSelect::UpdateTotalLogTime()
{
    // The boxes are written into the current meter's selection before the logger is asked for its
    // bytes per scan.
    CopyBoxesToMeter();
    LabelTotalLog->setText(TotalLogTimeText(MarlotModel->TotalMemory, EnergyLogger->BytesPerScan(), MarlotModel->LogInt));
}

QString TFormMultChanSelect::TotalLogTimeText(int totalMemory, int bytesPerScan, double logInterval)
{
    if (bytesPerScan <= NoParameterBytes)
        return QStringLiteral("Error: No parameters have been selected");
    // Only whole scans count, since integer division drops the leftover bytes: 1000 bytes at 12
    // per scan give 83 scans.
    const long long scans = totalMemory / bytesPerScan;
    const platform::DayTime time = logInterval * double(scans);
    const long long days = std::llround(platform::datePart(time));
    const platform::DayTimeParts clock = platform::decodeDateTime(time);
    // Whole days are split into weeks and leftover days: 17 days give "2 Weeks, 3 Days, ", and 7
    // give "1 week, " alone; the clock part always follows, even when it is all zeros.
    return countText(days / DaysPerWeek, "week", "Weeks") + countText(days % DaysPerWeek, "day", "Days")
           + QStringLiteral("%1 Hrs, %2 Mins, %3 Secs.").arg(clock.hour).arg(clock.minute).arg(clock.second);
}

// A changed selection is refused while a transfer runs, before the name is taken: the dialog stays as it was.
void TFormMultChanSelect::ButtonOKClick()
{
    if (Changed && !FormComms->LoggerMayChange(LoggerChange::Readings))
        return;
    const int meter = FormMultSetup->CurrentMeter;
    currentMeter().Name = EditMultName->text();
    EnergyLogger->SaveMeterNames();
    if (FormEnergyMeter->Metering)
        FormEnergyMeter->SetMeterHeader(meter);
    // The per-table counts FillGrid shows already match the boxes, because UpdateTotalLogTime
    // copied them into the meter on each change.
    FormMultSetup->FillGrid();
    if (Changed) {
        CopyBoxesToMeter();
        EnergyLogger->SendParameterSelection(meter);
        if (FormEnergyMeter->Metering) {
            FormEnergyMeter->BuildGrid();
            // Turns the main window's meter timer back on if it had stopped while the energy meter
            // window is collecting readings.
            if (!FormMain->MeterTimer->isEnabled())
                FormMain->MeterTimer->setEnabled(true);
        }
    }
    accept();
}

// The readings are decoded with the selection the logger was last sent, so Cancel puts it back.
void TFormMultChanSelect::reject()
{
    // The Cancel button is connected to QDialog::reject; because reject is virtual, that
    // connection still lands in this override, and so do Escape and the close box.
    currentMeter().Selected = openedWith_;
    QDialog::reject();
}
