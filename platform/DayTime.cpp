/*
 * Implements a day-number time value: a double counting days from DayZeroJulian, with the time of
 * day as its fraction. A negative value stores that fraction subtracted from the day. Readers go
 * through split, which rounds to the millisecond and separates the day from the millisecond of
 * day, and writers go through combine, so both keep the same negative convention. QDate and QTime
 * do the calendar and clock arithmetic, QLocale gives the text formats in both directions, and a
 * replaceable clock serves tests.
 */
#include "platform/DayTime.h"

#include <QLocale>
#include <QRegularExpression>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace platform {
namespace {

constexpr qint64 MSecsPerDayInt = 86400000;
constexpr qint64 DayZeroJulian = 2415019; // 30 Dec 1899

// A value split after rounding to the millisecond: the whole day (the integer part, towards zero) and the
// milliseconds into that day (the fraction taken as its absolute value, as negative values are read).
struct SplitValue {
    qint64 day = 0;
    qint64 msecOfDay = 0;
};

SplitValue split(DayTime value)
{
    // Rounding first keeps a value just short of midnight from splitting into 23:59:59.999:
    // 0.9999999999 becomes day 1 at 0 ms.
    const qint64 total = std::llround(value * MSecsPerDay);
    // For -1.25, total is -108000000; truncation gives day -1, and the millisecond of day is
    // 21600000, which is 06:00.
    return {total / MSecsPerDayInt, std::llabs(total) % MSecsPerDayInt};
}

DayTime combine(qint64 day, double timeFraction)
{
    // The inverse of split: day -1 with fraction 0.25 gives -1.25. Day 0 has no sign, so -0.25 and
    // 0.25 read back alike.
    return day < 0 ? double(day) - timeFraction : double(day) + timeFraction;
}

std::function<DayTime()>& clockOverride()
{
    // Empty until setClockForTesting fills it; from then on now() returns its value instead of the
    // system clock.
    static std::function<DayTime()> clock;
    return clock;
}

// The locale's long time without the time-zone name that Qt adds to it.
QString longTimeFormat()
{
    // Removes the time-zone letters together with the space before them, so "h:mm:ss t" becomes
    // "h:mm:ss". The static pattern is compiled once.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    return QLocale().timeFormat(QLocale::LongFormat).remove(zone).trimmed();
}

// Days and months typed with one digit or two.
QString lenientDigits(QString format)
{
    static const QRegularExpression twoDigitDay(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression twoDigitMonth(QStringLiteral("(?<!M)MM(?!M)"));
    return format.replace(twoDigitDay, QStringLiteral("d")).replace(twoDigitMonth, QStringLiteral("M"));
}

// A two-digit year lies within 50 years before and 49 after this year.
QDate withCenturyNearToday(const QDate& date)
{
    const int windowStart = QDate::currentDate().year() - 50;
    // If this year is 2025, the window starts in 1975. A two-digit 30 first gives 1930, which is
    // below the window, so it becomes 2030; 80 gives 1980.
    int year = windowStart - windowStart % 100 + date.year() % 100;
    if (year < windowStart)
        year += 100;
    return QDate(year, date.month(), date.day());
}

// msecOfDay is below 86400000, so it fits in int.
QTime toQTime(qint64 msecOfDay) { return QTime::fromMSecsSinceStartOfDay(int(msecOfDay)); }

QChar firstSeparator(const QString& format, QChar fallback)
{
    for (QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return c;
    return fallback;
}

} // namespace

bool isValidDate(int year, int month, int day)
{
    // QDate accepts years outside this range; the bound keeps encoded values to years 1..9999.
    return year >= 1 && year <= 9999 && QDate::isValid(year, month, day);
}

bool tryEncodeDate(int year, int month, int day, DayTime& out)
{
    if (!isValidDate(year, month, day))
        return false;
    out = double(QDate(year, month, day).toJulianDay() - DayZeroJulian);
    return true;
}

bool tryEncodeTime(int hour, int minute, int second, int msec, DayTime& out)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    // 06:00 is 21600000 ms and gives 0.25.
    out = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / MSecsPerDay;
    return true;
}

DayTime encodeDate(int year, int month, int day)
{
    DayTime value = 0;
    [[maybe_unused]] const bool valid = tryEncodeDate(year, month, day, value);
    // With assertions off, an invalid date returns 0 instead of stopping.
    assert(valid);
    return value;
}

DayTime encodeTime(int hour, int minute, int second, int msec)
{
    DayTime value = 0;
    [[maybe_unused]] const bool valid = tryEncodeTime(hour, minute, second, msec, value);
    assert(valid);
    return value;
}

DayTime encodeDateTime(const DayTimeParts& parts)
{
    const DayTime date = encodeDate(parts.year, parts.month, parts.day);
    return combine(qint64(date), encodeTime(parts.hour, parts.minute, parts.second, parts.msec));
}

DayTimeParts decodeDateTime(DayTime value)
{
    const SplitValue parts = split(value);
    const QDate date = QDate::fromJulianDay(DayZeroJulian + parts.day);
    const QTime time = toQTime(parts.msecOfDay);
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec()};
}

