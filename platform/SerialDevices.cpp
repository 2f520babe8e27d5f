/*
 * Lists the serial devices found by name in a folder (/dev, or a test's folder) without opening
 * any of them. The serial/by-id links come first, each labelled with the device it leads to, then
 * the ttyS, ttyUSB and ttyACM entries. Each group is sorted by the text before the trailing number
 * and then by that number. The test folder is a function-local static, shared by deviceFolder and
 * setDeviceFolderForTesting.
 */
#include "SerialDevices.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace platform {
namespace {

QString& deviceFolderOverride()
{
    static QString folder;
    return folder;
}

QString deviceFolder()
{
    return deviceFolderOverride().isEmpty() ? QStringLiteral("/dev") : deviceFolderOverride();
}

// Devices are character devices in /dev and plain files in a test's folder; a by-id name is a link.
constexpr QDir::Filters DeviceEntries = QDir::System | QDir::Files;

// A name split into its text and the number it ends with: "ttyS10" is ("ttyS", 10).
std::pair<QString, qulonglong> nameAndNumber(const QString& name)
{
    // Walks back over trailing digits: "ttyS10" stops at 4, giving ("ttyS", 10); a name without
    // digits gets number 0 from the empty tail.
    qsizetype digits = name.size();
    while (digits > 0 && name[digits - 1].isDigit())
        --digits;
    return {name.left(digits), name.mid(digits).toULongLong()};
}

QStringList naturallySorted(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // The whole name breaks ties, so "ttyS02" and "ttyS2", both ("ttyS", 2), still get a
        // strict order.
        return std::pair(nameAndNumber(a), a) < std::pair(nameAndNumber(b), b);
    });
    return names;
}

void addStableNames(const QDir& dev, std::vector<SerialDevice>& devices)
{
    const QDir byId(dev.filePath(QStringLiteral("serial/by-id")));
    // A missing by-id folder lists nothing, so no stable names are added.
    for (const QString& name : naturallySorted(byId.entryList(DeviceEntries))) {
        const QString path = byId.filePath(name);
        const QString target = QFileInfo(path).symLinkTarget();
        // A plain file has no link target and shows its name alone.
        const QString label = target.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, QFileInfo(target).fileName());
        devices.push_back({path, label});
    }
}

} // namespace

std::vector<SerialDevice> serialDevices()
{
    const QDir dev(deviceFolder());
    std::vector<SerialDevice> devices;
    addStableNames(dev, devices);
    // Nothing is dropped for being reached through a by-id link as well, so such a device shows
    // under both names.
    for (const char* pattern : {"ttyS*", "ttyUSB*", "ttyACM*"}) {
        for (const QString& name : naturallySorted(dev.entryList({QLatin1String(pattern)}, DeviceEntries))) {
            const QString path = dev.filePath(name);
            devices.push_back({path, path});
        }
    }
    return devices;
}

void setDeviceFolderForTesting(const QString& folder) { deviceFolderOverride() = folder; }

} // namespace platform
