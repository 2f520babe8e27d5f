#include "TThreadComms.h"

#include "CommsTexts.h"
#include "FrameCodec.h"
#include "kestrum/core/services/TLangs.h"
#include "TCommsLink.h"
#include "platform/SerialPort.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Colour = CommsHost::DebugColour;
using namespace CommsResult;

// Above this rate every frame byte goes out by itself, followed by a pause the logger needs to keep up.
constexpr uint32_t PacedLinkRate = 10000;
constexpr auto PaceDelay = std::chrono::microseconds(1500);

constexpr int PortError = 3;
constexpr int WriteError = 2;

// A single-block 't' request has LEN 5; a longer one asks for several blocks.
constexpr uint8_t SingleBlockLength = 5;
constexpr int MultiBlockTesting = 1;
constexpr int MultiBlockOn = 2;
constexpr int SingleBlockMode = 3;

QString hexBytes(const uint8_t* bytes, size_t count)
{
    QString text;
    for (size_t i = 0; i < count; ++i)
        text += QString::asprintf("0x%2.2hX ", uint16_t(bytes[i]));
    return text;
}

} // namespace

TThreadComms::TThreadComms(TCommsLink& link)
    : link_(link), host_(link.Host()), port_(link.Port()), settings_(link.Settings), linkRate_(link.LinkRate), sync_(&link)
{
}

void TThreadComms::Abandon()
{
    sync_.cancel();
    requestInterruption();
    port_.cancel();
}

bool TThreadComms::Terminated() const { return isInterruptionRequested() || sync_.cancelled(); }

void TThreadComms::Pause(uint32_t ms)
{
    // Slices, so that shut-down does not wait out a long pause.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!sync_.cancelled()) {
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(20)));
    }
}

// ---- The exchange ----

void TThreadComms::Execute()
{
    link_.SetStatus(ExchangeStarted);
    sleepAppended_ = false;
    Trace(QStringLiteral("Thread running."), Colour::Red);
    // A success resets the pass counter, so a command may fail in up to two passes after the last success.
    while (passCounter_ < 2 && link_.Status() != Success) {
        ++passCounter_;
        if (!RunPass())
            return;
    }
}

bool TThreadComms::RunPass()
{
    if (!host_.loggerAwake() && !WakeLogger())
        return false;
    link_.SetStatus(ExchangeStarted);
    bool passFailed = false;
    while (!passFailed) {
        const QByteArray record = link_.FrontRecord();
        if (record.isEmpty())
            break;
        if (Terminated()) {
            Pause(settings_.SettleDelay);
            SendSleepCommand();
            return false;
        }
        char letter = 0;
        if (TryCommand(record, letter) == TryOutcome::FoundAsleep) {
            // The logger fell asleep since the last reply: nothing was sent, so the command is neither
            // answered nor failed. A new pass wakes the logger and sends it.
            TraceProgress(QStringLiteral("%1 command not sent: the Marlot is asleep. Waking it again.").arg(QChar(record[1])));
            link_.SetStatus(ExchangeStarted);
            return true;
        }
        if (!AfterCommand(record, letter, passFailed))
            return false;
    }
    return true;
}

