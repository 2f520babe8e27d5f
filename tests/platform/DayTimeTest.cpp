/*
 * Tests day-count time values, where the whole part counts days from 30 Dec 1899 and the fraction
 * is the time of day. It covers splitting values into fields with rounding to the millisecond,
 * weekdays, the year 1 to 9999 range, dates before the epoch, refusal of invalid fields,
 * conversion to and from QDateTime, the replaceable clock, and locale-dependent texts. Locale
 * changes go through a guard so that later tests start from the C locale.
 */
#include "platform/DayTime.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Builds the expected fields with the time fields defaulting to zero, so a date given alone means
// midnight of that day.
DayTimeParts parts(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return {y, mo, d, h, mi, s, ms};
}

// Compares one field at a time so that a failure names the field that differs, not just the whole
// value.
void expectParts(const DayTimeParts& actual, const DayTimeParts& expected)
{
    EXPECT_EQ(actual.year, expected.year);
    EXPECT_EQ(actual.month, expected.month);
    EXPECT_EQ(actual.day, expected.day);
    EXPECT_EQ(actual.hour, expected.hour);
    EXPECT_EQ(actual.minute, expected.minute);
    EXPECT_EQ(actual.second, expected.second);
    EXPECT_EQ(actual.msec, expected.msec);
}

