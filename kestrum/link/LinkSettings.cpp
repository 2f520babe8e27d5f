/*
 * Loads and stores the link settings as values of one registry key. When a value is absent, the
 * member's current value is kept. Device names of serial ports are separate values, read and
 * written one at a time. The fixed delays (CommandGap, WakeRetryPause, StartLoggingWait,
 * SettleDelay) are never read or written here.
 */
#include "LinkSettings.h"

#include "platform/Registry.h"

const QString LinkSettings::Key = QStringLiteral("\\Software\\Corvane\\Kestrum\\Settings");

namespace {

uint32_t readCount(const platform::Registry& registry, const char* name, uint32_t fallback)
{
    // The fallback goes to the registry as int and the result is cast back to uint32_t.
    return uint32_t(registry.readInteger(QLatin1String(name), int(fallback)));
}

// Port 3 gives "ComPortDevice3".
QString portDeviceValue(int port) { return QStringLiteral("ComPortDevice%1").arg(port); }

} // namespace

void LinkSettings::Read()
{
    platform::Registry registry;
    // If the key cannot be opened, every member keeps its value.
    if (!registry.openKeyReadOnly(Key))
        return;
    ComPort = registry.readInteger(QStringLiteral("ComPort"), ComPort);
    ModemName = registry.readString(QStringLiteral("ModemName"), ModemName);
    BaudRate = registry.readInteger(QStringLiteral("BaudRate"), BaudRate);
    AutoBaud = registry.readBool(QStringLiteral("AutoBaud"), AutoBaud);
    FlowControl = registry.readBool(QStringLiteral("FlowControl"), FlowControl);
    WakeUpRetries = readCount(registry, "WakeUpRetries", WakeUpRetries);
    CommandRetries = readCount(registry, "CommandRetries", CommandRetries);
    MultiBlocks = readCount(registry, "MultiBlocks", MultiBlocks);
    NormalTimeout = readCount(registry, "NormalTimeout", NormalTimeout);
    ModemTimeout = readCount(registry, "ModemTimeout", ModemTimeout);
    NetworkRecoveryTime = readCount(registry, "NetworkRecoveryTime", NetworkRecoveryTime);
}

void LinkSettings::Write() const
{
    platform::Registry registry;
    if (!registry.openKey(Key, true))
        return;
    // The && chain stops at the first failed write, so values after it keep whatever was stored
    // before.
    registry.writeInteger(QStringLiteral("ComPort"), ComPort) && registry.writeString(QStringLiteral("ModemName"), ModemName)
        && registry.writeBool(QStringLiteral("AutoBaud"), AutoBaud) && registry.writeInteger(QStringLiteral("BaudRate"), BaudRate)
        && registry.writeBool(QStringLiteral("FlowControl"), FlowControl)
        && registry.writeInteger(QStringLiteral("WakeUpRetries"), int(WakeUpRetries))
        && registry.writeInteger(QStringLiteral("CommandRetries"), int(CommandRetries))
        && registry.writeInteger(QStringLiteral("MultiBlocks"), int(MultiBlocks))
        && registry.writeInteger(QStringLiteral("NormalTimeout"), int(NormalTimeout))
        && registry.writeInteger(QStringLiteral("ModemTimeout"), int(ModemTimeout))
        && registry.writeInteger(QStringLiteral("NetworkRecoveryTime"), int(NetworkRecoveryTime));
}

// Port 1 ("COM1") gives /dev/ttyS0.
QString LinkSettings::DefaultDeviceForPort(int port) { return QStringLiteral("/dev/ttyS%1").arg(port - 1); }

QString LinkSettings::DeviceForPort(int port)
{
    const QString fallback = DefaultDeviceForPort(port);
    platform::Registry registry;
    if (!registry.openKeyReadOnly(Key))
        return fallback;
    const QString device = registry.readString(portDeviceValue(port));
    // An absent or empty value both give the default device.
    return device.isEmpty() ? fallback : device;
}

void LinkSettings::SetDeviceForPort(int port, const QString& device)
{
    platform::Registry registry;
    // If the key cannot be opened or made, nothing is stored and no error is reported.
    if (registry.openKey(Key, true))
        registry.writeString(portDeviceValue(port), device);
}