TThreadComms::TryOutcome TThreadComms::TryCommand(const QByteArray& record, char& letter)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.constData());
    const uint8_t length = bytes[0];
    const char recordLetter = char(bytes[1]);
    for (uint32_t attempt = 0; attempt < settings_.CommandRetries; ++attempt) {
        Pause(settings_.CommandGap);
        // After a 't' the further blocks of a multi-block request may already be waiting.
        if (previousLetter_ != 't' && !port_.purgeInput()) {
            link_.SetStatus(WriteFailed);
            return TryOutcome::Done;
        }
        for (;;) {
            if (!host_.loggerAwake())
                return TryOutcome::FoundAsleep;
            if (recordLetter == 't' && length <= SingleBlockLength && host_.multiBlockState() < SingleBlockMode && !resendSingle_) {
                TraceProgress(QStringLiteral("Data request captured and suppressed for multi-block transfer."));
                letter = 't';
            } else {
                letter = SendCommand(record);
                if (recordLetter == 't' && length > SingleBlockLength && host_.multiBlockState() < SingleBlockMode)
                    resendSingle_ = false;
            }
            previousLetter_ = letter;
            firstParameter_ = record.size() > 2 ? bytes[2] : 0;
            firstBlock_ = recordLetter == 't' && record.size() > 3 ? uint16_t(bytes[2] << 8 | bytes[3]) : 0;
            if (link_.Status() > AwaitingReply)
                return TryOutcome::Done;
            if (letter == 'B')
                Pause(settings_.StartLoggingWait);
            ReceiveReply(letter);
            if (letter != 't' || host_.multiBlockState() != MultiBlockTesting)
                break;
            if (link_.Status() != TooFewBytes) {
                TraceProgress(QStringLiteral("Multiblock transfer successful. Testing finished."));
                host_.setMultiBlockState(MultiBlockOn);
                break;
            }
            // The logger answers only the first block of a request: from now on, one block per request,
            // starting with this one, sent at once.
            TraceProgress(QStringLiteral("Subsequent data block not received. Reverting to single block mode."));
            host_.setMultiBlockState(SingleBlockMode);
        }
        if (letter == 't') {
            if (link_.Status() == Success && host_.multiBlockState() == 0)
                host_.setMultiBlockState(MultiBlockTesting);
            if (link_.Status() != Success && host_.multiBlockState() == MultiBlockOn)
                resendSingle_ = true;
        }
        const CommsStatus status = link_.Status();
        if (status < TooFewBytes || status > WakeFailed)
            return TryOutcome::Done;
        link_.CountCommandRetry();
        ShowRetries();
    }
    return TryOutcome::Done;
}

bool TThreadComms::AfterCommand(const QByteArray& record, char letter, bool& passFailed)
{
    const CommsStatus status = link_.Status();
    if (status == Success) {
        HandReply();
        const CommsStatus decoded = link_.Status();
        if (sync_.cancelled() || decoded == NoDecoder || decoded == Refused || decoded == DifferentLogger)
            return false;
        const uint32_t readIndex = link_.AdvanceReadIndex();
        TraceProgress(QString::asprintf("%c command successful.\tMoving start pointer to: %u", letter, readIndex));
        passCounter_ = 0;
        if (link_.FinishWhenEmpty())
            EndOfBatch();
        return true;
    }
    if (isLineFault(status)) {
        TraceProgress(QString::asprintf("%c command failed.", record[1]));
        passFailed = true;
        host_.stopAwakeTimer(); // the next pass wakes the logger again
        return true;
    }
    return false;
}

void TThreadComms::EndOfBatch()
{
    if (DecideSleep()) {
        link_.AppendSleepCommand();
        sleepAppended_ = true;
    }
}

void TThreadComms::SendSleepCommand()
{
    static const QByteArray sleepRecord("\x03Z", 2);
    SendCommand(sleepRecord);
}

// ---- Waking and selecting ----

bool TThreadComms::WakeLogger()
{
    for (uint32_t attempt = 0; attempt < settings_.WakeUpRetries && !Terminated(); ++attempt) {
        link_.SetStatus(ExchangeStarted);
        if (attempt > 0) {
            SendSleepCommand();
            if (link_.Status() != AwaitingReply)
                break;
            Pause(settings_.WakeRetryPause);
            if (!port_.purgeInput()) {
                link_.SetStatus(WriteFailed);
                break;
            }
        }
        WakeOnce();
        if (!isLineFault(link_.Status()))
            break;
        link_.SetStatus(WakeFailed);
        link_.CountWakeRetry();
        ShowRetries();
    }
    return link_.Status() == Success;
}

void TThreadComms::WakeOnce()
{
    SendWakeString();
    if (link_.Status() != AwaitingReply)
        return;
    if (host_.network()) {
        SelectNetworkLogger();
        return;
    }
    Pause(settings_.SettleDelay);
    ReceiveReply('@');
}

