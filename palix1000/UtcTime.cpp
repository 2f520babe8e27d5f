/*
 * Converts between seconds since 1 Jan 1970 and calendar fields, using integer arithmetic on
 * 400-year eras. Divisions that can meet negative values go through floorDivide, so dates before
 * 1970 and out-of-range months carry correctly. fromSeconds splits off the day and hands it to
 * fromDays.
 */
#include "palix1000/UtcTime.h"

namespace palix {

std::int64_t UtcTime::floorDivide(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    // Rounds towards minus infinity: -7 / 2 truncates to -3 with remainder -1, the signs differ,
    // so the result is -4.
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// Days since 1 Jan 1970 of a proleptic Gregorian date; month and day may lie outside their ranges.
std::int64_t UtcTime::daysFromCivil(std::int64_t year, int month, int day)
{
    const std::int64_t monthIndex = static_cast<std::int64_t>(month) - 1;
    // Month 13 of 2023 becomes January 2024, and month 0 becomes December of the year before.
    year += floorDivide(monthIndex, 12);
    const std::int64_t monthOfYear = monthIndex - floorDivide(monthIndex, 12) * 12 + 1;
    // Count years from March, so that the leap day ends the year.
    const std::int64_t y = monthOfYear <= 2 ? year - 1 : year;
    const std::int64_t era = floorDivide(y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (monthOfYear > 2 ? monthOfYear - 3 : monthOfYear + 9) + 2) / 5;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1 Jan 1970: era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 * 146097 +
    // 135080 - 719468 is 0.
    return era * 146097 + dayOfEra - 719468 + (day - 1);
}

CivilDateTime UtcTime::fromDays(std::int64_t days)
{
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = floorDivide(shifted, 146097);
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilDateTime result;
    result.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    result.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    result.year = yearOfEra + era * 400 + (result.month <= 2 ? 1 : 0);
    return result;
}

std::int64_t UtcTime::toSeconds(std::int64_t year, int month, int day, int hour, int minute, int second)
{
    return daysFromCivil(year, month, day) * SecondsPerDay + static_cast<std::int64_t>(hour) * 3600 +
           static_cast<std::int64_t>(minute) * 60 + second;
}

CivilDateTime UtcTime::fromSeconds(std::int64_t seconds)
{
    const std::int64_t days = floorDivide(seconds, SecondsPerDay);
    // Flooring keeps secondOfDay in 0..86399: second -1 gives day -1 and 86399, which is 23:59:59
    // on 31 Dec 1969.
    const int secondOfDay = static_cast<int>(seconds - days * SecondsPerDay);
    CivilDateTime result = fromDays(days);
    result.hour = secondOfDay / 3600;
    result.minute = secondOfDay / 60 % 60;
    result.second = secondOfDay % 60;
    return result;
}

} // namespace palix
