/*
 * Maps the log-mode and trigger bytes to fixed English names through five-entry tables. Any value
 * outside 0 to 4, negative ones included, gives "Unknown".
 */
#include "kestrum/data/DatHeaderNames.h"

#include <array>

namespace {

QString nameOf(const auto& names, int value)
{
    return value >= 0 && value < static_cast<int>(names.size()) ? QString::fromLatin1(names[value])
                                                                 : QStringLiteral("Unknown");
}

} // namespace

QString LogModeName(int logMode)
{
    static constexpr std::array<const char*, 5> Names = {"Interval", "Average", "Event", "Int+Event", "Ave+Event"};
    return nameOf(Names, logMode);
}

QString TriggerName(int trigger)
{
    static constexpr std::array<const char*, 5> Names = {"Off", "Records", "Runs", "Alarm Records", "Alarm Runs"};
    return nameOf(Names, trigger);
}