void TThreadComms::SelectNetworkLogger()
{
    Pause(settings_.NetworkRecoveryTime);
    const QByteArray address = QByteArray::number(host_.networkAddress()).rightJustified(4, '0').left(4);
    const QByteArray selectRecord = FrameCodec::buildRecord('z', address);
    for (uint32_t attempt = 0; attempt < settings_.CommandRetries && !Terminated(); ++attempt) {
        Pause(settings_.CommandGap);
        SendCommand(selectRecord);
        if (link_.Status() != AwaitingReply)
            return;
        ReceiveReply('z');
        if (!isLineFault(link_.Status()))
            return;
        link_.CountCommandRetry();
        ShowRetries();
    }
}

void TThreadComms::SendWakeString()
{
    static const uint8_t wakeBlock[WakeBlockSize] = {};
    link_.SetStatus(AwaitingReply);
    ShowActivity(CommsTexts::Waking);
    size_t written = 0;
    const int blocks = std::max(settings_.BaudRate, 0) / 300 + 1;
    for (int i = 0; i < blocks && !Terminated(); ++i) {
        if (WriteBytes(wakeBlock, sizeof wakeBlock, false, written) != 0)
            link_.SetStatus(WriteFailed);
    }
    Trace(QString::asprintf("Sent:\tWake string\t(%u nulls)", unsigned(written)), Colour::Aqua);
}

// ---- Frames ----

char TThreadComms::SendCommand(const QByteArray& record)
{
    const QByteArray frame = FrameCodec::buildFrame(record);
    ShowActivity(CommsTexts::Active);
    size_t written = 0;
    if (WriteBytes(reinterpret_cast<const uint8_t*>(frame.constData()), size_t(frame.size()), true, written) != 0) {
        link_.SetStatus(WriteFailed);
        return 0;
    }
    TraceSent(frame);
    link_.SetStatus(AwaitingReply);
    return record[1];
}

bool TThreadComms::ReadHeader(char expected, uint8_t header[4], size_t& received)
{
    if (expected != '@')
        return ReadBytes(header, 4, received) == 0;
    // Before the wake reply, bytes up to its first '*' (echoed NULs, line noise) are dropped.
    for (;;) {
        size_t got = 0;
        if (ReadBytes(header, 1, got) != 0)
            return false;
        if (got == 0)
            break;
        if (header[0] == FrameCodec::Star) {
            received = 1;
            break;
        }
    }
    return ReadBytes(header + received, 3, received) == 0;
}

