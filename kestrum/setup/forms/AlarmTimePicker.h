#pragma once
// The time pickers of the alarm windows (delays, periods, setup and off times): hours, minutes and seconds of a
// time of day held as a fraction of a day.

#include "platform/DayTime.h"

class QTimeEdit;

// The longest alarm time, 18:00:00.
constexpr platform::DayTime MaxAlarmTime = 0.75;

// The picker shows the time's hours, minutes and seconds.
void showAlarmTime(QTimeEdit* picker, platform::DayTime time);
// The picked time half a second after the shown second (so that it never splits short of it), cut to 18:00:00,
// which the picker then shows.
platform::DayTime takeAlarmTime(QTimeEdit* picker);
