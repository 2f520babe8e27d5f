/*
 * Builds the English texts of the event list: a row of four columns and one sentence per
 * frequency. Each phrase ends with a space, so the pieces join with no separators. WeekdayPhrase
 * leaves off its first letter because each caller supplies it: "O" + "n every day " gives "On
 * every day ", and "every hour o" + "ver every weekend " gives "every hour over every weekend ".
 */
#include "tollin/engine/ScheduleText.h"

#include "platform/DayTime.h"

namespace tollin {
namespace {

const QStringList DayNames = {QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                              QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                              QStringLiteral("Saturday")};

constexpr std::uint32_t Weekend = 0x41;  // Sunday and Saturday
constexpr std::uint32_t Weekdays = 0x3E; // Monday to Friday

QString EventTypeText(std::uint8_t type)
{
    switch (type) {
    case TypeReminder:
        return QStringLiteral("Reminder");
    case TypeRunProgram:
        return QStringLiteral("Run Program");
    case TypeRunKestrum:
        return QStringLiteral("Run Kestrum");
    default:
        return QStringLiteral("Unknown!");
    }
}

} // namespace

QString MonthName(std::uint16_t month)
{
    static const QStringList names = {"January ", "February ", "March ",     "April ",   "May ",      "June ",
                                      "July ",    "August ",   "September ", "October ", "November ", "December "};
    // Out of range includes 0; a valid month keeps its trailing space, so 3 gives "March ".
    return month >= 1 && month <= 12 ? names[month - 1] : QStringLiteral("Month Error ");
}

QString DayOrdinal(std::uint16_t day)
{
    // The tens digit is written first, so 21 gives "21st ", 22 gives "22nd ", 12 falls in the 4 to
    // 14 range and gives "12th ", 3 gives "3rd ", and 0 gives "0th ".
    const QString tens = day >= 10 ? QString::number(day / 10) : QString();
    const int units = day % 10;
    if (day >= 4 && day <= 14)
        return tens + QString::number(units) + QStringLiteral("th ");
    switch (units) {
    case 1:
        return tens + QStringLiteral("1st ");
    case 2:
        return tens + QStringLiteral("2nd ");
    case 3:
        return tens + QStringLiteral("3rd ");
    default:
        return tens + QString::number(units) + QStringLiteral("th ");
    }
}

QString WeekdayPhrase(std::uint32_t dayFlags)
{
    // Bits beyond the seven days are ignored before the whole-set checks.
    dayFlags &= AllDays;
    if (dayFlags == AllDays)
        return QStringLiteral("n every day ");
    if (dayFlags == Weekend)
        return QStringLiteral("ver every weekend ");
    if (dayFlags == Weekdays)
        return QStringLiteral("n all weekdays ");
    QStringList days;
    // Bit n stands for DayNames[n], starting from Sunday at bit 0.
    for (int day = 0; day < DayNames.size(); ++day)
        if (dayFlags & (1u << day))
            days << DayNames[day];
    if (days.isEmpty())
        return QStringLiteral("h no! Day Error! ");
    const QString last = days.takeLast();
    // Monday, Wednesday and Friday give "Monday, Wednesday and Friday", while a single day gives
    // just its name.
    const QString named = days.isEmpty() ? last : days.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return QStringLiteral("n every ") + named + u' ';
}

QString MinutePhrase(std::uint16_t minute)
{
    switch (minute) {
    case 0:
        return QStringLiteral("On the hour ");
    case 15:
        return QStringLiteral("A quarter past ");
    case 30:
        return QStringLiteral("Half past ");
    case 45:
        return QStringLiteral("Three quarters past ");
    default:
        // Any other minute below 60 is written as its number, so 7 gives "7 minutes past ".
        return minute >= 60 ? QStringLiteral("Time Error! ") : QString::number(minute) + QStringLiteral(" minutes past ");
    }
}

// A time no clock shows (only a hand-edited file holds one) is written as its two numbers.
QString TimeText(std::uint16_t hour, std::uint16_t minute)
{
    platform::DayTime time = 0;
    if (!platform::tryEncodeTime(hour, minute, 0, 0, time))
        return QStringLiteral("%1:%2").arg(hour, 2, 10, QChar(u'0')).arg(minute, 2, 10, QChar(u'0'));
    // A valid time is written by the platform's formatter, and only its first five characters are
    // kept.
    return platform::timeToString(time).left(5);
}

QString ScheduleSentence(const event& e)
{
    // A Daily event on every day reads "On every day at " followed by the time. A frequency not
    // listed gives an empty sentence.
    switch (e.frequency) {
    case Once:
        return QStringLiteral("Once at ") + TimeText(e.hour, e.minute) + QStringLiteral(" on ") + MonthName(e.month)
               + DayOrdinal(e.dayOfMonth) + QString::number(e.year);
    case Hourly:
        return MinutePhrase(e.minute) + QStringLiteral("every hour o") + WeekdayPhrase(e.dayFlags);
    case Daily:
        return QStringLiteral("O") + WeekdayPhrase(e.dayFlags) + QStringLiteral("at ") + TimeText(e.hour, e.minute);
    case Monthly:
        return QStringLiteral("On the ") + DayOrdinal(e.dayOfMonth) + QStringLiteral("of every month at ")
               + TimeText(e.hour, e.minute);
    case Annually:
        return QStringLiteral("Annually on the ") + DayOrdinal(e.dayOfMonth) + QStringLiteral("of ")
               + MonthName(e.month) + QStringLiteral("at ") + TimeText(e.hour, e.minute);
    default:
        return {};
    }
}

QStringList EventRowTexts(const event& e)
{
    // The columns are name, enabled as Yes or No, type, and schedule. A type not listed shows as
    // "Unknown!".
    return {e.name, e.enabled ? QStringLiteral("Yes") : QStringLiteral("No"), EventTypeText(e.type),
            ScheduleSentence(e)};
}

} // namespace tollin