void TThreadComms::ReceiveReply(char expected)
{
    for (;;) {
        uint8_t header[FrameCodec::HeaderSize] = {};
        size_t received = 0;
        if (!ReadHeader(expected, header, received)) {
            link_.SetStatus(HeaderReadError);
            return;
        }
        TraceReceivedHeader(header, received);
        if (received != FrameCodec::HeaderSize || header[0] != FrameCodec::Star || header[1] != FrameCodec::Star) {
            link_.SetStatus(received == FrameCodec::HeaderSize ? InvalidHeader : TooFewBytes);
            return;
        }
        const uint8_t length = header[2];
        if (length < FrameCodec::MinimumLength) {
            Trace(QStringLiteral("Invalid Command Length! Less than 3 bytes in rest of command!"), Colour::Yellow);
            link_.SetStatus(InvalidHeader);
            return;
        }
        RestartAwakeTimer();

        const size_t dataCount = length - FrameCodec::MinimumLength;
        replyData_.resize(qsizetype(dataCount));
        auto* data = reinterpret_cast<uint8_t*>(replyData_.data());
        received = 0;
        if (ReadBytes(data, dataCount, received) != 0) {
            link_.SetStatus(DataReadError);
            return;
        }
        TraceReceivedData(data, received, dataCount);
        if (received < dataCount) {
            if (received > 0)
                RestartAwakeTimer();
            link_.SetStatus(TooFewBytes);
            return;
        }

        const FrameCodec::Checks computed = FrameCodec::extendChecks(FrameCodec::computeChecks(header + 2, 2), data, dataCount);
        uint8_t checks[FrameCodec::CheckSize] = {};
        received = 0;
        if (ReadBytes(checks, sizeof checks, received) != 0) {
            link_.SetStatus(CheckReadError);
            return;
        }
        if (received < sizeof checks) {
            Trace(QStringLiteral("Less than 2 bytes of checksum were received!"), Colour::Yellow);
            link_.SetStatus(TooFewBytes);
            return;
        }
        if (computed != FrameCodec::Checks{checks[0], checks[1]}) {
            Trace(QString::asprintf("Checksums disagree! Expected: 0x%2.2hX 0x%2.2hX Received: 0x%2.2hX 0x%2.2hX",
                                    uint16_t(computed.xorCheck), uint16_t(computed.sumCheck), uint16_t(checks[0]), uint16_t(checks[1])),
                  Colour::Yellow);
            link_.SetStatus(ChecksumMismatch);
            return;
        }

        replyLetter_ = char(header[3]);
        if (replyLetter_ == 't' && expected == 't' && IsEarlierBlock()) {
            TraceProgress(QStringLiteral("Late copy of block %1 skipped.").arg(ReplyBlockNumber()));
            continue;
        }
        if (replyLetter_ == 't' && expected != 't') {
            // A further block of the last multi-block request, still on the line when another command went out
            // between that request's blocks. Taken as this command's reply it would make the command go out a
            // second time. The blocks skipped are asked for again one by one.
            TraceProgress(QStringLiteral("Block %1 of the last request skipped.").arg(ReplyBlockNumber()));
            resendSingle_ = true;
            continue;
        }
        if (replyLetter_ == expected) {
            link_.SetStatus(Success);
        } else if (replyLetter_ == 'E') {
            // 'E' to 'W' says the logger has no hardware alarms: a reply for the dispatcher.
            link_.SetStatus(expected == 'W' ? Success : ErrorReply);
        } else if (replyLetter_ == 'Z') {
            link_.SetStatus(SleepReplySkipped); // a late sleep reply: read the next one
            continue;
        } else {
            Trace(QStringLiteral("\tWrong response! Expecting %1.").arg(QChar(expected)), Colour::Yellow);
            link_.SetStatus(WrongLetter);
        }
        return;
    }
}

// The number a data block reply starts with; -1 when the reply is too short to hold one.
int TThreadComms::ReplyBlockNumber() const
{
    return replyData_.size() < 2 ? -1 : uint8_t(replyData_[0]) << 8 | uint8_t(replyData_[1]);
}

// A block numbered below the first one asked for answers an earlier request that timed out and went out again,
// so that the logger answered it twice. Taken for this request's answer, it would make the download ask again;
// with several blocks to a request, each such request brings more stale copies than it uses up, and the
// transfer would never catch up with the line.
bool TThreadComms::IsEarlierBlock() const
{
    const int block = ReplyBlockNumber();
    return block >= 0 && block < firstBlock_;
}

// ---- The port ----

int TThreadComms::ReadBytes(uint8_t* buffer, size_t count, size_t& received)
{
    const auto transfer = port_.read(buffer, count);
    received += transfer.count;
    return transfer.error ? PortError : 0;
}

bool TThreadComms::WriteAndWait(const uint8_t* buffer, size_t count, size_t& written)
{
    // The driver takes the bytes long before they are on the line; the pauses and the reply's time-outs that
    // follow count from the moment they have left the port.
    const auto transfer = port_.write(buffer, count);
    written += transfer.count;
    if (transfer.error)
        return false;
    // Once the driver holds every byte the write has succeeded. A line that dies now, even before the wait
    // returns, fails the read of the reply, where a dead line belongs; failing the write here would depend on
    // which of the two the other end's hang-up happened to beat.
    (void)port_.drain();
    return true;
}

