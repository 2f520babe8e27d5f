#include "TCommsLink.h"

#include "CommsTexts.h"
#include "kestrum/core/services/TLangs.h"
#include "TThreadComms.h"

#include <QDir>
#include <QtGlobal>
#include <utility>

namespace {

using Colour = CommsHost::DebugColour;
using Kind = CommsHost::MessageKind;
using namespace CommsResult;

constexpr int WakeTroubleshootingHelp = 4460;

// What follows the message for a failed exchange.
enum class Afterwards {
    HangUp,                 // the line is of no further use
    HangUpUnlessConnected,  // a contact that was never made is hung up; a connected one stays up
    CloseDownloadAndHangUp,
};

struct FailureReport {
    CommsStatus status;
    int stringId;
    Kind kind;
    Afterwards afterwards;
};

constexpr FailureReport FailureReports[] = {
    {WriteFailed, 86, Kind::Error, Afterwards::CloseDownloadAndHangUp},
    {HeaderReadError, 82, Kind::Error, Afterwards::CloseDownloadAndHangUp},
    {DataReadError, 85, Kind::Error, Afterwards::CloseDownloadAndHangUp},
    {CheckReadError, 84, Kind::Error, Afterwards::CloseDownloadAndHangUp},
    {TooFewBytes, 100, Kind::Error, Afterwards::HangUpUnlessConnected},
    {InvalidHeader, 99, Kind::Error, Afterwards::HangUpUnlessConnected},
    {WrongLetter, 88, Kind::Error, Afterwards::HangUpUnlessConnected},
    {ChecksumMismatch, 80, Kind::Error, Afterwards::HangUpUnlessConnected},
    {ErrorReply, 101, Kind::Error, Afterwards::HangUpUnlessConnected},
    {WakeFailed, 114, Kind::WarningYesNo, Afterwards::HangUpUnlessConnected},
    {NoDecoder, 112, Kind::Error, Afterwards::HangUpUnlessConnected},
    {Refused, 81, Kind::Error, Afterwards::HangUpUnlessConnected},
    {DifferentLogger, 87, Kind::Warning, Afterwards::HangUp},
};
constexpr FailureReport UnspecifiedFailure{0, 113, Kind::Error, Afterwards::CloseDownloadAndHangUp};

const FailureReport& failureReportFor(CommsStatus status)
{
    for (const FailureReport& report : FailureReports) {
        if (report.status == status)
            return report;
    }
    return UnspecifiedFailure;
}

} // namespace

TCommsLink::TCommsLink(CommsHost& host, QObject* parent) : QObject(parent), host_(host)
{
    Settings.Read();
}

TCommsLink::~TCommsLink() { Shutdown(); }

void TCommsLink::Shutdown()
{
    if (!thread_)
        return;
    disconnect(thread_.get(), nullptr, this, nullptr);
    thread_->Abandon();
    thread_->wait();
    thread_.reset();
    threadRunning_ = false;
    stopRequested_ = false;
    std::lock_guard lock(ringMutex_);
    threadFinishing_ = false;
    moreQueued_ = false;
    ring_.clear();
}

// ---- The port ----

bool TCommsLink::OpenPort()
{
    host_.showPanel(1, langText(CommsTexts::Initialising));
    const QString device = LinkSettings::DeviceForPort(Settings.ComPort);
    if (!port_.open(device, Settings.BaudRate)) {
        qWarning("Serial port %d: %s", Settings.ComPort, qPrintable(port_.errorString()));
        host_.showMessage(langText(CommsTexts::PortSetupFailed) + u'\n' + port_.openFailureText(), Kind::Error);
        return false;
    }
    port_.setByteTimeoutMs(int(Settings.NormalTimeout));
    return true;
}

void TCommsLink::ClosePort()
{
    if (thread_) {
        // The thread must not be left reading a port that is closed under it.
        Shutdown();
        host_.setCommsCursor(false);
    }
    host_.stopRefreshTimer();
    host_.stopAwakeTimer();
    host_.releaseLine();
    port_.close();
    host_.resetToIdle();
}

void TCommsLink::HangUp()
{
    if (host_.hangUpModemCall())
        return;
    host_.showPanel(0, langText(CommsTexts::Disconnecting));
    ClosePort();
}

// ---- The command ring ----