int dayOfWeek(DayTime value)
{
    // Day 0 was a Saturday.
    const qint64 fromSunday = (split(value).day + 6) % 7;
    // Day 0 gives 6 % 7 + 1 = 7, so 1 is Sunday and 7 is Saturday. Day -1 gives 6. Day -7 has
    // remainder -1, which is raised to 6 and gives 7.
    return int(fromSunday < 0 ? fromSunday + 7 : fromSunday) + 1;
}

DayTime datePart(DayTime value) { return double(split(value).day); }

DayTime timePart(DayTime value)
{
    const SplitValue parts = split(value);
    const double fraction = double(parts.msecOfDay) / MSecsPerDay;
    // Keeps the sign of the value, so combining datePart and timePart of a negative value gives
    // the value back.
    return value < 0 ? -fraction : fraction;
}

DayTime fromQDateTime(const QDateTime& value)
{
    // The value stores local wall-clock time, so a UTC input is shifted first.
    const QDateTime local = value.toLocalTime();
    const qint64 day = local.date().toJulianDay() - DayZeroJulian;
    return combine(day, double(local.time().msecsSinceStartOfDay()) / MSecsPerDay);
}

QDateTime toQDateTime(DayTime value)
{
    const SplitValue parts = split(value);
    return QDateTime(QDate::fromJulianDay(DayZeroJulian + parts.day), toQTime(parts.msecOfDay));
}

DayTime now()
{
    if (clockOverride())
        return clockOverride()();
    return fromQDateTime(QDateTime::currentDateTime());
}

void setClockForTesting(std::function<DayTime()> clock) { clockOverride() = std::move(clock); }

QString dateToString(DayTime value)
{
    return QLocale().toString(QDate::fromJulianDay(DayZeroJulian + split(value).day), QLocale::ShortFormat);
}

QString timeToString(DayTime value) { return QLocale().toString(toQTime(split(value).msecOfDay), longTimeFormat()); }

QString dateTimeToString(DayTime value)
{
    const SplitValue parts = split(value);
    // A time of exactly midnight is left out, and day 0 shows no date; a value of 0 shows only its
    // date.
    if (parts.msecOfDay == 0)
        return dateToString(value);
    if (parts.day == 0)
        return timeToString(value);
    return dateToString(value) + u' ' + timeToString(value);
}

QChar dateSeparator() { return firstSeparator(QLocale().dateFormat(QLocale::ShortFormat), u'/'); }

QChar timeSeparator() { return firstSeparator(QLocale().timeFormat(QLocale::ShortFormat), u':'); }

QString formatHms(DayTime value)
{
    const DayTimeParts parts = decodeDateTime(value);
    const QChar separator = timeSeparator();
    const auto twoDigits = [](int number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); };
    return twoDigits(parts.hour) + separator + twoDigits(parts.minute) + separator + twoDigits(parts.second);
}

QString formatHmsTenths(DayTime value)
{
    // msec / 100 truncates, so 1999 ms shows tenths 9.
    return formatHms(value) + QLocale().decimalPoint() + QString::number(decodeDateTime(value).msec / 100);
}

bool tryStringToDate(const QString& text, DayTime& out)
{
    const QLocale locale;
    const QString shortFormat = lenientDigits(locale.dateFormat(QLocale::ShortFormat));
    const bool twoDigitYear = !shortFormat.contains(QLatin1String("yyyy"));
    QString fullYearFormat = shortFormat;
    // The four-digit form is tried first, so a typed full year is read as given: "d/M/yy" becomes
    // "d/M/yyyy". Only when that fails is a two-digit year placed in the window.
    if (twoDigitYear)
        fullYearFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    QDate date = locale.toDate(text.trimmed(), fullYearFormat);
    if (!date.isValid() && twoDigitYear) {
        date = locale.toDate(text.trimmed(), shortFormat);
        if (date.isValid())
            date = withCenturyNearToday(date);
    }
    if (!date.isValid())
        date = locale.toDate(text.trimmed(), QLocale::LongFormat);
    return date.isValid() && tryEncodeDate(date.year(), date.month(), date.day(), out);
}

bool tryStringToTime(const QString& text, DayTime& out)
{
    const QLocale locale;
    // The long format comes first so typed seconds are kept; when neither form parses, out is left
    // unchanged.
    QTime time = locale.toTime(text.trimmed(), longTimeFormat());
    if (!time.isValid())
        time = locale.toTime(text.trimmed(), QLocale::ShortFormat);
    return time.isValid() && tryEncodeTime(time.hour(), time.minute(), time.second(), time.msec(), out);
}

} // namespace platform
