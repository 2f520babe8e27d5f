#pragma once
// What the summary's passes over a run share: which channels are shown, the raw marks that are no readings,
// the conversion of raw readings to values, and the test whether a reading's time counts for a time window.

#include "kestrum/data/TDATFile1000.h"
#include "kestrum/link/RangeInfoStruct.h"
#include "platform/DayTime.h"
#include "platform/ReadingCounts.h"

#include <QString>
#include <cmath>
#include <cstdint>

namespace runwalk {

// The last channel record is the time channel when its range type is 'F'.
bool hasTimeChannel(const TDATFile1000& dat);
// The channel records less the time channel.
int shownChannelCount(const TDATFile1000& dat);

RangeInfoStruct rangeOf(const datchannelmodel& channel);

// Max Time, High, Low, Unset, Open, MHStart and Dummy.
inline bool isMark(uint16_t raw)
{
    return raw >= 0xFD20 && (raw == 0xFD20 || (raw >= 0xFFA1 && raw <= 0xFFA4) || raw == 0xFFB0 || raw == 0xFFFC);
}

// The range conversion of a channel's raw readings: raw x Span / MaxVal + Min, rounded half away from zero,
// in counts of the range's last decimal place, and the value those counts stand for.
class ValueConverter {
public:
    explicit ValueConverter(const datchannelmodel& channel);
    int64_t counts(uint16_t raw) const
    {
        if (maxVal_ == 0) // no scale: the logger model's conversion gives 0 for such a range
            return 0;
        return platform::readingCounts(raw, span_, min_, maxVal_);
    }
    double operator()(uint16_t raw) const { return double(counts(raw)) / divisor_; }

private:
    uint16_t span_;
    int16_t min_;
    uint16_t maxVal_;
    double divisor_;
};

// A reading counts for the window when its time lies within the window, ends included, or when its date-time
// text equals that of the window's start or end, so a reading within the displayed second of a limit counts.
// The texts are compared only near a limit, where they can be equal.
class RunWindow {
public:
    RunWindow(platform::DayTime start, platform::DayTime end);
    bool contains(platform::DayTime t) const
    {
        if (t >= start_ && t <= end_)
            return true;
        return nearLimitWithSameText(t);
    }

private:
    bool nearLimitWithSameText(platform::DayTime t) const;

    platform::DayTime start_;
    platform::DayTime end_;
    QString startText_;
    QString endText_;
};

// Little-endian raw readings of one run, by reading set and channel record.
class RunReadings {
public:
    RunReadings(const TDATFile1000& dat, int run)
        : data_(reinterpret_cast<const uint8_t*>(dat.Runs[size_t(run)].Readings.data()))
        , channels_(dat.ChannelsLogged)
    {
    }
    uint16_t operator()(int set, int channel) const
    {
        const uint8_t* p = data_ + 2 * (size_t(set) * size_t(channels_) + size_t(channel));
        return uint16_t(p[0] | p[1] << 8);
    }

private:
    const uint8_t* data_;
    int channels_;
};

} // namespace runwalk
