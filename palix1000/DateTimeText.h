#pragma once
// Dates and times in the four date formats of the exports: 0 "%d/%m/%y", 1 "%m/%d/%y", 2 "%y/%m/%d" and
// 3 "%d-%b-%y" (English month abbreviations whatever the language), times "%H:%M:%S".

#include "palix1000/UtcTime.h"

#include <string>

namespace palix {

class DateTimeText {
public:
    static constexpr int DayMonthNameYear = 3;

    explicit DateTimeText(int dateFormat) : format_(dateFormat) {}

    // False, writing nothing, for a format outside 0..3.
    bool appendDate(std::string& out, const CivilDateTime& when) const;
    static void appendTime(std::string& out, const CivilDateTime& when);
    // The date, a blank and the time.
    bool appendDateTime(std::string& out, const CivilDateTime& when) const;

private:
    int format_;
};

} // namespace palix
