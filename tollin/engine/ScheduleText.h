#pragma once
// The plain-language texts of an event's list row. The sentence pieces end with a blank so that they run
// together as written ("On the 1st of every month at 00:15").

#include "tollin/engine/Event.h"

#include <QString>
#include <QStringList>

namespace tollin {

QString MonthName(std::uint16_t month);       // "March "
QString DayOrdinal(std::uint16_t day);        // "21st "
QString WeekdayPhrase(std::uint32_t dayFlags); // follows an "o": "n every Monday and Friday "
QString MinutePhrase(std::uint16_t minute);   // "A quarter past "
QString TimeText(std::uint16_t hour, std::uint16_t minute); // the locale's long time format, first 5 characters
QString ScheduleSentence(const event& e);

// Description, Enabled, Event Type and Scheduled, the columns of the list.
QStringList EventRowTexts(const event& e);

} // namespace tollin
