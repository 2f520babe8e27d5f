/*
 * Builds the simulated logger's default setup and the byte records it serves. The constructor
 * fills the range table with 14-byte range records, makes the channels, encodes twenty alarm
 * programs and sets two transmitters. Every word goes out big-endian through words().
 * useAlarmLayout later swaps each input channel's alarm bytes for the unset levels of the chosen
 * layout.
 */
#include "SimSetup.h"

#include "SimGuesses.h"

namespace {

// High byte first: {0x1234} gives 12 34.
QByteArray words(std::initializer_list<uint16_t> values)
{
    QByteArray bytes;
    for (const uint16_t value : values)
        bytes.append(char(value >> 8)).append(char(value & 0xFF));
    return bytes;
}

// The level codes the logger keeps for a level that is not set.
constexpr uint16_t Unset = 0xFFA3;
constexpr uint16_t UnsetStartStop = 0xFFFF;

QByteArray unsetAlarm(int layout)
{
    // Each result is the layout length less the channel byte: 2, 4, 8 and 16 bytes. Layouts 0, 21
    // and any other value give no channel alarm bytes.
    switch (layout) {
    case 3: return words({0});                                        // log period
    case 5: return words({Unset, Unset});                             // high and low start
    case 9: return words({UnsetStartStop, UnsetStartStop, UnsetStartStop, UnsetStartStop});
    case 17: return QByteArray(2, 0) + words({Unset, Unset, 0, 0}) + QByteArray(6, 0); // flags, levels, delay
    default: return {};
    }
}

} // namespace

QByteArray SimSetup::rangeRecord(uint8_t type, uint8_t decimals, uint16_t span, int16_t min, uint16_t maxVal,
                                 const QByteArray& units)
{
    QByteArray record;
    record.append(char(type)).append(char(decimals));
    // Two bytes, three words and six unit characters make 14 bytes. The minimum is stored as its
    // two's-complement word, so -200 becomes 0xFF38, and "'C" is padded to "'C    ".
    return record + words({span, uint16_t(min), maxVal}) + units.left(6).leftJustified(6, ' ');
}

SimSetup::SimSetup()
    : physicalMemoryK(SimGuesses::PhysicalMemoryK), alarmLayout(SimGuesses::AlarmLayout), runText(SimGuesses::RunText)
{
    using namespace SimGuesses;
    for (int index = FirstRange; index <= LastRange; ++index)
        ranges[uint8_t(index)] = rangeRecord(RangeType, 1, uint16_t(1000 * (index - 1)), -200, 4000, "'C");
    ranges[TimeRange] = rangeRecord(TimeRangeType, 0, 60000, 0, 60000, "s");
    ranges[EventRange] = rangeRecord(EventRangeType, 0, 255, 0, 255, "");
    channels = makeChannels(NoChannels);
    for (int number = 0; number < AlarmPrograms; ++number) {
        const auto n = uint16_t(number + 1);
        // Program 0 (n = 1) gets a setup time of 60 and period 2 of 15, program 19 gets 1200 and
        // 300; ten words give the 20 bytes held after the program byte.
        alarmPrograms[size_t(number)] = alarmProgram({.setupTime = uint16_t(60 * n), .highAlarm1 = 3000, .lowAlarm1 = 1000,
                                                      .alarmDelay1 = 1, .alarmPeriod1 = 600, .offTime = 3600,
                                                      .highAlarm2 = 3500, .lowAlarm2 = 500, .alarmDelay2 = 2,
                                                      .alarmPeriod2 = uint16_t(15 * n)});
    }
    transmitters = {{0x12, 0x34, 36, 98}, {0x00, 0x42, 255, 120}};
}

std::vector<SimChannelSetup> SimSetup::makeChannels(int count)
{
    using namespace SimGuesses;
    constexpr int rangeCount = LastRange - FirstRange + 1;
    std::vector<SimChannelSetup> made(static_cast<size_t>(count));
    for (int channel = 0; channel < count; ++channel) {
        SimChannelSetup& setup = made[size_t(channel)];
        // The last channel is the time channel; with count 1 the only channel is the time channel,
        // and count 0 gives no channels.
        const bool timeChannel = channel == count - 1;
        setup.euAllowed = !timeChannel && channel % 2 == 0;
        const int first = FirstRange + channel % rangeCount;
        // Up to three consecutive indexes from first, stopping at LastRange, so a channel whose
        // first index is LastRange gets only one.
        for (int index = first; index <= LastRange && index <= first + 2; ++index)
            setup.supportedRanges.push_back(uint8_t(index));
        if (timeChannel)
            setup.supportedRanges = {TimeRange};
        setup.euRecord = rangeRecord(10, 2, 5000, 0, 4000, "bar");
        setup.name = "Input " + QByteArray::number(channel + 1);
        setup.alarm = timeChannel ? QByteArray() : QByteArray("\x0F\x00\x01\x00", 4); // high and low start levels
    }
    return made;
}

QByteArray SimSetup::alarmProgram(const Program& p)
{
    return words({p.setupTime, p.highAlarm1, p.lowAlarm1, p.alarmDelay1, p.alarmPeriod1, p.offTime, p.highAlarm2,
                  p.lowAlarm2, p.alarmDelay2, p.alarmPeriod2});
}

void SimSetup::useAlarmLayout(int layout)
{
    alarmLayout = layout;
    // Stops before the last channel, the time channel, which keeps its empty alarm; with no
    // channels the test is 1 < 0 and nothing runs.
    for (size_t channel = 0; channel + 1 < channels.size(); ++channel)
        channels[channel].alarm = unsetAlarm(layout);
}
