/*
 * Builds the default logger and works out, from its plain data, the values the command replies
 * report: channel range records, the channels in use, the data length and the memory used.
 * Scripted meter words are handed out channel by channel, and each channel keeps its own place in
 * its script.
 */
#include "SimLogger.h"

#include "SimPayloads.h"
#include "SimRuns.h"

#include <algorithm>

// Nine channel ranges: the eight inputs take ranges 2 to 9, and the time channel starts off at 0.
SimLogger::SimLogger() : channelRanges(SimGuesses::NoChannels, 0)
{
    for (int channel = 0; channel < SimGuesses::UsedChannels; ++channel)
        channelRanges[channel] = uint8_t(2 + channel);
    SimRuns::setSampleRun(*this);
}

void SimLogger::setChannelCount(uint8_t count)
{
    noChannels = count;
    // Existing ranges are kept and added channels get 0 (off). The setup's channels are rebuilt,
    // so an alarm layout already chosen is applied to them again.
    channelRanges.resize(count, 0);
    setup.channels = SimSetup::makeChannels(count);
    if (setup.alarmLayout != 0)
        setup.useAlarmLayout(setup.alarmLayout);
}

void SimLogger::useAllChannels()
{
    for (size_t channel = 0; channel < channelRanges.size() && channel < setup.channels.size(); ++channel)
        channelRanges[channel] = setup.channels[channel].supportedRanges.front();
}

void SimLogger::makeEventChannel(size_t channel)
{
    channelRanges.at(channel) = SimGuesses::EventRange;
    setup.channels.at(channel).supportedRanges = {SimGuesses::EventRange};
}

uint16_t SimLogger::nextMeterWord(size_t channel, uint16_t timed)
{
    const auto script = meterScript.find(channel);
    if (script == meterScript.end() || script->second.empty())
        return timed;
    size_t& place = meterScriptPlace[channel];
    // The place keeps counting while the index is held at the last word, so a script of 7, 9 gives
    // 7, 9, 9, 9.
    const uint16_t word = script->second[std::min(place, script->second.size() - 1)];
    ++place;
    return word;
}

QByteArray SimLogger::channelRangeRecord(size_t channel) const
{
    const uint8_t range = channelRanges.at(channel);
    // Range 1 is the channel's engineering-unit range; a range missing from the table gives a
    // record of zeros.
    if (range == 1)
        return setup.channels.at(channel).euRecord;
    const auto stored = setup.ranges.find(range);
    return stored != setup.ranges.end() ? stored->second : QByteArray(SimSetup::RangeRecordLength, '\0');
}

uint8_t SimLogger::usedChannelCount() const
{
    return uint8_t(std::count_if(channelRanges.begin(), channelRanges.end(), [](uint8_t range) { return range != 0; }));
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
    // Readings are 16-bit words, so every two bytes make one reading.
    for (const SimRun& run : runs)
        readings += uint32_t(run.readings.size() / 2);
    return readings;
}
