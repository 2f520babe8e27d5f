#include "ModemLine.h"

#include "ModemReply.h"
#include "platform/SerialPort.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// How long a waiting worker goes without looking whether it is asked to stop.
constexpr int PollMs = 20;
constexpr qsizetype MaxReplyLine = 256;
constexpr char DialCharacters[] = "0123456789*#,WPT";

Clock::time_point after(uint32_t ms) { return Clock::now() + std::chrono::milliseconds(ms); }

// The event of a result code that ends a call before it connects; none for the others.
std::optional<ModemLine::CallEvent> callEnding(ModemReply::Code code)
{
    using Event = ModemLine::CallEvent;
    switch (code) {
    case ModemReply::Code::Busy:
        return Event::Busy;
    case ModemReply::Code::NoAnswer:
        return Event::NoAnswer;
    case ModemReply::Code::NoDialtone:
        return Event::NoDialtone;
    case ModemReply::Code::NoCarrier:
        return Event::NoCarrier;
    case ModemReply::Code::Error:
        return Event::Failed;
    default:
        return std::nullopt;
    }
}

} // namespace

ModemLine::ModemLine(platform::SerialPort& port, QObject* parent) : QObject(parent), port_(port)
{
    Settings.Read();
}

ModemLine::~ModemLine() { Shutdown(); }

QByteArray ModemLine::DialString(const QString& number)
{
    QByteArray dial;
    for (QChar c : number) {
        const char latin = c.toUpper().toLatin1();
        if (latin != 0 && std::strchr(DialCharacters, latin))
            dial += latin;
    }
    return dial;
}

bool ModemLine::MakeCall(const QByteArray& dialString, int baudRate)
{
    {
        std::lock_guard lock(mutex_);
        if (job_ != Job::None)
            return false;
    }
    StartWorker(Job::Call, [this, dialString, baudRate, resetFirst = Settings.ResetDue] {
        RunCall(dialString, baudRate, resetFirst);
    });
    return true;
}

bool ModemLine::Drop()
{
    {
        std::lock_guard lock(mutex_);
        if (job_ == Job::Call) {
            abort_ = true; // the call's worker hangs up when it has stopped
            return true;
        }
        if (job_ == Job::HangUp)
            return true;
    }
    if (!port_.isOpen())
        return false;
    port_.clearCancel(); // the link's exchange, stopped for the hang-up, leaves the line cancelled
    StartWorker(Job::HangUp, [this] {
        const bool onHook = RunHangUp();
        if (!stopping_)
            Post(onHook ? CallEvent::Idle : CallEvent::HangUpFailed);
    });
    return true;
}

void ModemLine::Release()
{
    Shutdown();
    ++released_;
}

void ModemLine::Shutdown()
{
    stopping_ = true;
    {
        std::lock_guard lock(mutex_);
        if (job_ != Job::None)
            port_.cancel(); // ends the worker's wait on the line at once
    }
    if (worker_.joinable())
        worker_.join();
    stopping_ = false;
    abort_ = false; // no worker is left to take it
    connected_ = false;
    if (mayBeOffHook_)
        KeepResetDue(true);
}

void ModemLine::StartWorker(Job job, std::function<void()> work)
{
    if (worker_.joinable())
        worker_.join(); // the previous job has ended; its thread may still be returning
    {
        std::lock_guard lock(mutex_);
        job_ = job;
        abort_ = false;
    }
    worker_ = std::thread([this, work = std::move(work)] { Work(work); });
}

void ModemLine::Work(const std::function<void()>& work)
{
    work();
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (!abort_ || stopping_) {
                job_ = Job::None;
                return;
            }
            abort_ = false;
            job_ = Job::HangUp;
        }
        const bool onHook = RunHangUp();
        if (!stopping_)
            Post(onHook ? CallEvent::Idle : CallEvent::HangUpFailed);
    }
}

// ---- The call ----

void ModemLine::RunCall(const QByteArray& dialString, int baudRate, bool resetFirst)
{
    connected_ = false;
    if (!port_.open(Settings.Device, baudRate)) {
        qWarning("Modem: %s", qPrintable(port_.errorString()));
        Post(CallEvent::Failed);
        return;
    }
    port_.setByteTimeoutMs(PollMs);
    port_.purgeInput();
    // Whether the reset worked, the initialisation's answer tells.
    if (resetFirst)
        ResetModem();
    if (!Command(Settings.InitString.toLatin1())) {
        if (!Aborted())
            Post(CallEvent::Failed);
        return;
    }
    Post(CallEvent::Accepted);
    if (Aborted())
        return;
    mayBeOffHook_ = true;
    if (!WriteLine("ATD" + dialString)) {
        Post(CallEvent::Failed);
        return;
    }
    Post(CallEvent::Dialling);
    AwaitCallResult();
}

