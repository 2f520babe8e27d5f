/*
 * Moves alarm times between day fractions and a QTimeEdit, clamping what is read to MaxAlarmTime.
 */
#include "AlarmTimePicker.h"

#include <QTimeEdit>

void showAlarmTime(QTimeEdit* picker, platform::DayTime time)
{
    const platform::DayTimeParts parts = platform::decodeDateTime(time);
    picker->setTime(QTime(parts.hour, parts.minute, parts.second));
}

platform::DayTime takeAlarmTime(QTimeEdit* picker)
{
    const QTime picked = picker->time();
    platform::DayTime time = platform::encodeTime(picked.hour(), picked.minute(), picked.second(), 500);
    if (time > MaxAlarmTime) {
        time = MaxAlarmTime;
        // Shows the clamped value back, so the picker never displays more than is stored.
        showAlarmTime(picker, time);
    }
    return time;
}
