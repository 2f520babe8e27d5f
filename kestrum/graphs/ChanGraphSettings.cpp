/*
 * Turns a channel's stored fields into what graphs use: its units as text, its range, and raw
 * readings as values.
 */
#include "ChanGraphSettings.h"

#include "kestrum/link/ReadingConversions.h"
#include "platform/Cp1252.h"

#include <cstring>
#include <string_view>

QString channelUnits(const datchannelmodel& channel)
{
    // Units is a fixed-size array that may lack a terminator, so strnlen stops at the array's
    // size.
    return platform::fromCp1252(std::string_view(channel.Units, strnlen(channel.Units, sizeof channel.Units)));
}

RangeInfoStruct channelRange(const datchannelmodel& channel)
{
    RangeInfoStruct range;
    range.Type = uint8_t(channel.Type);
    range.Decimal = uint8_t(channel.Decimal);
    range.Span = channel.Span;
    range.Min = channel.Min;
    range.MaxVal = channel.MaxVal;
    return range;
}

double channelValue(const datchannelmodel& channel, uint16_t raw)
{
    // A conversion that yields no value gives 0.
    return readings::rangeRawToValue(channelRange(channel), raw).value_or(0.0);
}

double channelBottom(const datchannelmodel& channel)
{
    return channelValue(channel, 0);
}

double channelTop(const datchannelmodel& channel)
{
    return channelValue(channel, channel.MaxVal);
}
