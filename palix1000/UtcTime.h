#pragma once
// Calendar arithmetic in UTC on whole seconds since 1 Jan 1970, independent of the process's time zone and
// locale. Out-of-range fields carry over into the next larger unit, as the C runtime's mktime does.

#include <cstdint>

namespace palix {

struct CivilDateTime {
    std::int64_t year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class UtcTime {
public:
    static std::int64_t toSeconds(std::int64_t year, int month, int day, int hour, int minute, int second);
    static CivilDateTime fromSeconds(std::int64_t seconds);
    static std::int64_t daysFromCivil(std::int64_t year, int month, int day);
    static CivilDateTime fromDays(std::int64_t days); // midnight of that day
    static std::int64_t floorDivide(std::int64_t value, std::int64_t divisor);

    static constexpr std::int64_t SecondsPerDay = 86400;
};

} // namespace palix
