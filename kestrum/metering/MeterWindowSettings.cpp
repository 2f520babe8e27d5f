/*
 * Loads and stores the meter window's options as named values under the settings key through
 * platform::Registry. Reading starts from the defaults, and writing stops at the first failed
 * call.
 */
#include "kestrum/metering/MeterWindowSettings.h"

#include "kestrum/link/TMarlot.h"
#include "platform/Registry.h"

void MeterWindowSettings::ReadMeterWindowSettings()
{
    *this = MeterWindowSettings();
    // The defaults are restored first, so a missing key leaves every option at its default value.
    platform::Registry registry;
    if (!registry.openKeyReadOnly(MarlotSettings::Key))
        return;
    ResetPulse = registry.readBool("ResetPulse", ResetPulse);
    InvertEvent = registry.readBool("InvertEvent", InvertEvent);
    LogValues = registry.readBool("LogValues", LogValues);
    PauseMetering = registry.readBool("PauseMetering", PauseMetering);
    // The sound flag is read as false unless an AlarmSound value is stored, whatever the stored
    // flag says.
    MakeSoundDuringAlarm = registry.readBool("MakeSoundDuringAlarm", MakeSoundDuringAlarm) && registry.valueExists("AlarmSound");
    AlarmSound = registry.readString("AlarmSound");
    MetersGrouped = registry.readBool("MetersGrouped", MetersGrouped);
}

bool MeterWindowSettings::WriteMeterWindowSettings() const
{
    platform::Registry registry;
    // Because of the && chain, the first failed write skips every later one and closeKey; the
    // result is then false.
    return registry.openKey(MarlotSettings::Key, true) && registry.writeBool("ResetPulse", ResetPulse)
           && registry.writeBool("InvertEvent", InvertEvent) && registry.writeBool("LogValues", LogValues)
           && registry.writeBool("PauseMetering", PauseMetering)
           && registry.writeBool("MakeSoundDuringAlarm", MakeSoundDuringAlarm)
           && registry.writeString("AlarmSound", AlarmSound) && registry.writeBool("MetersGrouped", MetersGrouped)
           && registry.closeKey();
}
