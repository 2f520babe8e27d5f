// The report after new settings were sent: the logger cuts a setting it cannot take to the closest legal
// value, so each setting it now reports is compared with what the settings window asked for.

#include "TCore.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "kestrum/setup/forms/TFormMlSettings.h"
#include "platform/DayTime.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpinEdit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>

namespace {

// Language text that opens the report; the texts of the settings that differ are appended after
// it.
constexpr int TextNotConfiguredAsInstructed = 284;

// Which settings differ, in the order the report names them, with the text of each.
std::vector<int> adjustedSettings(const TFormMlSettings& window, const TMarlot& model)
{
    // The trigger can differ in two ways: with the window's trigger box ticked, the logger's mode
    // must match the chosen radio button; with it unticked, the logger must report '0'.
    const bool triggerOn = window.CheckExtTrig->isChecked();
    // Records chosen needs '1' and runs chosen needs '2'; with neither button chosen, no mode
    // difference is counted.
    const bool triggerModeDiffers = window.RadioTrigRecords->isChecked() ? model.ExtTrig != '1'
                                                                         : window.RadioTrigRuns->isChecked() && model.ExtTrig != '2';
    // Only the time fields of the logger's start time and only the date fields of its start date
    // are compared below.
    const platform::DayTimeParts start = platform::decodeDateTime(model.StartTime);
    const platform::DayTimeParts startDay = platform::decodeDateTime(model.StartDate);
    const QTime startTime = window.DateTimePickerStartTime->time();
    const QDate startDate = window.DateTimePickerStartDate->date();
    // Each pair holds whether a setting differs and the text that names it, and the array order is
    // the report order. Radio indexes compare as digits, so item index 2 matches '2'. Memory in
    // use is compared in thousands with integer division, so 32768 matches a spin value of 32.
    const std::pair<bool, int> checks[] = {
        {model.MemMode != '0' + window.RadioMemMode->itemIndex(), 269},
        {triggerOn && triggerModeDiffers, 260},
        {!triggerOn && model.ExtTrig != '0', 261},
        {model.LogMode != '0' + window.RadioLogMode->itemIndex(), 263},
        {window.CSpinEditMemSize->value() != model.MemoryInUse / 1000, 270},
        {platform::ui::maskedText(window.EditScanInt) != platform::formatHms(model.ScanInt), 277},
        {platform::ui::maskedText(window.EditLogInt) != TFormInfo::LogIntervalText(model), 264},
        {startTime.hour() != start.hour || startTime.minute() != start.minute || startTime.second() != start.second, 291},
        {startDate.year() != startDay.year || startDate.month() != startDay.month || startDate.day() != startDay.day, 290},
        {window.CSpinEditSensorTime->value() != model.SensorOn, 281},
        {window.CheckBoxButtons->isChecked() != (model.ButtonsEnabled != 0), 288},
    };
    std::vector<int> adjusted;
    for (const auto& [differs, textId] : checks) {
        if (differs)
            adjusted.push_back(textId);
    }
    return adjusted;
}

} // namespace

void TCore::ReportAdjustedSettings()
{
    // Cleared first so that this send is reported at most once, also when nothing differs.
    SettingsSent = false;
    const std::vector<int> adjusted = adjustedSettings(*FormMlSettings, *MarlotModel);
    // With nothing to report no message is shown; this also keeps the chop below from cutting into
    // the opening text.
    if (adjusted.empty())
        return;
    QString report = langText(TextNotConfiguredAsInstructed);
    for (int textId : adjusted)
        report += langText(textId);
    report.chop(2); // the last item's ", "
    report += u'.';
    MsgBox->ShowPausingTimers(report, MsgBoxStyle::MB_ICONWARNING);
}
