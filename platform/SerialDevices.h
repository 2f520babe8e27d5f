#pragma once
// The serial devices present on this computer, found by name only (none is opened): the stable names under
// serial/by-id first, then the ttyS, ttyUSB and ttyACM devices, in natural order (ttyS2 before ttyS10).

#include <QString>
#include <vector>

namespace platform {

struct SerialDevice {
    QString path;  // what is opened and stored
    QString label; // what the user sees: a by-id name with the device it leads to, else the path
};

std::vector<SerialDevice> serialDevices();

// Tests list a folder of their own in place of /dev; empty goes back to /dev.
void setDeviceFolderForTesting(const QString& folder);

} // namespace platform
