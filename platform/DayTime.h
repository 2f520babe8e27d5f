#pragma once
// Day-based date-times: whole days since 30 Dec 1899 plus the fraction of the day, as the logger files and
// settings use them. Values are rounded to the millisecond before they are split, so a time built from day
// fractions never splits a millisecond short (00:01:00 stays 00:01:00). Weekdays count Sunday as 1.

#include <QDateTime>
#include <QString>
#include <functional>

namespace platform {

using DayTime = double;

struct DayTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

constexpr double MSecsPerDay = 86400000.0;

bool isValidDate(int year, int month, int day);
// Invalid fields give std::nullopt-like failure through the bool; the out value is left alone.
bool tryEncodeDate(int year, int month, int day, DayTime& out);
bool tryEncodeTime(int hour, int minute, int second, int msec, DayTime& out);
DayTime encodeDate(int year, int month, int day); // asserts valid fields; use tryEncodeDate for outside input
DayTime encodeTime(int hour, int minute, int second, int msec = 0);
DayTime encodeDateTime(const DayTimeParts& parts);
DayTimeParts decodeDateTime(DayTime value);
int dayOfWeek(DayTime value); // Sunday 1 ... Saturday 7
DayTime datePart(DayTime value);
DayTime timePart(DayTime value);

DayTime fromQDateTime(const QDateTime& value); // local wall-clock time
QDateTime toQDateTime(DayTime value);

// The current local time. Tests replace the clock.
DayTime now();
void setClockForTesting(std::function<DayTime()> clock); // an empty function restores the real clock

// Texts in the locale's short formats (the locale Qt uses for this process).
QString dateToString(DayTime value);
QString timeToString(DayTime value);
// The short date, a blank and the long time; the time is left out at exact midnight and the date for a value
// below one day (a time of day alone).
QString dateTimeToString(DayTime value);
// The characters between the locale's date fields and between its time fields ('/' and ':' when it has none).
QChar dateSeparator();
QChar timeSeparator();
// Hours, minutes and seconds of the time of day, two digits each, joined by the locale's time separator.
QString formatHms(DayTime value);
// formatHms, the locale's decimal separator and the tenths of the second (the milliseconds / 100).
QString formatHmsTenths(DayTime value);
bool tryStringToDate(const QString& text, DayTime& out);
bool tryStringToTime(const QString& text, DayTime& out);

} // namespace platform
