#pragma once
// A serial device opened raw for the logger link: 8 data bits, no parity, 1 stop bit, no flow control, no
// character translation, NUL bytes kept. Reads give each byte at most the per-byte time-out to arrive, so a
// silent line never blocks longer than that. Modem-control requests that the device refuses (a
// pseudo-terminal refuses them all) are ignored; the baud rate has no effect on a pseudo-terminal.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class SerialPort {
public:
    struct Transfer {
        size_t count = 0;   // bytes read or written
        bool error = false; // the device failed (or the port was cancelled) before the transfer completed
    };

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens an existing device for reading and writing; false with errorString() set when the device cannot
    // be opened or set up.
    bool open(const QString& devicePath, int baudRate);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    QString devicePath() const { return devicePath_; }
    QString errorString() const { return errorString_; }
    // Why the last open() failed, for the user: the device and the system's reason ("no such device",
    // "permission denied" with its remedy, "not a serial device", "busy"). Empty after a good open.
    QString openFailureText() const;

    void setByteTimeoutMs(int timeoutMs) { byteTimeoutMs_ = timeoutMs; }
    int byteTimeoutMs() const { return byteTimeoutMs_; }

    // Up to count bytes; stops without error at the first byte that does not arrive within the time-out.
    Transfer read(uint8_t* buffer, size_t count);
    Transfer write(const uint8_t* data, size_t count);
    bool drain();       // waits until the written bytes have left the driver
    bool purgeInput();  // drops every byte received and not yet read
    // Drops the next byte when it is the one given, waiting for it up to the time-out; any other byte stays
    // to be read. True when it was dropped.
    bool skipByte(uint8_t byte);

    // May be called from another thread: a read or write that waits, and every later one, fails at once.
    // Used to stop a worker that is blocked on the line; reopening the port clears it.
    void cancel();
    // Clears a cancel, so that the line can be used again once the worker it stopped has ended.
    void clearCancel();

    // Lowers DTR for ms milliseconds, as a modem set to hang up on it (AT&D2) is hung up, then raises it again.
    // The line's speed goes to 0 meanwhile: the POSIX hang-up, which a serial driver turns into DTR low and a
    // pseudo-terminal keeps in its settings, where the far end sees it. A cancel ends the wait early. False
    // when the port is not open or its settings cannot be changed.
    bool lowerDtr(int ms);

private:
    bool configure(int baudRate);
    void raiseModemLines();
    bool fillInput(int timeoutMs); // false on error; leaves input_ empty when the time-out passed
    bool waitWritable();
    void fail(const QString& what);
    void failOpen(const QString& what);

    int fd_ = -1;
    int cancelFd_ = -1;
    int byteTimeoutMs_ = 1000;
    QString devicePath_;
    QString errorString_;
    int openError_ = 0; // errno of the last failed open, 0 after a good one
    std::vector<uint8_t> input_; // bytes taken from the driver and not yet handed out
    size_t inputPos_ = 0;
};

} // namespace platform
