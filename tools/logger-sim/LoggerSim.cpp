#include "LoggerSim.h"

#include "kestrum/link/FrameCodec.h"

#include <algorithm>

namespace {

std::chrono::milliseconds ms(int count) { return std::chrono::milliseconds(count); }

bool isPlainAck(char letter) { return letter == 'B' || letter == 'D' || letter == 'F' || letter == 'S'; }

// Faults in what the logger says.
void damageContent(SimReply& reply, SimFault fault)
{
    switch (fault) {
    case SimFault::ErrorReply:
        reply = {'E', {}};
        break;
    case SimFault::RefusingAck:
        reply.data = isPlainAck(reply.letter) ? QByteArray("0") : QByteArray(1, '\0');
        break;
    case SimFault::NewSerialNumber:
        if (reply.letter == 'X' && reply.data.size() > 5)
            reply.data[5] = char(reply.data[5] ^ 0x5A);
        break;
    case SimFault::NotIdentification:
        if (reply.letter == 'X' && !reply.data.isEmpty())
            reply.data[0] = 'Q';
        break;
    default:
        break;
    }
}

// Faults of the line: the frame as it arrives.
QByteArray damageFrame(QByteArray frame, const SimReply& reply, SimFault fault)
{
    switch (fault) {
    case SimFault::CorruptXor:
        frame[frame.size() - 2] = char(frame[frame.size() - 2] ^ 0x01);
        break;
    case SimFault::CorruptSum:
        frame[frame.size() - 1] = char(frame[frame.size() - 1] + 1);
        break;
    case SimFault::LeadingGarbage:
        frame.prepend(SimGuesses::LeadingGarbage);
        break;
    case SimFault::StraySleepReply:
        frame.prepend(FrameCodec::buildFrame('Z', {}));
        break;
    case SimFault::WrongLetter:
        frame = FrameCodec::buildFrame(char(reply.letter + 1), reply.data);
        break;
    case SimFault::LengthTwo:
        frame[2] = 2;
        break;
    case SimFault::ShortData:
        frame.truncate(FrameCodec::HeaderSize + reply.data.size() / 2);
        break;
    case SimFault::EchoedNuls:
        frame.prepend(QByteArray(SimGuesses::EchoedNuls, '\0'));
        break;
    default:
        break;
    }
    return frame;
}

} // namespace

LoggerSim::LoggerSim() : loggers_(1) {}

void LoggerSim::setNetwork(const std::vector<uint32_t>& addresses)
{
    network_ = true;
    selected_ = -1;
    loggers_.assign(addresses.size(), SimLogger());
    // Each logger has a serial number of its own, its address in the last four digits, as the program keeps
    // its files per serial number.
    for (size_t i = 0; i < addresses.size(); ++i) {
        loggers_[i].networkAddress = addresses[i];
        loggers_[i].sequence = uint16_t(addresses[i]);
    }
}

void LoggerSim::receive(QByteArrayView bytes, TimePoint now)
{
    // A wake string followed by its quiet gap wakes the logger before the next bytes are read, whenever the
    // runner gets round to it. NULs that go on with the string were sent without a gap however late the
    // runner reads them: the time between two reads is the runner's, not the line's. Nor do the reads show the
    // gap between a string and the frame after it: a busy machine hands the end of the string and that frame
    // over together, or in pieces close together, however long the sender paused. The sender always pauses
    // there, so the first other byte ends the string.
    lastByte_ = now;
    qsizetype from = 0;
    while (from < bytes.size()) {
        if (bytes[from] != '\0')
            endWakeString(now);
        const qsizetype to = endOfNulRun(bytes, from);
        for (const SimFrameReader::Frame& frame : reader_.feed(bytes.sliced(from, to - from)))
            onFrame(frame, now);
        from = to;
    }
}

// Where the next run of NULs at or after from gives way to another byte; the end of the bytes when none does.
qsizetype LoggerSim::endOfNulRun(QByteArrayView bytes, qsizetype from)
{
    qsizetype i = from + 1;
    while (i < bytes.size() && !(bytes[i - 1] == '\0' && bytes[i] != '\0'))
        ++i;
    return i;
}

void LoggerSim::endWakeString(TimePoint now)
{
    if (reader_.nulRun() >= SimGuesses::MinimumWakeNuls) {
        onWake(reader_.nulRun(), now);
        reader_.clearNulRun();
    }
}

void LoggerSim::advance(TimePoint now)
{
    if (now - lastByte_ >= ms(SimGuesses::WakeQuietGapMs))
        endWakeString(now);
    if (reader_.midFrame() && now - lastByte_ >= ms(SimGuesses::FrameAbandonMs))
        reader_.abandonFrame();
    for (SimLogger& logger : loggers_) {
        if (logger.awake && now - logger.lastActivity >= ms(idleSleepMs_))
            logger.awake = false;
    }
}

