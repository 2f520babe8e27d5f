#pragma once
// The comms thread: one exchange with the logger. It wakes the logger unless it is awake, sends the queued
// command records one by one, checks each reply, hands every good reply to the main thread, carries
// multi-block transfers, and appends a sleep command at the end of a batch when the user keeps the logger
// asleep. It ends when the ring is empty or the exchange fails; its owner handles the end.
//
// The thread touches no timer and no widget: it reaches the main thread only through Synchronize.

#include "CommsHost.h"
#include "CommsStatus.h"
#include "LinkSettings.h"
#include "Synchronizer.h"

#include <QByteArray>
#include <QString>
#include <QThread>
#include <cstdint>

class TCommsLink;
namespace platform { class SerialPort; }

class TThreadComms : public QThread {
    Q_OBJECT
public:
    static constexpr int WakeBlockSize = 30;

    explicit TThreadComms(TCommsLink& link);

    // Asks the thread to stop: it sends a final sleep command before the next command and ends.
    void Terminate() { requestInterruption(); }
    // Stops at once for shut-down: no further call reaches the main thread and the port's waits end.
    void Abandon();

protected:
    void run() override { Execute(); }

private:
    // One try of a command: what became of it.
    enum class TryOutcome { Done, FoundAsleep };

    void Execute();
    bool RunPass();             // false when the thread must end
    bool WakeLogger();          // true when the logger is awake
    void WakeOnce();
    void SelectNetworkLogger();
    TryOutcome TryCommand(const QByteArray& record, char& letter);
    bool AfterCommand(const QByteArray& record, char letter, bool& passFailed); // false when the thread must end
    void EndOfBatch();
    void SendSleepCommand();

    char SendCommand(const QByteArray& record);
    void ReceiveReply(char expected);
    int ReplyBlockNumber() const;
    bool IsEarlierBlock() const;
    bool ReadHeader(char expected, uint8_t header[4], size_t& received);
    void SendWakeString();
    int ReadBytes(uint8_t* buffer, size_t count, size_t& received);
    int WriteBytes(const uint8_t* buffer, size_t count, bool pace, size_t& written);
    bool WriteAndWait(const uint8_t* buffer, size_t count, size_t& written);
    void RestartAwakeTimer();
    bool Terminated() const;
    void Pause(uint32_t ms);

    // Main-thread calls.
    void HandReply();
    void ShowActivity(int stringId);
    void ShowAwakeState();
    void ShowRetries();
    bool DecideSleep();
    void Trace(const QString& line, CommsHost::DebugColour colour);
    bool Tracing() const;
    void TraceSent(const QByteArray& frame);
    void TraceReceivedHeader(const uint8_t* header, size_t received);
    void TraceReceivedData(const uint8_t* data, size_t received, size_t expected);
    void TraceProgress(const QString& line) { Trace(line, CommsHost::DebugColour::Lime); }

    TCommsLink& link_;
    CommsHost& host_;
    platform::SerialPort& port_;
    const LinkSettings settings_;
    const uint32_t linkRate_;
    Synchronizer sync_;

    bool sleepAppended_ = false;
    uint8_t firstParameter_ = 0;
    uint16_t firstBlock_ = 0; // the first block number of the 't' request being answered
    char replyLetter_ = 0;
    QByteArray replyData_;

    // State of one run.
    int passCounter_ = 0;
    char previousLetter_ = 0;
    bool resendSingle_ = false;
};
