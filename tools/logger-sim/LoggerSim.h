#pragma once
// A simulated 1000-series logger, or a network of them, as a pure function of time: bytes from the line go
// in with the time they arrived, timed chunks of reply bytes come out. No threads, no clock of its own; the
// pseudo-terminal runner (or a test) drives it.

#include "SimCommands.h"
#include "SimFaults.h"
#include "SimFrameReader.h"
#include "SimLogger.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class LoggerSim {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // What the logger saw on the line, for tests to check.
    struct Event {
        enum class Kind { Wake, Frame, BadFrame };
        Kind kind = Kind::Frame;
        char letter = 0;
        QByteArray data;
        int nuls = 0; // the length of a wake string
    };

    LoggerSim();

    SimLogger& logger(size_t index = 0) { return loggers_.at(index); }
    // A network of loggers, one per address: the wake string wakes them all, none answers it, and 'z' with
    // an address selects the one that answers the following commands.
    void setNetwork(const std::vector<uint32_t>& addresses);
    SimFaults& faults() { return faults_; }
    void setIdleSleepMs(int ms) { idleSleepMs_ = ms; }
    // The logger falls asleep after answering this many more commands (0: it does not).
    void fallAsleepAfter(int commands) { commandsUntilSleep_ = commands; }
    void setWallClock(std::function<QDateTime()> clock) { wallClock_ = std::move(clock); }

    void receive(QByteArrayView bytes, TimePoint now);
    // Runs what time alone brings: the end of a wake string, a dropped half frame, falling asleep.
    void advance(TimePoint now);
    // The reply bytes due by now, in order; hangUp when the line is to be closed after them.
    QByteArray takeDue(TimePoint now, bool& hangUp);
    std::optional<TimePoint> nextDue() const;

    const std::vector<Event>& history() const { return history_; }
    // Called with each event as it is recorded.
    void setEventObserver(std::function<void(const Event&)> observer) { observer_ = std::move(observer); }
    void clearHistory() { history_.clear(); }
    int countFrames(char letter) const;
    int countWakes() const;

private:
    struct Chunk {
        TimePoint due;
        QByteArray bytes;
        bool hangUp = false;
    };

    void record(Event event);
    static qsizetype endOfNulRun(QByteArrayView bytes, qsizetype from);
    void endWakeString(TimePoint now);
    void onWake(int nuls, TimePoint now);
    void onFrame(const SimFrameReader::Frame& frame, TimePoint now);
    SimLogger* addressee(const SimFrameReader::Frame& frame);
    void sendReplies(const std::vector<SimReply>& replies, TimePoint now);
    void sendReply(SimReply reply, std::optional<SimFault> fault, TimePoint now);
    void queue(TimePoint due, QByteArray bytes, bool hangUp = false);

    std::vector<SimLogger> loggers_;
    bool network_ = false;
    int selected_ = -1; // the network logger that answers, -1 for none
    SimFrameReader reader_;
    SimFaults faults_;
    std::deque<Chunk> output_;
    TimePoint lastByte_;
    int idleSleepMs_ = SimGuesses::IdleSleepMs;
    int commandsUntilSleep_ = 0;
    std::function<QDateTime()> wallClock_ = [] { return QDateTime::currentDateTime(); };
    std::vector<Event> history_;
    std::function<void(const Event&)> observer_;
};
