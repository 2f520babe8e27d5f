/*
 * Writes CivilDateTime values as export text, with every field zero-padded to two digits through
 * NumberText. appendDate picks the field order from format_, appendTime always writes hours,
 * minutes and seconds, and appendDateTime joins the two with a blank.
 */
#include "palix1000/DateTimeText.h"

#include "palix1000/NumberText.h"

#include <array>
#include <string_view>

namespace palix {
namespace {

constexpr std::array<std::string_view, 12> MonthAbbreviations = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void appendTwoDigits(std::string& out, long long value) { NumberText::appendInteger(out, value, 2); }

void appendNumericDate(std::string& out, long long first, long long second, long long third)
{
    appendTwoDigits(out, first);
    out += '/';
    appendTwoDigits(out, second);
    out += '/';
    appendTwoDigits(out, third);
}

// Keeps the year's last two digits: for 2024, 2024 - 20 * 100 gives 24.
long long twoDigitYear(std::int64_t year) { return year - UtcTime::floorDivide(year, 100) * 100; }

} // namespace

bool DateTimeText::appendDate(std::string& out, const CivilDateTime& when) const
{
    const long long year = twoDigitYear(when.year);
    switch (format_) {
    case 0:
        appendNumericDate(out, when.day, when.month, year);
        return true;
    case 1:
        appendNumericDate(out, when.month, when.day, year);
        return true;
    case 2:
        appendNumericDate(out, year, when.month, when.day);
        return true;
    case DayMonthNameYear:
        appendTwoDigits(out, when.day);
        out += '-';
        // month must be 1 to 12 to index the table; month 3 gives "Mar".
        out += MonthAbbreviations[when.month - 1];
        out += '-';
        appendTwoDigits(out, year);
        return true;
    default:
        return false;
    }
}

void DateTimeText::appendTime(std::string& out, const CivilDateTime& when)
{
    appendTwoDigits(out, when.hour);
    out += ':';
    appendTwoDigits(out, when.minute);
    out += ':';
    appendTwoDigits(out, when.second);
}

bool DateTimeText::appendDateTime(std::string& out, const CivilDateTime& when) const
{
    // The date is written first and can fail without appending anything, so on failure out gets
    // neither the blank nor the time.
    if (!appendDate(out, when))
        return false;
    out += ' ';
    appendTime(out, when);
    return true;
}

} // namespace palix
