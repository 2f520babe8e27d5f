#pragma once
// A simulated modem on a pseudo-terminal of its own, with a simulated logger behind it: the program opens
// devicePath() as its modem, initialises and dials it, and once the call is connected talks to the logger
// through it. The logger runs on its own pseudo-terminal (logger()), which this runner holds open as the far
// end of the call.

#include "ModemFront.h"
#include "PtyRunner.h"

#include <QByteArray>
#include <QString>
#include <mutex>
#include <thread>

class ModemPtyRunner {
public:
    ModemPtyRunner() = default;
    ~ModemPtyRunner();
    ModemPtyRunner(const ModemPtyRunner&) = delete;
    ModemPtyRunner& operator=(const ModemPtyRunner&) = delete;

    // Starts the logger and the modem's pseudo-terminal; false with errorString() set on failure.
    bool start();
    void stop();
    QString devicePath() const { return devicePath_; }
    QString errorString() const { return errorString_; }
    PtyRunner& logger() { return logger_; }

    // Runs fn on the modem while the line thread keeps off it.
    template <typename Fn>
    auto withModem(Fn&& fn)
    {
        std::lock_guard lock(mutex_);
        return fn(front_);
    }

private:
    bool openModemLine();
    bool openLoggerLine();
    void run();
    int pollTimeoutMs();
    void exchange(ModemFront::TimePoint now);
    void closeAll();
    bool fail(const char* what);

    PtyRunner logger_;
    ModemFront front_;
    std::mutex mutex_;
    std::thread thread_;
    int master_ = -1;     // the modem's pseudo-terminal, our side
    int heldSlave_ = -1;  // held open so the line stays up between two openings by the program
    int loggerLine_ = -1; // the far end of the call: the logger's line
    int stopFd_ = -1;
    QByteArray toProgram_; // bytes the line has not taken yet, each way
    QByteArray toLogger_;
    QString devicePath_;
    QString errorString_;
};
