/*
 * Simulates a modem as a state machine over Mode. receive sends each program byte, by mode, to the
 * command line, to a dial abort or to the data path with escape detection, and advance completes
 * dials and escapes once their time comes. Output collects in two buffers that the runner drains
 * with takeToProgram and takeToLogger, and nextDue tells it when advance next has work. A stalled
 * modem ignores receive, advance and DTR.
 */
#include "ModemFront.h"

#include "SimGuesses.h"

#include <utility>

namespace {

constexpr int MaxCommandLine = 256;
constexpr char Backspace = 8;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips the numeric argument of a command ("X4", "S7=60", "S0?").
int skipArgument(const QByteArray& commands, int i)
{
    // Stops at the first letter, so in "S7=60E0" it leaves i on the E; letters inside an argument
    // are never skipped.
    while (i < commands.size() && (isDigit(commands[i]) || commands[i] == '=' || commands[i] == '?'))
        ++i;
    return i;
}

} // namespace

void ModemFront::setDialOutcome(DialOutcome outcome, int connectRate)
{
    outcome_ = outcome;
    connectRate_ = connectRate;
}

void ModemFront::receive(QByteArrayView bytes, TimePoint now)
{
    if (stalled_)
        return;
    for (char byte : bytes) {
        switch (mode_) {
        case Mode::Command:
        case Mode::OnlineCommand:
            receiveCommandByte(byte, now);
            break;
        // After the first byte the mode is Command, so the rest of the same bytes go to the
        // command line.
        case Mode::Dialling:
            // Any key aborts a dial.
            setMode(Mode::Command);
            result("NO CARRIER");
            break;
        case Mode::Data:
            receiveDataByte(byte, now);
            break;
        }
    }
}

void ModemFront::receiveCommandByte(char byte, TimePoint now)
{
    if (echo_)
        toProgram_ += byte;
    if (byte == '\r') {
        const QByteArray line = line_;
        line_.clear();
        runCommandLine(line, now);
    } else if (byte == Backspace) {
        line_.chop(1);
    } else if (byte != '\n' && line_.size() < MaxCommandLine) {
        line_ += byte;
    }
}

void ModemFront::receiveDataByte(char byte, TimePoint now)
{
    const bool quietBefore = now - lastDataByte_ >= std::chrono::milliseconds(guardTimeMs_);
    // A '+' is held back only when it starts after a quiet guard time or extends a run shorter
    // than three: with a 50 ms guard, a '+' 60 ms after the last byte starts escape_, two more
    // make "+++", and a fourth '+' or any other byte flushes the held bytes to the logger as data.
    if (byte == '+' && !escapeIgnored_ && (escape_.isEmpty() ? quietBefore : escape_.size() < 3)) {
        escape_ += byte;
    } else {
        toLogger_ += escape_;
        escape_.clear();
        toLogger_ += byte;
    }
    lastDataByte_ = now;
}

void ModemFront::receiveFromLogger(QByteArrayView bytes)
{
    if (mode_ == Mode::Data && !stalled_)
        toProgram_ += bytes;
}

void ModemFront::setDtr(bool on)
{
    // std::exchange stores the new level and returns the old one, so a repeated level or a rise
    // does nothing; only a fall hangs up, and it does not count in hangUps_.
    if (stalled_ || on == std::exchange(dtr_, on) || on)
        return;
    tell("DTR off");
    escape_.clear();
    setMode(Mode::Command);
}

void ModemFront::runCommandLine(const QByteArray& line, TimePoint now)
{
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.toUpper().startsWith("AT"))
        return; // a modem ignores a line that is not a command
    commands_ += trimmed;
    tell(trimmed);
    if (runCommands(trimmed.mid(2), now))
        result("OK");
}

bool ModemFront::runCommands(const QByteArray& commands, TimePoint now)
{
    // Commands are matched in upper case, but the dial number is taken from the original line so
    // its letters keep their case.
    const QByteArray upper = commands.toUpper();
    int i = 0;
    while (i < upper.size()) {
        const char command = upper[i++];
        switch (command) {
        case 'D':
            // With a call up, D sends SimGuesses::DialWhileOffHookResult instead; either way D
            // ends the line, so no command after it runs.
            if (callUp()) {
                result(SimGuesses::DialWhileOffHookResult);
                return false;
            }
            startDial(commands.mid(i), now);
            return false;
        case 'H':
            hangUp();
            break;
        case 'E':
            // E followed by anything but '0', even the end of the line, turns echo on.
            echo_ = i >= upper.size() || upper[i] != '0';
            break;
        case 'Z': // a reset also ends a call
            // Z hangs up only when off hook, so a reset on hook leaves hangUps_ unchanged.
            if (!onHook())
                hangUp();
            echo_ = true;
            break;
        case '&':
            ++i; // the letter of an extended command
            break;
        default:
            break; // V1, Q0, X4, S7=60 and the like change nothing here
        }
        i = skipArgument(upper, i);
    }
    return true;
}

void ModemFront::startDial(const QByteArray& number, TimePoint now)
{
    dialled_ += number;
    setMode(Mode::Dialling);
    dialAnswerDue_ = now + std::chrono::milliseconds(dialDelayMs_);
}

void ModemFront::hangUp()
{
    setMode(Mode::Command);
    escape_.clear();
    ++hangUps_;
}

void ModemFront::advance(TimePoint now)
{
    if (stalled_)
        return;
    if (mode_ == Mode::Dialling && now >= dialAnswerDue_) {
        // Setting lastDataByte_ at connect makes the first '+' after it wait a full guard time
        // before it can start an escape.
        lastDataByte_ = now;
        answerDial();
    } else if (mode_ == Mode::Data && escape_ == "+++" && now - lastDataByte_ >= std::chrono::milliseconds(guardTimeMs_)) {
        escape_.clear();
        tell("+++");
        setMode(Mode::OnlineCommand);
        result("OK");
    }
}

std::optional<ModemFront::TimePoint> ModemFront::nextDue() const
{
    if (mode_ == Mode::Dialling)
        return dialAnswerDue_;
    if (mode_ == Mode::Data && escape_ == "+++")
        return lastDataByte_ + std::chrono::milliseconds(guardTimeMs_);
    return std::nullopt;
}

void ModemFront::answerDial()
{
    // Only Connect leaves the modem in Data mode; every other outcome puts it back on hook, which
    // setMode reports.
    setMode(outcome_ == DialOutcome::Connect ? Mode::Data : Mode::Command);
    switch (outcome_) {
    case DialOutcome::Connect:
        result(QByteArray("CONNECT ").append(QByteArray::number(connectRate_)).constData());
        break;
    case DialOutcome::Busy:
        result("BUSY");
        break;
    case DialOutcome::NoAnswer:
        result("NO ANSWER");
        break;
    case DialOutcome::NoDialtone:
        result("NO DIALTONE");
        break;
    case DialOutcome::NoCarrier:
        result("NO CARRIER");
        break;
    }
}

void ModemFront::setMode(Mode mode)
{
    const bool wasOnHook = onHook();
    mode_ = mode;
    if (onHook() != wasOnHook)
        tell(wasOnHook ? "off hook" : "on hook");
}

void ModemFront::result(const char* text)
{
    toProgram_ += "\r\n";
    toProgram_ += text;
    toProgram_ += "\r\n";
    tell(text);
}

void ModemFront::tell(const QByteArray& line) const
{
    if (observer_)
        observer_(line);
}

QByteArray ModemFront::takeToProgram() { return std::exchange(toProgram_, {}); }

QByteArray ModemFront::takeToLogger() { return std::exchange(toLogger_, {}); }
