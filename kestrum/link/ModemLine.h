#pragma once
// Modem calls over an AT-command modem on a serial device. A call opens the given serial port on the modem's
// device, initialises the modem, dials, and reports the call's progress as it happens; once connected the
// port carries the data call and belongs to the link until the call is dropped. Dropping escapes to command
// mode with "+++" between two guard times and hangs up with ATH. Before its port closes the line is released:
// whatever the road to the close, the modem is left on hook.
//
// The modem is talked to on a worker thread, so nothing here blocks the thread that owns the object; the
// call's events arrive on that thread as CallState signals.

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

    // Opens the port on the modem's device at baudRate and dials; false when a call or a hang-up is already
    // in hand. The outcome comes as CallState signals.
    bool MakeCall(const QByteArray& dialString, int baudRate);
    // Hangs up, or stops a call that is still being set up; Idle or HangUpFailed follows. False when there is
    // nothing to drop (the port is closed).
    bool Drop();
    // Leaves the modem on hook before its port closes, and waits until it is: a dial is stopped, a hang-up under
    // way finishes, a call still up is hung up here. What the call then reports is not told: the line has
    // ended.
    void Release();
    // Stops at once, without hanging up: for the object's end. The port is left cancelled, to be closed.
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
    void RunCall(const QByteArray& dialString, int baudRate);
    void AwaitCallResult();
    bool RunHangUp();
    void EscapeToCommandMode();
    bool Command(const QByteArray& command); // true when the modem answered OK
    bool WriteLine(const QByteArray& text);
    Read ReadLine(std::chrono::steady_clock::time_point deadline);
    std::optional<ModemReply> AwaitResult(std::chrono::steady_clock::time_point deadline);
    bool Aborted() const { return abort_.load() || stopping_.load(); }
    void Pause(uint32_t ms);
    void Post(CallEvent event, int rate = 0);

    platform::SerialPort& port_;
    std::thread worker_;
    std::mutex mutex_; // guards job_ and abort_ together, so a drop never falls between a call and its end
    Job job_ = Job::None;
    std::atomic<bool> abort_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<unsigned> released_{0}; // counts the releases: what a worker posted before one is stale
    bool connected_ = false; // the worker's while it runs: the modem is in a data call
};
