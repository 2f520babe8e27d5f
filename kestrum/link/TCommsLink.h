#pragma once
// The link to the logger apart from its window: the serial port, the command ring, the status word, the comms
// thread's flags and retry counters, and the handling of an exchange's end. The comms window owns one and
// offers it under its own names; everything here runs on the owner's thread except what the comms thread
// reaches through the guarded accessors below.

#include "CommandRing.h"
#include "CommsHost.h"
#include "CommsStatus.h"
#include "LinkSettings.h"
#include "platform/SerialPort.h"

#include <QByteArray>
#include <QObject>
#include <atomic>
#include <memory>
#include <mutex>

class TThreadComms;

class TCommsLink : public QObject {
    Q_OBJECT
public:
    static constexpr int ConnectionOffline = 1;
    static constexpr int ConnectionConnected = 2;

    explicit TCommsLink(CommsHost& host, QObject* parent = nullptr);
    // Stops a running comms thread and waits for it, calling nothing on the host.
    ~TCommsLink() override;

    LinkSettings Settings;
    uint32_t LinkRate = 9600; // rate of the open link; frames are paced above 10000 bit/s

    // The serial port of a direct contact. A port that does not open is reported with its device and the
    // reason, which PortFailure() keeps for the comms log.
    bool OpenPort();
    QString PortFailure() const { return port_.openFailureText(); }
    void ClosePort();
    void HangUp();
    platform::SerialPort& Port() { return port_; }

    // Appends one command record and starts the comms. False, with nothing queued, when the record is shorter
    // than 3 bytes or the ring cannot take it.
    bool BufferCommand(int length, char letter, const uint8_t* data);
    void FlushCommands() {}
    void StartComms();
    void StopComms();
    void ThreadTerminated();
    // The modem's hang-up has ended, confirmed or not: a disconnect or an exit that waited for it goes on.
    void ModemHungUp(bool onHook);
    void ReportCommsError(CommsStatus status);
    void ResetRetryCounters();
    // Stops a running comms thread at once and waits for it; used before the owner goes away.
    void Shutdown();

    CommsStatus Status() const { return status_.load(); }
    void SetStatus(CommsStatus status) { status_.store(status); }
    int WakeRetryCount() const { return wakeRetryCount_.load(); }
    int CommandRetryCount() const { return commandRetryCount_.load(); }
    bool ThreadRunning() const { return threadRunning_; }
    bool ThreadFinishing() const;
    bool MoreQueued() const;
    bool DisconnectRequested = false;
    // Set by the debug window while it is shown: the link then traces every step to it.
    std::atomic<bool> DebugVisible{false};

    CommsHost& Host() { return host_; }
    TThreadComms* CommsThread() const { return thread_.get(); }

    // For the comms thread: the ring and the counters, guarded.
    QByteArray FrontRecord() const;
    uint32_t AdvanceReadIndex();
    // True, and the thread is finishing, when the ring is empty.
    bool FinishWhenEmpty();
    void AppendSleepCommand();
    void CountWakeRetry() { ++wakeRetryCount_; }
    void CountCommandRetry() { ++commandRetryCount_; }

    void AddDebugLine(const QString& line, CommsHost::DebugColour colour);
    uint32_t ReadIndex() const;
    uint32_t WriteIndex() const;

private:
    void SpawnThread();
    void RunOffline();
    void DropCommands();
    void EndOfDisconnect();
    void DisconnectEnded(bool lineFreed);
    void EndOfFailedExchange(bool stopped);
    void LeaveLineAfterFailure(CommsStatus status); // hangs up or closes the download, as the status asks
    void HangUpUnlessConnected();
    QString FailureText(CommsStatus status, int stringId) const; // the message of a failed exchange

    CommsHost& host_;
    platform::SerialPort port_;
    std::unique_ptr<TThreadComms> thread_;
    bool threadRunning_ = false;
    bool stopRequested_ = false; // StopComms was called during the running exchange
    bool disconnectAwaitsModem_ = false; // the disconnect ends once the modem has hung up
    std::atomic<CommsStatus> status_{CommsResult::Success};
    std::atomic<int> wakeRetryCount_{0};
    std::atomic<int> commandRetryCount_{0};

    mutable std::mutex ringMutex_; // guards the ring, threadFinishing_ and moreQueued_
    CommandRing ring_;
    bool threadFinishing_ = false;
    bool moreQueued_ = false;
};
