#pragma once
// A simulated AT-command modem in front of the logger: the program's side of the line talks to it in command
// mode (initialisation, dialling, hanging up); once a call is connected the bytes pass through to the logger
// and back until the program escapes with "+++" between two quiet guard times. Lowering DTR hangs it up, as
// AT&D2 has a modem do. A pure function of time like the logger core: bytes in with their arrival time, bytes
// out; the modem runner moves them.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <chrono>
#include <functional>
#include <optional>

class ModemFront {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // What the far end does when the modem dials.
    enum class DialOutcome { Connect, Busy, NoAnswer, NoDialtone, NoCarrier };
    enum class Mode { Command, Dialling, Data, OnlineCommand };

    static constexpr int DefaultDialDelayMs = 20;
    static constexpr int DefaultGuardTimeMs = 50;

    void setDialOutcome(DialOutcome outcome, int connectRate = 9600);
    void setDialDelayMs(int ms) { dialDelayMs_ = ms; }
    void setGuardTimeMs(int ms) { guardTimeMs_ = ms; }
    // A modem that has stopped: what the program sends is lost, nothing comes back, and DTR goes unseen.
    void setStalled(bool stalled) { stalled_ = stalled; }
    // A modem whose escape is off: "+++" in a call is data for the far end like any other bytes.
    void setEscapeIgnored(bool ignored) { escapeIgnored_ = ignored; }
    // Told of what the modem does, one line each: every command line, every result it sends, "+++" as it
    // escapes, "DTR off" as it sees DTR go low, and "off hook" and "on hook" as the line is taken and freed.
    void setObserver(std::function<void(const QByteArray&)> observer) { observer_ = std::move(observer); }

    // Bytes from the program's side of the line.
    void receive(QByteArrayView bytes, TimePoint now);
    // Bytes from the logger: they reach the program only while a call is connected.
    void receiveFromLogger(QByteArrayView bytes);
    // The program's DTR: low hangs up a call or a dial.
    void setDtr(bool on);
    // Runs what time alone brings: the far end's answer to a dial, an escape after its guard time.
    void advance(TimePoint now);
    std::optional<TimePoint> nextDue() const;

    QByteArray takeToProgram();
    QByteArray takeToLogger();

    Mode mode() const { return mode_; }
    bool callUp() const { return mode_ == Mode::Data || mode_ == Mode::OnlineCommand; }
    bool onHook() const { return mode_ == Mode::Command; }
    // What the modem was told, for tests: every command line, and what followed each dial command.
    const QList<QByteArray>& commands() const { return commands_; }
    const QList<QByteArray>& dialled() const { return dialled_; }
    int hangUps() const { return hangUps_; }

private:
    void receiveCommandByte(char byte, TimePoint now);
    void receiveDataByte(char byte, TimePoint now);
    void runCommandLine(const QByteArray& line, TimePoint now);
    // Runs the commands after "AT"; false when a dial started, whose result comes later.
    bool runCommands(const QByteArray& commands, TimePoint now);
    void startDial(const QByteArray& number, TimePoint now);
    void hangUp();
    void answerDial();
    void setMode(Mode mode); // tells the hook's changes
    void result(const char* text);
    void tell(const QByteArray& line) const;

    DialOutcome outcome_ = DialOutcome::Connect;
    int connectRate_ = 9600;
    int dialDelayMs_ = DefaultDialDelayMs;
    int guardTimeMs_ = DefaultGuardTimeMs;
    bool stalled_ = false;
    bool escapeIgnored_ = false;
    bool dtr_ = true;

    Mode mode_ = Mode::Command;
    bool echo_ = true;
    QByteArray line_;
    TimePoint dialAnswerDue_;
    TimePoint lastDataByte_;
    QByteArray escape_; // '+' bytes held back after a quiet guard time: they may be an escape
    QByteArray toProgram_;
    QByteArray toLogger_;
    QList<QByteArray> commands_;
    QList<QByteArray> dialled_;
    int hangUps_ = 0;
    std::function<void(const QByteArray&)> observer_;
};
