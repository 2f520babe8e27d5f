/*
 * Supports the summary's passes over a run with four helpers. One detects whether the last channel
 * record is the time channel, and another counts the channels shown without it. A third copies a
 * channel's range fields into the form the reading conversions take, and a fourth prepares each
 * scale or window once so it can be used on every reading. RunWindow formats its two limits a
 * single time, so that contains() formats a reading's time only when that time lies near a limit.
 */
#include "kestrum/data/RunWalk.h"

#include "kestrum/data/DatFormat.h"

#include <cstring>

namespace runwalk {
namespace {

// Texts of two date-times can only be equal within the displayed second (or minute, for a long time format
// without seconds).
constexpr double NearLimitDays = 61.0 / 86400.0;

} // namespace

bool hasTimeChannel(const TDATFile1000& dat)
{
    return !dat.Channels.empty() && dat.Channels.back().Type == datformat::TimeChannelType;
}

// Example: five records whose last one is the time channel give 4. No records give 0.
int shownChannelCount(const TDATFile1000& dat) { return int(dat.Channels.size()) - (hasTimeChannel(dat) ? 1 : 0); }

RangeInfoStruct rangeOf(const datchannelmodel& channel)
{
    RangeInfoStruct range;
    range.Type = uint8_t(channel.Type);
    range.Decimal = uint8_t(channel.Decimal);
    range.Span = channel.Span;
    range.Min = channel.Min;
    range.MaxVal = channel.MaxVal;
    std::memcpy(range.Units, channel.Units, sizeof range.Units);
    return range;
}

ValueConverter::ValueConverter(const datchannelmodel& channel)
    : span_(channel.Span)
    , min_(channel.Min)
    , maxVal_(channel.MaxVal)
    , divisor_(std::pow(10.0, uint8_t(channel.Decimal)))
{
}

RunWindow::RunWindow(platform::DayTime start, platform::DayTime end)
    : start_(start)
    , end_(end)
    , startText_(platform::dateTimeToString(start))
    , endText_(platform::dateTimeToString(end))
{
}

bool RunWindow::nearLimitWithSameText(platform::DayTime t) const
{
    // The cheap numeric test comes first, so most readings outside the window are never formatted.
    const bool nearStart = std::fabs(t - start_) < NearLimitDays;
    const bool nearEnd = std::fabs(t - end_) < NearLimitDays;
    if (!nearStart && !nearEnd)
        return false;
    const QString text = platform::dateTimeToString(t);
    return text == startText_ || text == endText_;
}

} // namespace runwalk
