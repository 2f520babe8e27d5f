/*
 * Adds fork-lift battery totals to the reading lines. switchedOn and recordsMatch decide whether
 * the columns apply. An instance holds a reference to the channel vector, so that vector must
 * outlive it. startRun clears the totals, and appendColumns integrates current over the time since
 * the previous line, so lines must arrive in time order within a run. appendHeadings and
 * appendHeaderLines write the matching column headings and explanation text.
 */
#include "palix1000/ForkLift.h"

#include "palix1000/Channel.h"
#include "palix1000/LineText.h"
#include "palix1000/NumberText.h"
#include "palix1000/ReadingLineFormatter.h"

#include "platform/Registry.h"

namespace palix {
namespace {

using LineText::appendQuotedField;
using LineText::appendQuotedLine;

constexpr int TotalDecimals = 5;
constexpr double SecondsPerHour = 3600.0;
constexpr int VoltageRecord = 0;
constexpr int CurrentRecord = 1;

bool unitsBeginWith(const Channel& channel, char letter)
{
    return !channel.units.empty() && channel.units[0] == letter;
}

// A temperature's units are the degree sign and then F or C.
bool isTemperature(const Channel& channel)
{
    return channel.units.size() >= 2 && (channel.units[1] == 'F' || channel.units[1] == 'C');
}

} // namespace

bool ForkLift::switchedOn()
{
    platform::Registry store;
    // A key that cannot be opened counts as off.
    if (!store.openKeyReadOnly("\\software\\corvane\\kestrum\\palix1000"))
        return false;
    return !store.readString("VarnelForkLift").isEmpty();
}

bool ForkLift::recordsMatch(const std::vector<Channel>& channels)
{
    // Only the records present among the first four are checked, so a file with fewer records, or
    // none, passes if those present match; records 2 and 3 need temperature units.
    for (std::size_t record = 0; record < channels.size() && record < 4; ++record) {
        const Channel& channel = channels[record];
        bool matches = false;
        switch (record) {
        case VoltageRecord:
            matches = channel.rangeMax == 130 && channel.rangeMin == 0 && unitsBeginWith(channel, 'V');
            break;
        case CurrentRecord:
            matches = channel.rangeMax == 1000 && channel.rangeMin == -1000 && unitsBeginWith(channel, 'A');
            break;
        default:
            matches = isTemperature(channel);
        }
        if (!matches)
            return false;
    }
    return true;
}

ForkLift::ForkLift(const std::vector<Channel>& channels) : channels_(channels) {}

void ForkLift::startRun()
{
    // Resetting previousElapsed_ makes the first line's interval run from the run's start.
    chargeAmpHours_ = dischargeAmpHours_ = dischargeEnergy_ = previousElapsed_ = 0.0;
}

void ForkLift::appendHeadings(std::string& firstLine, std::string& secondLine, char separator) const
{
    for (const char* heading : {"Charge", "Discharge", "Discharge"})
        appendQuotedField(firstLine, separator, heading);
    for (const char* units : {"Amp hours", "Amp hours", "KW hours"})
        appendQuotedField(secondLine, separator, units);
}

void ForkLift::appendColumns(std::string& out, char separator, double elapsedSeconds, const std::uint8_t* set)
{
    const double current = valueOf(CurrentRecord, set);
    const double voltage = valueOf(VoltageRecord, set);
    // Example: the previous line at 600 s and this one at 1200 s give 0.1667 h; +30 A adds 5 to
    // charge, while -30 A at 48 V adds 5 to discharge and 240 to energy.
    const double hours = (elapsedSeconds - previousElapsed_) / SecondsPerHour;
    // A current of exactly 0 adds nothing, but previousElapsed_ still moves on.
    if (current > 0) {
        chargeAmpHours_ += current * hours;
    } else if (current < 0) {
        dischargeAmpHours_ += -current * hours;
        dischargeEnergy_ += -current * voltage * hours;
    }
    previousElapsed_ = elapsedSeconds;
    // Written in heading order, each after a separator, to five decimals.
    for (double total : {chargeAmpHours_, dischargeAmpHours_, dischargeEnergy_}) {
        out += separator;
        NumberText::appendFixed(out, total, TotalDecimals);
    }
}

// A record that the file lacks or that is not logged has no reading in the set and counts as 0.
double ForkLift::valueOf(int record, const std::uint8_t* set) const
{
    if (static_cast<std::size_t>(record) >= channels_.size())
        return 0.0;
    const Channel& channel = channels_[static_cast<std::size_t>(record)];
    if (channel.wordIndex < 0)
        return 0.0;
    // Reads the channel's word from the set and converts it with the channel's own scaling.
    return channel.valueOf(ReadingLineFormatter::word(set, channel.wordIndex));
}

void ForkLift::appendHeaderLines(std::string& out)
{
    // Blank quoted lines frame the four explanation lines.
    appendQuotedLine(out, "");
    appendQuotedLine(out, "SPECIAL VERSION, Varnel fork lift");
    appendQuotedLine(out, "Third last channel is cumulative amp hours charge, channel 2 positive x time");
    appendQuotedLine(out, "Second last channel is cumulative amp hours discharge, channel 2 negative x time");
    appendQuotedLine(out, "Last channel is cumulative KW hours discharge, channel 1 x channel 2 negative x time");
    appendQuotedLine(out, "");
}

} // namespace palix
