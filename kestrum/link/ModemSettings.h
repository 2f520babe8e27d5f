#pragma once
// The modem of modem contacts: an AT-command modem on a serial device. The device and the initialisation
// string are the user's (the modem settings dialog edits them); the time-outs are fixed values that tests
// shorten through the same Settings key.

#include <QString>
#include <cstdint>

struct ModemSettings {
    QString Device = QStringLiteral("/dev/ttyACM0");
    // Factory settings, no echo, result codes in words, busy and dial-tone detection.
    QString InitString = QStringLiteral("AT&FE0V1Q0X4");
    uint32_t ReplyTimeout = 3000; // ms the modem has to answer a command
    uint32_t DialTimeout = 90000; // ms from the dial command to the call's result: longer than the modem's own wait
    uint32_t GuardTime = 1100;    // ms of silence on each side of the "+++" escape
    uint32_t DtrDropTime = 500;   // ms DTR stays low to hang up a modem that did not answer its ATH
    // The last hang-up was not confirmed, and the call may still be up: the next call resets the modem first.
    // Kept across runs of the program.
    bool ResetDue = false;

    // Every absent value, or a missing key, keeps its default.
    void Read();
    // Writes the device and the initialisation string, creating the key when needed; a failure is ignored.
    void Write() const;
    void WriteResetDue() const; // a failure is ignored
};
