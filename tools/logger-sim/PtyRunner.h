#pragma once
// Puts a LoggerSim on a pseudo-terminal: the program opens devicePath() as its serial port, and a thread
// here feeds what it writes to the simulator and writes the simulator's replies back at their time. The
// runner keeps the slave side open itself, so the line stays up between two openings by the program.

#include "LoggerSim.h"

#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

class PtyRunner {
public:
    PtyRunner() = default;
    ~PtyRunner();
    PtyRunner(const PtyRunner&) = delete;
    PtyRunner& operator=(const PtyRunner&) = delete;

    // Opens the pseudo-terminal and starts answering; false with errorString() set on failure.
    bool start();
    void stop();
    QString devicePath() const { return devicePath_; }
    QString errorString() const { return errorString_; }

    // Runs fn on the simulator while the line thread keeps off it.
    template <typename Fn>
    auto withSim(Fn&& fn)
    {
        std::lock_guard lock(mutex_);
        return fn(sim_);
    }

private:
    void run();
    void exchange(LoggerSim::TimePoint now);
    void closeMaster();
    bool fail(const char* what);

    LoggerSim sim_;
    std::mutex mutex_;
    std::thread thread_;
    int master_ = -1;
    int heldSlave_ = -1;
    int stopFd_ = -1;
    QByteArray pendingOutput_; // reply bytes the line has not taken yet
    QString devicePath_;
    QString errorString_;
};
