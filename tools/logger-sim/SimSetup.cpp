#include "SimSetup.h"

#include "SimGuesses.h"

QByteArray SimSetup::rangeRecord(uint8_t type, uint8_t decimals, uint16_t span, int16_t min, uint16_t maxVal,
                                 const QByteArray& units)
{
    QByteArray record;
    record.append(char(type)).append(char(decimals));
    for (const uint16_t value : {span, uint16_t(min), maxVal})
        record.append(char(value >> 8)).append(char(value & 0xFF));
    return record + units.left(6).leftJustified(6, ' ');
}

SimSetup::SimSetup()
    : physicalMemoryK(SimGuesses::PhysicalMemoryK), alarmLayout(SimGuesses::AlarmLayout), runText(SimGuesses::RunText)
{
    using namespace SimGuesses;
    for (int index = FirstRange; index <= LastRange; ++index)
        ranges[uint8_t(index)] = rangeRecord(RangeType, 1, uint16_t(1000 * (index - 1)), -200, 4000, "'C");
    ranges[TimeRange] = rangeRecord(TimeRangeType, 0, 60000, 0, 60000, "s");
    channels.resize(NoChannels);
    for (int channel = 0; channel < NoChannels; ++channel) {
        SimChannelSetup& setup = channels[size_t(channel)];
        const bool timeChannel = channel == NoChannels - 1;
        setup.euAllowed = !timeChannel && channel % 2 == 0;
        for (int index = FirstRange + channel; index <= LastRange && index <= FirstRange + channel + 2; ++index)
            setup.supportedRanges.push_back(uint8_t(index));
        if (timeChannel)
            setup.supportedRanges = {TimeRange};
        setup.euRecord = rangeRecord(10, 2, 5000, 0, 4000, "bar");
        setup.name = "Input " + QByteArray::number(channel + 1);
        setup.alarm = timeChannel ? QByteArray() : QByteArray("\x0F\x00\x01\x00", 4); // high and low start levels
    }
    for (int program = 0; program < AlarmPrograms; ++program)
        alarmPrograms[size_t(program)] = QByteArray(ProgramLayout - 1, char(program));
    transmitters = {{0x12, 0x34, 36, 98}, {0x00, 0x42, 255, 120}};
}