QByteArray LoggerSim::takeDue(TimePoint now, bool& hangUp)
{
    QByteArray bytes;
    hangUp = false;
    while (!output_.empty() && output_.front().due <= now && !hangUp) {
        bytes += output_.front().bytes;
        hangUp = output_.front().hangUp;
        output_.pop_front();
    }
    return bytes;
}

std::optional<LoggerSim::TimePoint> LoggerSim::nextDue() const
{
    if (output_.empty())
        return std::nullopt;
    return output_.front().due;
}

int LoggerSim::countFrames(char letter) const
{
    return int(std::count_if(history_.begin(), history_.end(), [letter](const Event& event) {
        return event.kind == Event::Kind::Frame && event.letter == letter;
    }));
}

int LoggerSim::countWakes() const
{
    return int(std::count_if(history_.begin(), history_.end(), [](const Event& event) { return event.kind == Event::Kind::Wake; }));
}

void LoggerSim::record(Event event)
{
    if (observer_)
        observer_(event);
    history_.push_back(std::move(event));
}

void LoggerSim::onWake(int nuls, TimePoint now)
{
    // NULs straight after a wake, nothing between and the logger still awake from it, are the rest of a string
    // whose sender was kept from the line for longer than the quiet gap: one string, answered once.
    const bool restOfTheLastString = !history_.empty() && history_.back().kind == Event::Kind::Wake
                                     && std::any_of(loggers_.begin(), loggers_.end(), [](const SimLogger& logger) { return logger.awake; });
    for (SimLogger& logger : loggers_) {
        logger.awake = true;
        logger.lastActivity = now;
    }
    if (restOfTheLastString) {
        history_.back().nuls += nuls;
        return;
    }
    record({Event::Kind::Wake, 0, {}, nuls});
    if (network_) {
        selected_ = -1; // networked loggers wait for their address
        return;
    }
    sendReply({'@', {}}, faults_.next('@'), now);
}

SimLogger* LoggerSim::addressee(const SimFrameReader::Frame& frame)
{
    if (!network_)
        return &loggers_.front();
    if (frame.letter == 'z') {
        const uint32_t address = frame.data.toUInt();
        const auto match = std::find_if(loggers_.begin(), loggers_.end(), [address](const SimLogger& logger) {
            return logger.networkAddress == address;
        });
        selected_ = match == loggers_.end() ? -1 : int(match - loggers_.begin());
    }
    return selected_ < 0 ? nullptr : &loggers_[size_t(selected_)];
}

void LoggerSim::onFrame(const SimFrameReader::Frame& frame, TimePoint now)
{
    record({frame.checksGood ? Event::Kind::Frame : Event::Kind::BadFrame, frame.letter, frame.data, 0});
    if (!frame.checksGood)
        return; // a damaged frame gets no reply
    SimLogger* logger = addressee(frame);
    if (!logger || !logger->awake)
        return;
    logger->lastActivity = now;
    if (frame.letter == 'z')
        sendReplies({{'z', frame.data}}, now);
    else
        sendReplies(SimCommands::answer(*logger, frame.letter, frame.data, wallClock_()), now);
    if (frame.letter == 'Z' || (commandsUntilSleep_ > 0 && --commandsUntilSleep_ == 0))
        logger->awake = false;
}

void LoggerSim::sendReplies(const std::vector<SimReply>& replies, TimePoint now)
{
    for (const SimReply& reply : replies) {
        const std::optional<SimFault> fault = faults_.next(reply.letter);
        sendReply(reply, fault, now);
        if (fault == SimFault::SilenceAfterFirstBlock)
            return;
    }
}

void LoggerSim::sendReply(SimReply reply, std::optional<SimFault> fault, TimePoint now)
{
    if (!fault) {
        queue(now, FrameCodec::buildFrame(reply.letter, reply.data));
        return;
    }
    damageContent(reply, *fault);
    const QByteArray frame = FrameCodec::buildFrame(reply.letter, reply.data);
    switch (*fault) {
    case SimFault::Silence:
        return;
    case SimFault::HangUp:
        queue(now, {}, true);
        return;
    case SimFault::InterByteGap:
        queue(now, frame.left(FrameCodec::HeaderSize));
        queue(now + ms(SimGuesses::InterByteGapMs), frame.mid(FrameCodec::HeaderSize));
        return;
    case SimFault::LateReply:
        queue(now + ms(SimGuesses::InterByteGapMs), frame);
        return;
    default:
        queue(now, damageFrame(frame, reply, *fault));
    }
}

void LoggerSim::queue(TimePoint due, QByteArray bytes, bool hangUp)
{
    // The line is serial: nothing overtakes bytes already on their way.
    if (!output_.empty())
        due = std::max(due, output_.back().due);
    output_.push_back({due, std::move(bytes), hangUp});
}
