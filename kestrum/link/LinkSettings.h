#pragma once
// The link's settings: the values kept under the Settings key, and the fixed delays of an exchange. Tests
// shorten the time-outs and delays to run quickly.

#include <QString>
#include <cstdint>

struct LinkSettings {
    static const QString Key;

    int ComPort = 1;
    QString ModemName;
    int BaudRate = 9600;
    bool AutoBaud = false;
    bool FlowControl = false;
    uint32_t WakeUpRetries = 3;
    uint32_t CommandRetries = 7;
    uint32_t MultiBlocks = 4;
    uint32_t NormalTimeout = 1033;       // ms allowed for each byte of a reply on a direct link
    uint32_t ModemTimeout = 1933;        // the same on a modem link
    uint32_t NetworkRecoveryTime = 1500; // ms after the wake string before a networked logger is selected

    uint32_t CommandGap = 30;
    uint32_t WakeRetryPause = 500;
    uint32_t StartLoggingWait = 700;
    uint32_t SettleDelay = 100;

    // Every absent value, or a missing key, keeps its default.
    void Read();
    // Creates the key when needed; a failure ends the writing silently.
    void Write() const;

    // The device of serial port n ("COMn"): the value ComPortDevice<n> of the Settings key, else the default.
    static QString DeviceForPort(int port);
    static QString DefaultDeviceForPort(int port); // /dev/ttyS<n-1>
    // Stores the device of serial port n, creating the key when needed.
    static void SetDeviceForPort(int port, const QString& device);
};
