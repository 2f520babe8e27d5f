/*
 * Checks the helpers that turn a scheduled event into words: ScheduleSentence for each frequency
 * and for out-of-range days, months, minutes and frequencies, DayOrdinal for day numbers, and
 * EventRowTexts for the four columns of an event's list row. Each case sets the default QLocale
 * before calling, because the sentences follow it, and the fixture puts the C locale back after
 * each test so a locale set here does not reach later tests.
 */
#include "tollin/engine/ScheduleText.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace tollin;

namespace {

// One bit per weekday with Sunday lowest; Thursday has no name here and is written as the literal
// 16 where it is needed.
constexpr std::uint32_t Sun = 1, Mon = 2, Tue = 4, Wed = 8, Fri = 32, Sat = 64;

// Builds an event with only the scheduling fields set; day, month and year default to 1 January
// 2001, which only the Once and Annually sentences show.
event scheduled(std::int8_t frequency, int hour, int minute, std::uint32_t dayFlags = 0, int day = 1, int month = 1,
                int year = 2001)
{
    event e;
    e.frequency = frequency;
    e.hour = std::uint16_t(hour);
    e.minute = std::uint16_t(minute);
    e.dayFlags = dayFlags;
    e.dayOfMonth = std::uint16_t(day);
    e.month = std::uint16_t(month);
    e.year = std::uint16_t(year);
    return e;
}

class ScheduleText : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

// Daily names its weekday flags: the five weekdays read as all weekdays, Sunday with Saturday as
// every weekend, and all seven as every day even with a bit above Saturday's set. Hourly names the
// minute and ends in a space. No day flags give the day-error text, month 13 the month-error text,
// minute 60 the time-error text, and frequency 7 an empty string.
TEST_F(ScheduleText, SentencesForEveryFrequency)
{
    const struct {
        const char* locale;
        event e;
        QString sentence;
    } cases[] = {
        {"en_GB", scheduled(Once, 9, 30, 0, 5, 3, 2001), "Once at 09:30 on March 5th 2001"},
        {"en_GB", scheduled(Daily, 8, 0, Mon | Tue | Wed | 16 | Fri), "On all weekdays at 08:00"},
        {"en_GB", scheduled(Daily, 10, 0, Sun | Sat), "Over every weekend at 10:00"},
        {"en_GB", scheduled(Daily, 7, 10, Sun | Mon | Sat), "On every Sunday, Monday and Saturday at 07:10"},
        {"en_GB", scheduled(Daily, 7, 10, Tue), "On every Tuesday at 07:10"},
        {"en_GB", scheduled(Daily, 7, 10, 0), "Oh no! Day Error! at 07:10"},
        {"en_GB", scheduled(Daily, 23, 59, AllDays | 0x80), "On every day at 23:59"},
        {"en_GB", scheduled(Monthly, 0, 15, 0, 1), "On the 1st of every month at 00:15"},
        {"en_GB", scheduled(Annually, 12, 0, 0, 25, 12), "Annually on the 25th of December at 12:00"},
        {"en_GB", scheduled(Annually, 12, 0, 0, 2, 13), "Annually on the 2nd of Month Error at 12:00"},
        {"en_GB", scheduled(Hourly, 0, 30, Mon | Fri), "Half past every hour on every Monday and Friday "},
        {"en_GB", scheduled(Hourly, 0, 15, AllDays), "A quarter past every hour on every day "},
        {"en_GB", scheduled(Hourly, 0, 45, Mon | Wed | Fri),
         "Three quarters past every hour on every Monday, Wednesday and Friday "},
        {"en_GB", scheduled(Hourly, 0, 1, AllDays), "1 minutes past every hour on every day "},
        {"en_GB", scheduled(Hourly, 0, 0, 0), "On the hour every hour oh no! Day Error! "},
        {"en_GB", scheduled(Hourly, 0, 60, AllDays), "Time Error! every hour on every day "},
        {"en_GB", scheduled(7, 12, 0), ""},
        {"en_US", scheduled(Daily, 9, 30, AllDays), "On every day at 9:30:"},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(ScheduleSentence(c.e), c.sentence) << c.sentence.toStdString();
    }
}

// Days 11 to 13 take th although they end in 1, 2 and 3, while 21 to 23 take st, nd and rd; every
// result ends in a space.
TEST_F(ScheduleText, DayOrdinals)
{
    const struct {
        int day;
        QString text;
    } cases[] = {{0, "0th "},   {1, "1st "},   {2, "2nd "},   {3, "3rd "},   {4, "4th "},   {10, "10th "},
                 {11, "11th "}, {12, "12th "}, {13, "13th "}, {14, "14th "}, {20, "20th "}, {21, "21st "},
                 {22, "22nd "}, {23, "23rd "}, {24, "24th "}, {30, "30th "}, {31, "31st "}};
    for (const auto& c : cases)
        EXPECT_EQ(DayOrdinal(std::uint16_t(c.day)), c.text) << c.day;
}

// A row is the name, Yes or No for enabled, the action's name, then the schedule sentence; a type
// outside the known ones shows Unknown!.
TEST_F(ScheduleText, RowTexts)
{
    QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    event kestrum = scheduled(Monthly, 6, 5, 0, 3);
    kestrum.name = "Fetch";
    kestrum.enabled = true;
    kestrum.type = TypeRunKestrum;
    EXPECT_EQ(EventRowTexts(kestrum), QStringList({"Fetch", "Yes", "Run Kestrum", "On the 3rd of every month at 06:05"}));

    event odd = kestrum;
    odd.enabled = false;
    odd.type = 9;
    EXPECT_EQ(EventRowTexts(odd).mid(1, 2), QStringList({"No", "Unknown!"}));
    odd.type = TypeReminder;
    EXPECT_EQ(EventRowTexts(odd)[2], "Reminder");
    odd.type = TypeRunProgram;
    EXPECT_EQ(EventRowTexts(odd)[2], "Run Program");
}