void ModemLine::AwaitCallResult()
{
    const auto deadline = after(Settings.DialTimeout);
    for (;;) {
        const Read read = ReadLine(deadline);
        switch (read.outcome) {
        case Wait::Stopped:
            return; // the hang-up that follows stops the dial
        case Wait::PortFailed:
            Post(CallEvent::Failed);
            return;
        case Wait::TimedOut:
            WriteLine(QByteArray()); // any character stops a dial
            Post(CallEvent::NoAnswer);
            return;
        case Wait::Line:
            break;
        }
        const ModemReply reply = ModemReply::parse(read.line);
        if (reply.code == ModemReply::Code::Ringing) {
            Post(CallEvent::Ringing);
        } else if (reply.code == ModemReply::Code::Connect) {
            // The result's line feed is the modem's; the far end's bytes start after it.
            port_.skipByte('\n');
            connected_ = true;
            Post(CallEvent::Connected, reply.rate);
            return;
        } else if (const std::optional<CallEvent> ending = callEnding(reply.code)) {
            Post(*ending);
            return;
        }
    }
}

// ---- Hanging up ----

bool ModemLine::RunHangUp()
{
    port_.setByteTimeoutMs(PollMs);
    if (std::exchange(connected_, false))
        EscapeToCommandMode();
    // A return on its own stops a dial still under way and is ignored otherwise.
    const bool onHook = (WriteLine(QByteArray()) && Command("ATH")) || HangUpByDtr("ATH");
    if (onHook)
        mayBeOffHook_ = false;
    return onHook;
}

// DTR low for a moment hangs up a modem set to hang up on it (AT&D2) and returns it to command mode, where the
// command given confirms that it listens.
bool ModemLine::HangUpByDtr(const QByteArray& confirmation)
{
    if (stopping_ || !port_.lowerDtr(int(Settings.DtrDropTime)))
        return false;
    port_.purgeInput();
    return WriteLine(QByteArray()) && Command(confirmation);
}

// The modem may still hold the call whose hang-up it did not confirm: before it dials again it is hung up by
// DTR or, should it not obey that, by the escape, and reset.
void ModemLine::ResetModem()
{
    if (HangUpByDtr("ATZ") || Aborted())
        return;
    EscapeToCommandMode();
    if (WriteLine(QByteArray()))
        Command("ATZ");
}

void ModemLine::EscapeToCommandMode()
{
    port_.purgeInput();
    Pause(Settings.GuardTime);
    static const uint8_t escape[] = {'+', '+', '+'};
    if (port_.write(escape, sizeof escape).error)
        return;
    AwaitResult(after(Settings.GuardTime + Settings.ReplyTimeout)); // the modem's OK, or nothing when the carrier is gone
}

// ---- Talking to the modem ----

bool ModemLine::Command(const QByteArray& command)
{
    if (!WriteLine(command))
        return false;
    const auto deadline = after(Settings.ReplyTimeout);
    while (const std::optional<ModemReply> reply = AwaitResult(deadline)) {
        if (reply->code == ModemReply::Code::Ok)
            return true;
        if (reply->code == ModemReply::Code::Error)
            return false;
        // Another result (a dial that was stopped) came first.
    }
    return false;
}

bool ModemLine::WriteLine(const QByteArray& text)
{
    const QByteArray line = text + '\r';
    const platform::SerialPort::Transfer transfer = port_.write(reinterpret_cast<const uint8_t*>(line.constData()), size_t(line.size()));
    return !transfer.error && transfer.count == size_t(line.size());
}

ModemLine::Read ModemLine::ReadLine(Clock::time_point deadline)
{
    QByteArray line;
    for (;;) {
        if (Aborted())
            return {Wait::Stopped, {}};
        if (Clock::now() >= deadline)
            return {Wait::TimedOut, {}};
        uint8_t byte = 0;
        const platform::SerialPort::Transfer transfer = port_.read(&byte, 1);
        if (transfer.error)
            return {stopping_ ? Wait::Stopped : Wait::PortFailed, {}};
        if (transfer.count == 0)
            continue;
        if (byte == '\r' || byte == '\n') {
            if (!line.isEmpty())
                return {Wait::Line, line};
        } else if (line.size() < MaxReplyLine) {
            line += char(byte);
        }
    }
}

std::optional<ModemReply> ModemLine::AwaitResult(Clock::time_point deadline)
{
    for (;;) {
        const Read read = ReadLine(deadline);
        if (read.outcome != Wait::Line)
            return std::nullopt;
        const ModemReply reply = ModemReply::parse(read.line);
        if (reply.code != ModemReply::Code::Other)
            return reply;
    }
}

void ModemLine::Pause(uint32_t ms)
{
    const auto deadline = after(ms);
    while (!stopping_ && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int>(PollMs, int(ms))));
}

// What the event says of the hook is kept even when the line has closed since.
void ModemLine::Post(CallEvent event, int rate)
{
    QMetaObject::invokeMethod(this, [this, event, rate, line = released_.load()] {
        if (event == CallEvent::HangUpFailed)
            KeepResetDue(true);
        else if (event == CallEvent::Idle || event == CallEvent::Accepted)
            KeepResetDue(false);
        if (line == released_)
            emit CallState(event, rate);
    }, Qt::QueuedConnection);
}

void ModemLine::KeepResetDue(bool due)
{
    if (Settings.ResetDue == due)
        return;
    Settings.ResetDue = due;
    Settings.WriteResetDue();
}