bool TCommsLink::BufferCommand(int length, char letter, const uint8_t* data)
{
    CommandRing::AppendResult result;
    uint32_t readIndex = 0;
    uint32_t writeIndex = 0;
    {
        std::lock_guard lock(ringMutex_);
        result = ring_.append(length, letter, data);
        readIndex = ring_.readIndex();
        writeIndex = ring_.writeIndex();
    }
    if (result != CommandRing::AppendResult::Appended) {
        const char* reason = result == CommandRing::AppendResult::BadLength ? "its length is outside 3 to 255" : "too many commands are waiting";
        qWarning("Command %c not queued: %s", letter, reason);
        AddDebugLine(QStringLiteral("Command %1 not queued: %2.").arg(QChar(letter)).arg(QLatin1String(reason)), Colour::Red);
        return false;
    }
    AddDebugLine(QStringLiteral("Buffering command: %1\tCommands start at: %2\tPut next command at: %3").arg(QChar(letter)).arg(readIndex).arg(writeIndex),
                 Colour::Lime);
    StartComms();
    return true;
}

void TCommsLink::StartComms()
{
    if (host_.connectionMode() == ConnectionOffline) {
        RunOffline();
        return;
    }
    if (host_.modemHangingUp() || host_.modemDialling()) {
        DropCommands();
        return;
    }
    {
        std::lock_guard lock(ringMutex_);
        if (threadFinishing_) {
            moreQueued_ = true; // the running thread is about to end; its end starts a new exchange
            return;
        }
    }
    if (!threadRunning_)
        SpawnThread();
}

void TCommsLink::RunOffline()
{
    for (;;) {
        QByteArray record;
        {
            std::lock_guard lock(ringMutex_);
            record = ring_.front();
            if (record.isEmpty())
                return;
            ring_.advance();
        }
        host_.processOfflineCommand(record[1], record.mid(2));
    }
}

void TCommsLink::SpawnThread()
{
    threadRunning_ = true;
    {
        std::lock_guard lock(ringMutex_);
        moreQueued_ = false;
    }
    AddDebugLine(QStringLiteral("Spawning new communications thread..."), Colour::Red);
    thread_ = std::make_unique<TThreadComms>(*this);
    TThreadComms* spawned = thread_.get();
    connect(spawned, &QThread::finished, this, [this, spawned] {
        if (thread_.get() == spawned)
            ThreadTerminated();
    }, Qt::QueuedConnection);
    spawned->start();
    host_.setCommsCursor(true);
}

void TCommsLink::StopComms()
{
    if (host_.connectionMode() == ConnectionOffline) {
        host_.resetToIdle();
        return;
    }
    // A call still being dialled has no exchange to stop: the stop ends the call.
    if (host_.modemDialling()) {
        HangUp();
        return;
    }
    stopRequested_ = true;
    static const uint8_t noData = 0;
    BufferCommand(3, 'Z', &noData);
    FlushCommands();
    if (thread_)
        thread_->Terminate();
}

// The modem has the line: what was asked for is dropped, a stop included, as the line's close would drop it.
void TCommsLink::DropCommands()
{
    stopRequested_ = false;
    {
        std::lock_guard lock(ringMutex_);
        ring_.clear();
    }
    AddDebugLine(host_.modemDialling() ? QStringLiteral("Commands dropped: the modem is dialling.")
                                       : QStringLiteral("Commands dropped: the modem is hanging up."),
                 Colour::Red);
}

void TCommsLink::ResetRetryCounters()
{
    wakeRetryCount_ = 0;
    commandRetryCount_ = 0;
}

// ---- The end of an exchange ----

void TCommsLink::ThreadTerminated()
{
    if (thread_) {
        thread_->wait();
        thread_.reset();
    }
    threadRunning_ = false;
    const bool stopped = std::exchange(stopRequested_, false);
    bool startAgain = false;
    {
        std::lock_guard lock(ringMutex_);
        threadFinishing_ = false;
        // Commands queued while the thread was finishing get an exchange of their own after a success;
        // otherwise whatever waits is dropped.
        startAgain = moreQueued_ && !ring_.isEmpty() && Status() == Success && !DisconnectRequested;
        if (!startAgain)
            ring_.clear();
        moreQueued_ = false;
    }
    host_.setCommsCursor(false);
    host_.showPanel(1, langText(CommsTexts::Idle));
    host_.showPanel(2, langText(host_.loggerAwake() ? CommsTexts::Awake : CommsTexts::Asleep));
    host_.channelsConfirmed();
    AddDebugLine(QStringLiteral("Thread deleted."), Colour::Red);

    if (DisconnectRequested) {
        EndOfDisconnect();
        return;
    }
    if (Status() != Success) {
        EndOfFailedExchange(stopped);
    } else {
        host_.exchangeSucceeded();
        if (host_.automated())
            host_.autoStepSucceeded();
    }
    if (host_.automated())
        host_.autoRunStep();
    if (startAgain && !threadRunning_)
        StartComms();
}

