/*
 * Answers the logger's setup commands: answer() looks up the command letter in a static table of
 * handlers, each of which reads or changes the SimLogger and returns its replies. Data kept for a
 * letter in keptInstead is handed to the handler in place of the data sent. Reading commands
 * answer with the logger's bytes under their own letter, and setting commands answer with a
 * one-byte acknowledgement, 1 when accepted and 0 when refused. An unknown letter or an invalid
 * channel, alarm or program number gets an 'E' reply. Time and date fields are checked as Qt times
 * and as dd/MM/yy dates before they are stored.
 */
#include "SimSetupCommands.h"

#include <QDate>
#include <algorithm>
#include <QTime>
#include <functional>
#include <map>
#include <optional>

namespace {

using Replies = std::vector<SimReply>;
using Handler = std::function<Replies(SimLogger&, const QByteArray&, const QDateTime&)>;

constexpr int StatusRecordLength = 12;
constexpr int ClockFieldLength = 8;
constexpr uint8_t Accepted = 1;
constexpr uint8_t Refused = 0;

Replies one(char letter, QByteArray data = {}) { return {SimReply{letter, std::move(data)}}; }
Replies errorReply() { return one('E'); }
Replies ack(char letter, bool accepted) { return one(letter, QByteArray(1, char(accepted ? Accepted : Refused))); }

std::optional<int> number(const QByteArray& digits)
{
    bool ok = false;
    const int value = digits.toInt(&ok);
    // Signs are refused, so "+5" and "-5" fail while "0064" gives 64; empty text fails the
    // conversion.
    return ok && !digits.startsWith('-') && !digits.startsWith('+') ? std::optional<int>(value) : std::nullopt;
}

std::optional<QTime> timeField(const QByteArray& data)
{
    const QTime time = QTime::fromString(QString::fromLatin1(data.left(ClockFieldLength)), QStringLiteral("HH:mm:ss"));
    // Only the first eight bytes are read, so "12:30:00.5" still yields 12:30:00; "25:00:00" is
    // not a valid time.
    return data.size() >= ClockFieldLength && time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

std::optional<QDate> dateField(const QByteArray& data)
{
    QDate date = QDate::fromString(QString::fromLatin1(data.left(ClockFieldLength)), QStringLiteral("dd/MM/yy"));
    if (data.size() < ClockFieldLength || !date.isValid())
        return std::nullopt;
    // Two-digit years run from 1991 to 2090.
    while (date.year() < 1991)
        date = date.addYears(100);
    while (date.year() > 2090)
        date = date.addYears(-100);
    return date;
}

SimChannelSetup* channelSetup(SimLogger& logger, const QByteArray& data)
{
    if (data.isEmpty())
        return nullptr;
    const size_t channel = uint8_t(data[0]);
    // The first data byte is the channel number, and it must index both the channel setups and the
    // channel ranges.
    return channel < logger.setup.channels.size() && channel < logger.channelRanges.size() ? &logger.setup.channels[channel] : nullptr;
}

QByteArray rangeEntry(const SimLogger& logger, uint8_t index)
{
    const auto found = logger.setup.ranges.find(index);
    // An index missing from the table is answered with 14 zero bytes rather than an error.
    return found != logger.setup.ranges.end() ? found->second : QByteArray(SimSetup::RangeRecordLength, '\0');
}

// ---- Status, memory and actions ----

// 'a': the status record; the log status is the logger's own, and a memory size beyond the memory is cut.
Replies applyStatusRecord(SimLogger& logger, const QByteArray& data)
{
    // Bytes 4 to 7 are the memory in thousands; byte 0, the log status, is never read.
    const auto memoryK = number(data.mid(4, 4));
    if (data.size() != StatusRecordLength || !memoryK)
        return ack('a', false);
    // The sensor time comes as '0' + tens and '0' + units, so the tens of longer times lie above '9'.
    const int sensorOn = (uint8_t(data[8]) - '0') * 10 + (uint8_t(data[9]) - '0');
    if (sensorOn < 0 || uint8_t(data[9]) < '0' || uint8_t(data[9]) > '9')
        return ack('a', false);
    logger.memMode = data[1];
    logger.extTrig = data[2];
    logger.logMode = data[3];
    // Capped at the physical memory: "9999" with 512K physical stores 512.
    logger.memoryK = uint16_t(std::min(*memoryK, int(logger.setup.physicalMemoryK)));
    logger.sensorOn = sensorOn;
    logger.dateFormat = data[10];
    logger.buttons = data[11];
    return ack('a', true);
}

Replies stopLogging(SimLogger& logger)
{
    // Only states '2' and '3' drop back to '1'; in any other state the status is unchanged, but
    // the reply is "1" either way.
    if (logger.logStatus == '2' || logger.logStatus == '3')
        logger.logStatus = '1';
    return one('D', "1");
}

Replies clearMemory(SimLogger& logger)
{
    logger.runs.clear();
    logger.transferStream.clear();
    logger.logStatus = '0';
    return one('F', "1");
}

// ---- Clock and intervals ----

Replies setClockTime(SimLogger& logger, const QByteArray& data, const QDateTime& now)
{
    const auto time = timeField(data);
    if (!time)
        return ack('j', false);
    const QDateTime clock = now.addSecs(logger.clockOffsetSeconds);
    // Only the time of day moves and the date is kept: at a clock of 10:00:00, setting 10:05:00
    // adds 300 seconds to the offset.
    logger.clockOffsetSeconds += int(clock.time().secsTo(*time));
    return ack('j', true);
}

Replies setClockDate(SimLogger& logger, const QByteArray& data, const QDateTime& now)
{
    const auto date = dateField(data);
    if (!date)
        return ack('l', false);
    const QDateTime clock = now.addSecs(logger.clockOffsetSeconds);
    // Whole days are added and the time of day is unchanged: moving from the 14th to the 16th adds
    // 172800 seconds.
    logger.clockOffsetSeconds += int(clock.date().daysTo(*date) * 86400);
    return ack('l', true);
}

// A time or date setting kept as the logger reports it.
Handler storeClockField(char letter, QByteArray SimLogger::*field, bool isDate)
{
    return [letter, field, isDate](SimLogger& logger, const QByteArray& data, const QDateTime&) {
        const bool valid = isDate ? dateField(data).has_value() : timeField(data).has_value();
        // Exactly eight bytes are required here, unlike the clock setters, which ignore extra
        // bytes.
        if (data.size() != ClockFieldLength || !valid)
            return ack(letter, false);
        // The raw text is stored and reported back unchanged.
        logger.*field = data;
        return ack(letter, true);
    };
}

// 'n': HH:MM:SS, or with a separator and one to three digits of fractions of a second.
Replies setLogInterval(SimLogger& logger, const QByteArray& data)
{
    // The byte at index 8 may be any separator; 1 to 3 unsigned digits must follow it, so lengths
    // 10 to 12 pass: "00:00:01.25" is accepted, while "00:00:01." and "00:00:01.2500" are refused.
    const bool fraction = data.size() > ClockFieldLength + 1 && data.size() <= ClockFieldLength + 4
        && number(data.mid(ClockFieldLength + 1)).has_value();
    if (!timeField(data) || (data.size() != ClockFieldLength && !fraction))
        return ack('n', false);
    logger.logInterval = data;
    return ack('n', true);
}

// ---- Channels and ranges ----

QByteArray paddedName(const QByteArray& name)
{
    return name.left(SimSetup::NameLength).leftJustified(SimSetup::NameLength, ' ');
}

// 'c' and 'u': channel, range number, the range record it uses, the alarm details when the logger sends
// them here, and the name.
QByteArray channelInformation(const SimLogger& logger, uint8_t channel)
{
    // Callers must have checked the channel against both the channel setups and the channel
    // ranges.
    const SimChannelSetup& setup = logger.setup.channels[channel];
    const uint8_t range = logger.channelRanges[channel];
    QByteArray reply;
    reply.append(char(channel)).append(char(range));
    reply.append(logger.channelRangeRecord(channel));
    // Channel alarm bytes are sent only in a per-channel layout, never with none or with programs.
    if (logger.setup.alarmsInChannelReply && logger.setup.alarmLayout != 0 && logger.setup.alarmLayout != SimSetup::ProgramLayout)
        reply.append(setup.alarm);
    return reply + paddedName(setup.name);
}

Replies channelInfo(SimLogger& logger, const QByteArray& data)
{
    if (!channelSetup(logger, data))
        return errorReply();
    return one('c', channelInformation(logger, uint8_t(data[0])));
}

// 'u' k: the k-th channel in use.
Replies usedChannelInfo(SimLogger& logger, const QByteArray& data)
{
    if (data.isEmpty())
        return errorReply();
    // k counts from 0 over the channels in use: with ranges {0, 3, 0, 5}, k = 1 selects channel 3.
    int wanted = uint8_t(data[0]);
    for (size_t channel = 0; channel < logger.channelRanges.size() && channel < logger.setup.channels.size(); ++channel) {
        // The short-circuit means wanted counts down only on channels in use.
        if (logger.channelRanges[channel] != 0 && wanted-- == 0)
            return one('u', channelInformation(logger, uint8_t(channel)));
    }
    return errorReply();
}

Replies hardwareRanges(SimLogger& logger, const QByteArray& data)
{
    const SimChannelSetup* setup = channelSetup(logger, data);
    if (!setup)
        return errorReply();
    QByteArray reply;
    if (setup->euAllowed)
        reply.append('\x01');
    for (uint8_t index : setup->supportedRanges)
        reply.append(char(index));
    return one('r', reply.append('\0'));
}

Replies rangeDefinition(SimLogger& logger, const QByteArray& data)
{
    if (data.isEmpty())
        return errorReply();
    const uint8_t index = uint8_t(data[0]);
    // The reply is a zero byte, the index asked for, then its 14-byte record.
    return one('v', QByteArray(1, '\0').append(char(index)).append(rangeEntry(logger, index)));
}

Replies euRange(SimLogger& logger, const QByteArray& data)
{
    const SimChannelSetup* setup = channelSetup(logger, data);
    if (!setup)
        return errorReply();
    return one('p', QByteArray(1, data[0]).append(char(setup->euHardwareRange)).append(setup->euRecord));
}

// 's': a channel's range; refused when the channel's hardware does not take it.
Replies setChannelRange(SimLogger& logger, const QByteArray& data)
{
    SimChannelSetup* setup = channelSetup(logger, data);
    if (!setup || data.size() != 2)
        return ack('s', false);
    const uint8_t range = uint8_t(data[1]);
    // Range 0 is always accepted and takes the channel out of use; range 1 needs EU to be allowed.
    const bool supported = range == 0 || (range == 1 && setup->euAllowed)
        || std::find(setup->supportedRanges.begin(), setup->supportedRanges.end(), range) != setup->supportedRanges.end();
    if (!supported)
        return ack('s', false);
    logger.channelRanges[uint8_t(data[0])] = range;
    return ack('s', true);
}

// 'q': channel, hardware range and the engineering-unit range record.
Replies setEURange(SimLogger& logger, const QByteArray& data)
{
    SimChannelSetup* setup = channelSetup(logger, data);
    // Channel byte, hardware range byte and a 14-byte record make exactly 16 bytes.
    if (!setup || data.size() != 2 + SimSetup::RangeRecordLength)
        return ack('q', false);
    setup->euHardwareRange = uint8_t(data[1]);
    setup->euRecord = data.mid(2);
    return ack('q', true);
}

// ---- Alarms ----

Replies alarmDetails(SimLogger& logger, const QByteArray& data)
{
    const int layout = logger.setup.alarmLayout;
    if (layout == 0 || data.isEmpty())
        return errorReply(); // no hardware alarms
    const uint8_t number = uint8_t(data[0]);
    // With programs the number byte picks one of the twenty programs; in the other layouts it is a
    // channel.
    if (layout == SimSetup::ProgramLayout) {
        if (number >= SimSetup::AlarmPrograms)
            return errorReply();
        return one('W', QByteArray(1, char(number)) + logger.setup.alarmPrograms[number]);
    }
    const SimChannelSetup* setup = channelSetup(logger, data);
    if (!setup)
        return errorReply();
    return one('W', QByteArray(1, char(number)) + setup->alarm);
}

Replies setAlarmDetails(SimLogger& logger, const QByteArray& data)
{
    const int layout = logger.setup.alarmLayout;
    // The length includes the number byte, so layout 5 takes exactly five bytes and stores the
    // four after it.
    if (layout == 0 || data.size() != layout)
        return ack('w', false);
    const uint8_t number = uint8_t(data[0]);
    if (layout == SimSetup::ProgramLayout) {
        if (number >= SimSetup::AlarmPrograms)
            return ack('w', false);
        logger.setup.alarmPrograms[number] = data.mid(1);
        return ack('w', true);
    }
    SimChannelSetup* setup = channelSetup(logger, data);
    if (!setup)
        return ack('w', false);
    setup->alarm = data.mid(1);
    return ack('w', true);
}

// ---- Run text, scan window and transmitters ----

Replies setRunText(SimLogger& logger, const QByteArray& data)
{
    // Any length is kept; the 'Y' reply pads or cuts it to 40 characters.
    logger.setup.runText = data;
    return ack('y', true);
}

Replies scanWindow(SimLogger& logger)
{
    // Served only in special mode 1; the reply puts a zero byte after each hour.
    if (logger.specialMode != 1)
        return errorReply();
    const auto& hours = logger.setup.scanWindowHours;
    return one('P', QByteArray(1, char(hours[0])).append('\0').append(char(hours[1])).append('\0'));
}

Replies setScanWindow(SimLogger& logger, const QByteArray& data)
{
    if (data.size() != 4)
        return ack('o', false);
    // Only bytes 0 and 2 are kept; bytes 1 and 3 are ignored.
    logger.setup.scanWindowHours = {uint8_t(data[0]), uint8_t(data[2])};
    return ack('o', true);
}

// '$': the transmitter list ('V') and the blocks of the four-coefficient table ('A', 'B').
Replies subCommand(SimLogger& logger, const QByteArray& data)
{
    const char sub = data.isEmpty() ? '\0' : data[0];
    // 'A' and 'B' are answered with their letter alone; empty data or any other letter gets 'E'.
    if (sub == 'A' || sub == 'B')
        return one('$', QByteArray(1, sub));
    if (sub != 'V')
        return errorReply();
    QByteArray reply(1, 'V');
    for (const auto& transmitter : logger.setup.transmitters)
        reply.append(reinterpret_cast<const char*>(transmitter.data()), qsizetype(transmitter.size()));
    return one('$', reply);
}

const std::map<char, Handler>& handlers()
{
    using L = SimLogger;
    using B = const QByteArray;
    using T = const QDateTime;
    // Built once, on the first call, and shared by every later call.
    static const std::map<char, Handler> table = {
        {'a', [](L& l, B& d, T&) { return applyStatusRecord(l, d); }},
        {'D', [](L& l, B&, T&) { return stopLogging(l); }},
        {'F', [](L& l, B&, T&) { return clearMemory(l); }},
        {'S', [](L& l, B&, T&) { return one('S', l.logStatus == '3' ? "0" : "1"); }},
        {'I', [](L& l, B&, T&) { return one('I', l.scanInterval); }},
        {'Y', [](L& l, B&, T&) { return one('Y', l.setup.runText.leftJustified(40, ' ', true)); }},
        {'P', [](L& l, B&, T&) { return scanWindow(l); }},
        {'i', storeClockField('i', &SimLogger::scanInterval, false)},
        {'j', [](L& l, B& d, T& now) { return setClockTime(l, d, now); }},
        {'k', storeClockField('k', &SimLogger::startTime, false)},
        {'l', [](L& l, B& d, T& now) { return setClockDate(l, d, now); }},
        {'m', storeClockField('m', &SimLogger::startDate, true)},
        {'n', [](L& l, B& d, T&) { return setLogInterval(l, d); }},
        {'o', [](L& l, B& d, T&) { return setScanWindow(l, d); }},
        {'c', [](L& l, B& d, T&) { return channelInfo(l, d); }},
        {'u', [](L& l, B& d, T&) { return usedChannelInfo(l, d); }},
        {'r', [](L& l, B& d, T&) { return hardwareRanges(l, d); }},
        {'v', [](L& l, B& d, T&) { return rangeDefinition(l, d); }},
        {'p', [](L& l, B& d, T&) { return euRange(l, d); }},
        {'s', [](L& l, B& d, T&) { return setChannelRange(l, d); }},
        {'q', [](L& l, B& d, T&) { return setEURange(l, d); }},
        {'W', [](L& l, B& d, T&) { return alarmDetails(l, d); }},
        {'w', [](L& l, B& d, T&) { return setAlarmDetails(l, d); }},
        {'y', [](L& l, B& d, T&) { return setRunText(l, d); }},
        {'$', [](L& l, B& d, T&) { return subCommand(l, d); }},
    };
    return table;
}

} // namespace

std::vector<SimReply> SimSetupCommands::answer(SimLogger& logger, char letter, const QByteArray& data, const QDateTime& now)
{
    const auto handler = handlers().find(letter);
    if (handler == handlers().end())
        return errorReply();
    const auto kept = logger.keptInstead.find(letter);
    // A letter with kept data is answered as if that data had been sent, whatever arrived.
    return handler->second(logger, kept != logger.keptInstead.end() ? kept->second : data, now);
}
