#include "SimLogger.h"

#include "SimPayloads.h"

SimLogger::SimLogger() : channelRanges(SimGuesses::NoChannels, 0)
{
    for (int channel = 0; channel < SimGuesses::UsedChannels; ++channel)
        channelRanges[channel] = uint8_t(2 + channel);
    SimRun sample;
    for (int set = 0; set < SimGuesses::SampleRunReadingSets; ++set) {
        for (int channel = 0; channel < usedChannels; ++channel) {
            const uint16_t reading = uint16_t(1000 + 10 * channel + set);
            sample.readings.append(char(reading & 0xFF)).append(char(reading >> 8));
        }
    }
    runs.push_back(sample);
}

void SimLogger::setChannelCount(uint8_t count)
{
    noChannels = count;
    channelRanges.resize(count, 0);
    setup.channels = SimSetup::makeChannels(count);
    if (setup.alarmLayout != 0)
        setup.useAlarmLayout(setup.alarmLayout);
}

uint32_t SimLogger::dataLength() const
{
    uint32_t length = 0;
    for (const SimRun& run : runs)
        length += uint32_t(SimPayloads::miniheader(run).size() + run.readings.size());
    return length;
}

uint32_t SimLogger::readingsUsed() const
{
    uint32_t readings = 0;
    for (const SimRun& run : runs)
        readings += uint32_t(run.readings.size() / 2);
    return readings;
}