// A modem that is hanging up has the line until it is on hook: the disconnect ends then.
void TCommsLink::EndOfDisconnect()
{
    host_.prepareDisconnect();
    HangUp();
    if (host_.modemHangingUp())
        disconnectAwaitsModem_ = true;
    else
        DisconnectEnded(true);
}

// The automated contact's step ends with the line: it has failed when the modem may still hold the call. An
// exit that waited for this disconnect (an automated contact's end among them) goes on.
void TCommsLink::DisconnectEnded(bool lineFreed)
{
    if (host_.automated()) {
        lineFreed ? host_.autoStepSucceeded() : host_.autoStepFailed();
        host_.autoRunStep();
    }
    if (host_.quitPending())
        host_.closeMainWindow();
}

void TCommsLink::ModemHungUp(bool onHook)
{
    if (std::exchange(disconnectAwaitsModem_, false))
        DisconnectEnded(onHook);
    else if (host_.quitPending())
        host_.closeMainWindow();
}

// A pass that a stop request ended has not failed: the automated contact learns of the stop from its own
// Cancel, and the stop is told as the cancel it is. The line is left as the pass's status says either way.
void TCommsLink::EndOfFailedExchange(bool stopped)
{
    if (host_.automated())
        stopped ? host_.autoStepSucceeded() : host_.autoStepFailed();
    if (host_.quitPending())
        host_.closeMainWindow();
    if (!stopped) {
        ReportCommsError(Status());
        return;
    }
    host_.showMessage(langText(CommsTexts::ContactCancelled).trimmed(), Kind::Warning);
    LeaveLineAfterFailure(Status());
}

void TCommsLink::ReportCommsError(CommsStatus status)
{
    const FailureReport& report = failureReportFor(status);
    const int answer = host_.showMessage(FailureText(status, report.stringId), report.kind);
    if (status == WakeFailed && answer == CommsHost::AnswerYes)
        host_.showHelp(WakeTroubleshootingHelp);
    LeaveLineAfterFailure(status);
}

void TCommsLink::LeaveLineAfterFailure(CommsStatus status)
{
    switch (failureReportFor(status).afterwards) {
    case Afterwards::HangUp:
        HangUp();
        break;
    case Afterwards::HangUpUnlessConnected:
        HangUpUnlessConnected();
        break;
    case Afterwards::CloseDownloadAndHangUp:
        host_.closeDownloadWindow();
        HangUp();
        break;
    }
}

// A port failure names the device. Once connected, the device was open and answering: the logger has gone
// silent or the line has failed, whatever the stage the exchange had reached.
QString TCommsLink::FailureText(CommsStatus status, int stringId) const
{
    const QString device = QDir::toNativeSeparators(port_.devicePath());
    if (status < WriteFailed || status > CheckReadError || device.isEmpty())
        return langText(stringId);
    if (host_.connectionMode() == ConnectionConnected)
        return QStringLiteral("The Marlot on %1 stopped answering, or the line to it failed.").arg(device);
    return langText(stringId) + u'\n' + device;
}

void TCommsLink::HangUpUnlessConnected()
{
    if (host_.connectionMode() != ConnectionConnected)
        HangUp();
    else
        host_.closeDownloadWindow();
}

// ---- Guarded access for the comms thread ----

QByteArray TCommsLink::FrontRecord() const
{
    std::lock_guard lock(ringMutex_);
    return ring_.front();
}

uint32_t TCommsLink::AdvanceReadIndex()
{
    std::lock_guard lock(ringMutex_);
    return ring_.advance();
}

bool TCommsLink::FinishWhenEmpty()
{
    std::lock_guard lock(ringMutex_);
    if (!ring_.isEmpty())
        return false;
    threadFinishing_ = true;
    return true;
}

void TCommsLink::AppendSleepCommand()
{
    std::lock_guard lock(ringMutex_);
    ring_.append(3, 'Z', nullptr);
}

bool TCommsLink::ThreadFinishing() const
{
    std::lock_guard lock(ringMutex_);
    return threadFinishing_;
}

bool TCommsLink::MoreQueued() const
{
    std::lock_guard lock(ringMutex_);
    return moreQueued_;
}

uint32_t TCommsLink::ReadIndex() const
{
    std::lock_guard lock(ringMutex_);
    return ring_.readIndex();
}

uint32_t TCommsLink::WriteIndex() const
{
    std::lock_guard lock(ringMutex_);
    return ring_.writeIndex();
}

void TCommsLink::AddDebugLine(const QString& line, CommsHost::DebugColour colour)
{
    if (DebugVisible.load())
        host_.addDebugLine(line, colour);
}