// Sets the default QLocale for one scope and restores the C locale in the destructor, which also
// runs when an ASSERT leaves the test early.
class LocaleGuard {
public:
    explicit LocaleGuard(const QString& name) { QLocale::setDefault(QLocale(name)); }
    ~LocaleGuard() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST(DayTime, TimesBuiltFromDayFractionsSplitAfterRounding)
{
    // One minute is 1/1440 of a day, added to time zero, which is the epoch day itself.
    expectParts(decodeDateTime(encodeTime(0, 0, 0) + 1.0 / 1440.0), parts(1899, 12, 30, 0, 1, 0));
    // Adding 1/86400 sixty times builds up floating-point error, so the sum is not exactly 1/1440.
    // Decoding must round to the millisecond before it splits the value, or the result could read
    // 00:00:59.999.
    DayTime sum = 0;
    for (int i = 0; i < 60; ++i)
        sum += 1.0 / 86400.0;
    expectParts(decodeDateTime(sum), parts(1899, 12, 30, 0, 1, 0));
    DayTime seconds = 0;
    for (int i = 0; i < 3600; ++i)
        seconds += 1.0 / 86400.0;
    // 3600 summed seconds on a leap day must decode to exactly 01:00 on 29 Feb, not one
    // millisecond before it.
    expectParts(decodeDateTime(encodeDate(2024, 2, 29) + seconds), parts(2024, 2, 29, 1, 0, 0));
    // Half a millisecond short of midnight rounds into the next day.
    expectParts(decodeDateTime(1.0 - 0.0004 / 86400.0), parts(1899, 12, 31));
}

TEST(DayTime, WeekdaysCountSundayAsOne)
{
    // Weekdays run from 1 for Sunday to 7 for Saturday. Day 0 is the epoch day, a Saturday.
    EXPECT_EQ(dayOfWeek(0.0), 7);       // 30 Dec 1899, a Saturday
    EXPECT_EQ(dayOfWeek(2.0), 2);       // Monday
    // 1.75 is Sunday 31 Dec 1899 at 18:00. The time fraction does not move the weekday.
    EXPECT_EQ(dayOfWeek(1.75), 1);      // Sunday evening
    EXPECT_EQ(dayOfWeek(-1.0), 6);      // Friday
    // The whole part -7 is exactly one week before day 0, so this is again a Saturday. The
    // fraction .5 is the time and does not shift the day back.
    EXPECT_EQ(dayOfWeek(-7.5), 7);
    EXPECT_EQ(dayOfWeek(encodeDate(2024, 6, 9)), 1);
}

TEST(DayTime, EncodeAndDecodeAcrossTheRange)
{
    // The cases reach both ends of the range at 999 ms and also include a leap day, the epoch
    // itself and a date before it.
    const DayTimeParts cases[] = {parts(1899, 12, 30), parts(1900, 1, 1, 12), parts(2000, 2, 29, 23, 59, 59, 999),
                                  parts(1, 1, 1), parts(9999, 12, 31, 23, 59, 59, 999), parts(1850, 7, 4, 6, 30)};
    for (const DayTimeParts& value : cases)
        expectParts(decodeDateTime(encodeDateTime(value)), value);
    EXPECT_EQ(encodeDate(1900, 1, 1), 2.0);
    // Day 1 Jan of year 1 lies 693593 days before the epoch.
    EXPECT_EQ(encodeDate(1, 1, 1), -693593.0);
    // Before 1899 the whole part is the day and the fraction is the time, whatever the sign.
    EXPECT_EQ(encodeDateTime(parts(1899, 12, 29, 6)), -1.25);
    expectParts(decodeDateTime(-1.25), parts(1899, 12, 29, 6));
    // The whole part of -0.5 is 0, the epoch day, and the magnitude of the fraction gives 12:00.
    expectParts(decodeDateTime(-0.5), parts(1899, 12, 30, 12));
    // datePart truncates toward zero and timePart keeps the sign, so -1.25 splits into -1 and
    // -0.25 rather than -2 and 0.75.
    EXPECT_EQ(datePart(-1.25), -1.0);
    EXPECT_EQ(timePart(-1.25), -0.25);
    EXPECT_EQ(datePart(3.75), 3.0);
    EXPECT_EQ(timePart(3.75), 0.75);
}

TEST(DayTime, InvalidFieldsAreRefused)
{
    DayTime value = 42.0;
    // 2023 is not a leap year, and years 0 and 10000 lie outside the supported range.
    EXPECT_FALSE(tryEncodeDate(2023, 2, 29, value));
    EXPECT_FALSE(tryEncodeDate(0, 1, 1, value));
    EXPECT_FALSE(tryEncodeDate(10000, 1, 1, value));
    EXPECT_FALSE(tryEncodeDate(2020, 13, 1, value));
    EXPECT_FALSE(tryEncodeTime(24, 0, 0, 0, value));
    EXPECT_FALSE(tryEncodeTime(0, 60, 0, 0, value));
    // A time refuses 24 hours, 60 minutes, 1000 ms and negative fields, rather than carrying them
    // over into the next unit.
    EXPECT_FALSE(tryEncodeTime(0, 0, 0, 1000, value));
    EXPECT_FALSE(tryEncodeTime(-1, 0, 0, 0, value));
    EXPECT_EQ(value, 42.0);
    EXPECT_TRUE(isValidDate(2024, 2, 29));
}

TEST(DayTime, QDateTimeAndTheClock)
{
    const QDateTime local(QDate(2021, 3, 4), QTime(5, 6, 7, 8));
    // The round trip through local QDateTime keeps milliseconds and compares equal.
    EXPECT_EQ(toQDateTime(fromQDateTime(local)), local);
    setClockForTesting([] { return 100.5; });
    EXPECT_EQ(now(), 100.5);
    setClockForTesting({});
    const DayTime before = fromQDateTime(QDateTime::currentDateTime());
    const DayTime read = now();
    EXPECT_LE(before, read);
    EXPECT_LE(read, fromQDateTime(QDateTime::currentDateTime()));
}

TEST(DayTime, TextsUseTheLocale)
{
    const DayTime value = encodeDateTime(parts(2024, 3, 5, 14, 7, 9));
    {
        const LocaleGuard locale("de_DE");
        // de_DE short dates use two-digit years and dots, and times use a 24-hour clock.
        EXPECT_EQ(dateToString(value), "05.03.24");
        EXPECT_EQ(timeToString(value), "14:07:09");
        EXPECT_EQ(dateTimeToString(value), "05.03.24 14:07:09");
        // A value at exact midnight prints as the date alone.
        EXPECT_EQ(dateTimeToString(datePart(value)), "05.03.24"); // no time at exact midnight
        DayTime parsed = 0;
        ASSERT_TRUE(tryStringToDate("05.03.24", parsed));
        EXPECT_EQ(parsed, encodeDate(2024, 3, 5));
        // Parsing also accepts one-digit day and month and a four-digit year.
        ASSERT_TRUE(tryStringToDate("5.3.1987", parsed));
        EXPECT_EQ(parsed, encodeDate(1987, 3, 5));
        ASSERT_TRUE(tryStringToTime("14:07:09", parsed));
        EXPECT_EQ(parsed, encodeTime(14, 7, 9));
        // The text parses, but 31 Feb is not a valid date, so the date is refused.
        EXPECT_FALSE(tryStringToDate("31.02.24", parsed));
        EXPECT_FALSE(tryStringToTime("25:00:00", parsed));
        EXPECT_EQ(dateSeparator(), u'.');
        EXPECT_EQ(timeSeparator(), u':');
    }
    const LocaleGuard locale("en_US");
    // en_US uses month/day order and a 12-hour clock with AM/PM.
    EXPECT_EQ(dateToString(value), "3/5/24");
    EXPECT_EQ(timeToString(value), "2:07:09 PM");
    EXPECT_EQ(dateSeparator(), u'/');
}

TEST(DayTime, DateTimeTextLeavesOutAZeroDateAndTheTimesOfDayWithTenths)
{
    const LocaleGuard locale("de_DE");
    // With a zero date part, only the time is printed.
    EXPECT_EQ(dateTimeToString(encodeTime(0, 0, 2, 500)), "00:00:02"); // below one day: the time alone
    // The whole day is dropped, so 1.25 prints as the fraction 0.25, which is 06:00.
    EXPECT_EQ(formatHms(1.25), "06:00:00");
    // 760 ms shows as the tenth 7, so the tenths are cut off, not rounded. The decimal separator
    // is the de_DE comma.
    EXPECT_EQ(formatHmsTenths(encodeDateTime(parts(2024, 3, 5, 10, 15, 30)) + encodeTime(0, 0, 0, 760)), "10:15:30,7");
}
