#pragma once
// Modem calls over an AT-command modem on a serial device. A call opens the given serial port on the modem's
// device, initialises the modem, dials, and reports the call's progress as it happens; once connected the
// port carries the data call and belongs to the link until the call is dropped. Dropping escapes to command
// mode with "+++" between two guard times and hangs up with ATH; a modem that does not confirm that is hung up
// by lowering DTR for a moment, and when even then it does not confirm, the call may still be up: the next call
// first resets the modem, in this run of the program or the next.
//
// The modem is talked to on a worker thread, so nothing here blocks the thread that owns the object; the
// call's events arrive on that thread as CallState signals. Every hang-up is a Drop: the owner waits for its
// Idle or HangUpFailed before the port closes.

#include "ModemSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace platform { class SerialPort; }
struct ModemReply;

class ModemLine : public QObject {
    Q_OBJECT
public:
    // What becomes of a call, roughly in the order a call goes through it.
    enum class CallEvent {
        Accepted,     // the modem took its initialisation: the call is under way
        Dialling,
        Ringing,
        Connected,    // with the rate; the port now carries the data call
        Busy,         // the call ended before it connected, for the reason named
        NoAnswer,
        NoDialtone,
        NoCarrier,
        Failed,       // the call could not start: the device, the initialisation or the dial command failed
        Idle,         // a dropped call is over and the modem is on hook
        HangUpFailed, // the modem did not confirm the hang-up
    };
    Q_ENUM(CallEvent)

    explicit ModemLine(platform::SerialPort& port, QObject* parent = nullptr);
    ~ModemLine() override; // stops the worker at once and waits for it

    ModemSettings Settings;

    // Only what a modem dials: digits, '*', '#', ',' (pause), 'W' (wait for dial tone), 'P' and 'T' (pulse or
    // tone). Everything else is dropped, so that a number can never carry a command to the modem.
    static QByteArray DialString(const QString& number);

    // Opens the port on the modem's device at baudRate and dials, after a reset when the last hang-up was not
    // confirmed; false when a call or a hang-up is already in hand. The outcome comes as CallState signals.
    bool MakeCall(const QByteArray& dialString, int baudRate);
    // Hangs up, or stops a call that is still being set up; Idle or HangUpFailed follows. False when there is
    // nothing to drop (the port is closed).
    bool Drop();
    // The port closes: what the worker still reports is not told, and a worker still running is stopped at
    // once (the hang-up, Drop, has ended before).
    void Release();
    // Stops at once, without hanging up: for the object's end. The port is left cancelled, to be closed. A call
    // or a hang-up cut short makes the next call reset the modem.
    void Shutdown();

signals:
    void CallState(ModemLine::CallEvent event, int rate);

private:
    enum class Wait { Line, TimedOut, Stopped, PortFailed };
    struct Read {
        Wait outcome;
        QByteArray line;
    };

    enum class Job { None, Call, HangUp };

    void StartWorker(Job job, std::function<void()> work);
    void Work(const std::function<void()>& work);
    void RunCall(const QByteArray& dialString, int baudRate, bool resetFirst);
    void AwaitCallResult();
    bool RunHangUp();
    bool HangUpByDtr(const QByteArray& confirmation);
    void ResetModem();
    void EscapeToCommandMode();
    bool Command(const QByteArray& command); // true when the modem answered OK
    bool WriteLine(const QByteArray& text);
    Read ReadLine(std::chrono::steady_clock::time_point deadline);
    std::optional<ModemReply> AwaitResult(std::chrono::steady_clock::time_point deadline);
    bool Aborted() const { return abort_.load() || stopping_.load(); }
    void Pause(uint32_t ms);
    void Post(CallEvent event, int rate = 0);
    void KeepResetDue(bool due); // on the owner's thread

    platform::SerialPort& port_;
    std::thread worker_;
    std::mutex mutex_; // guards job_ and abort_ together, so a drop never falls between a call and its end
    Job job_ = Job::None;
    std::atomic<bool> abort_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<unsigned> released_{0}; // counts the releases: what a worker posted before one is stale
    bool connected_ = false; // the worker's while it runs: the modem is in a data call
    std::atomic<bool> mayBeOffHook_{false}; // a call was dialled and its hang-up is not confirmed
};
