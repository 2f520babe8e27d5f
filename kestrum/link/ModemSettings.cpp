/*
 * Loads and stores the modem settings under the link's Settings key. Read lays the stored values
 * over the defaults. Write stores only the user-edited device and initialisation string, and
 * WriteResetDue stores the pending-reset flag on its own.
 */
#include "ModemSettings.h"

#include "LinkSettings.h"
#include "platform/Registry.h"

namespace {

uint32_t readMs(const platform::Registry& registry, const char* name, uint32_t fallback)
{
    const int value = registry.readInteger(QLatin1String(name), int(fallback));
    // A negative stored time, such as -1, keeps the value already held.
    return value >= 0 ? uint32_t(value) : fallback;
}

} // namespace

void ModemSettings::Read()
{
    platform::Registry registry;
    if (!registry.openKeyReadOnly(LinkSettings::Key))
        return;
    Device = registry.readString(QStringLiteral("ModemDevice"), Device);
    InitString = registry.readString(QStringLiteral("ModemInit"), InitString);
    ReplyTimeout = readMs(registry, "ModemReplyTimeout", ReplyTimeout);
    DialTimeout = readMs(registry, "ModemDialTimeout", DialTimeout);
    GuardTime = readMs(registry, "ModemGuardTime", GuardTime);
    DtrDropTime = readMs(registry, "ModemDtrDropTime", DtrDropTime);
    // ResetDue is read here but written only by WriteResetDue.
    ResetDue = registry.readBool(QStringLiteral("ModemResetDue"), ResetDue);
}

void ModemSettings::Write() const
{
    platform::Registry registry;
    if (!registry.openKey(LinkSettings::Key, true))
        return;
    // The && skips the initialisation string when writing the device fails.
    registry.writeString(QStringLiteral("ModemDevice"), Device) && registry.writeString(QStringLiteral("ModemInit"), InitString);
}

void ModemSettings::WriteResetDue() const
{
    platform::Registry registry;
    if (registry.openKey(LinkSettings::Key, true))
        registry.writeBool(QStringLiteral("ModemResetDue"), ResetDue);
}