int TThreadComms::WriteBytes(const uint8_t* buffer, size_t count, bool pace, size_t& written)
{
    if (!pace || linkRate_ <= PacedLinkRate)
        return WriteAndWait(buffer, count, written) ? 0 : WriteError;
    for (size_t i = 0; i < count; ++i) {
        if (!WriteAndWait(buffer + i, 1, written))
            return WriteError;
        std::this_thread::sleep_for(PaceDelay);
    }
    return 0;
}

void TThreadComms::RestartAwakeTimer()
{
    host_.restartAwakeTimer();
    ShowAwakeState();
}

// ---- Calls on the main thread ----

void TThreadComms::HandReply()
{
    const CommsReply reply{replyLetter_, firstParameter_, replyData_};
    sync_.Synchronize([&] {
        // A meter reply while logging leaves the status refresh alone.
        if (!(reply.letter == 'H' && host_.logStatus() == '3'))
            host_.restartRefreshTimer();
        link_.SetStatus(host_.dispatchReply(reply));
    });
}

void TThreadComms::ShowActivity(int stringId)
{
    const QString text = langText(stringId);
    sync_.Synchronize([&] { host_.showPanel(1, text); });
}

void TThreadComms::ShowAwakeState()
{
    const QString text = langText(CommsTexts::Awake);
    sync_.Synchronize([&] { host_.showPanel(2, text); });
}

void TThreadComms::ShowRetries()
{
    const QString text = langText(CommsTexts::Retries) + QStringLiteral("%1,%2").arg(link_.WakeRetryCount()).arg(link_.CommandRetryCount());
    sync_.Synchronize([&] { host_.showPanel(3, text); });
}

bool TThreadComms::DecideSleep()
{
    // Fast metering keeps the logger awake.
    bool appendSleep = false;
    sync_.Synchronize([&] {
        appendSleep = host_.keepAsleep() && !sleepAppended_ && (!host_.meteringActive() || host_.meterTimerMs() >= 1000);
    });
    return appendSleep;
}

bool TThreadComms::Tracing() const { return link_.DebugVisible.load(); }

void TThreadComms::Trace(const QString& line, CommsHost::DebugColour colour)
{
    if (Tracing())
        sync_.Synchronize([&] { link_.AddDebugLine(line, colour); });
}

void TThreadComms::TraceSent(const QByteArray& frame)
{
    if (!Tracing())
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame.constData());
    const QString text = QString::asprintf("%c%c 0x%2.2hX %c ", bytes[0], bytes[1], uint16_t(bytes[2]), bytes[3])
                         + hexBytes(bytes + 4, size_t(frame.size()) - 4);
    Trace(QString::asprintf("Sent:\t%s\t(4 cmd bytes, %u data bytes)", qPrintable(text), unsigned(frame.size() - 6)), Colour::Aqua);
}

void TThreadComms::TraceReceivedHeader(const uint8_t* header, size_t received)
{
    if (!Tracing())
        return;
    QString text = QString::asprintf("%c%c 0x%2.2hX %c", header[0], header[1], uint16_t(header[2]), header[3]);
    if (received <= 2)
        text.truncate(int(received));
    else if (received == 3)
        text.truncate(7); // up to the LEN
    Trace(QString::asprintf("Rcvd:\t%s\t(%u cmd bytes)", qPrintable(text), unsigned(received)), Colour::Yellow);
}

void TThreadComms::TraceReceivedData(const uint8_t* data, size_t received, size_t expected)
{
    if (!Tracing())
        return;
    const QString text = hexBytes(data, received);
    if (received < expected)
        Trace(QString::asprintf("Rcvd:\t%s\t(%u data bytes).\tExpecting %u data bytes!", qPrintable(text), unsigned(received), unsigned(expected)),
              Colour::Yellow);
    else
        Trace(QString::asprintf("Rcvd:\t%s\t(%u data bytes)", qPrintable(text), unsigned(received)), Colour::Yellow);
}
