#pragma once
// The meter window's options under the Settings key. The meter window holds them; the preferences edit them.

#include <QString>

struct MeterWindowSettings {
    bool ResetPulse = false;           // reset the pulse counts after each readings request while not logging
    bool InvertEvent = false;          // show event meters inverted
    bool LogValues = false;            // append the readings to the meter log
    bool PauseMetering = false;        // hold the readings requests back while a download runs
    bool MakeSoundDuringAlarm = false; // play AlarmSound while a meter shows an alarm
    QString AlarmSound;                // the sound file played during alarms
    bool MetersGrouped = false;        // arrange the meters by their meter group

    // From the Settings key, opened without creating it; a missing key or value keeps its default, and
    // without a stored sound no sound is played.
    void ReadMeterWindowSettings();
    // Into the Settings key, creating it; the first failure ends the writing.
    bool WriteMeterWindowSettings() const;
};
