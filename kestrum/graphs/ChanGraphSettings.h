#pragma once
// One channel's graph settings; a graph window keeps one entry per plotted channel of its DAT file.

#include "kestrum/data/datchannelmodel.h"
#include "kestrum/link/RangeInfoStruct.h"

#include <QString>
#include <cstdint>

// Where a channel is drawn.
namespace AxisCode {
constexpr uint8_t NotPlotted = 0;
constexpr uint8_t Left = 1;
constexpr uint8_t Right = 2;
constexpr uint8_t Event = 3;
constexpr uint8_t WindDirection = 4;
constexpr uint8_t WindSpeed = 5;
} // namespace AxisCode

// Range types the graphs treat apart.
constexpr char RangeTypeWindSpeed = 11;
constexpr char RangeTypeWindDirection = 12;
constexpr char RangeTypeEvent = char(RangeTypeBinary);
constexpr char RangeTypeTime = char(RangeTypeElapsedTime);

struct ChanGraphSettings {
    uint8_t AxisCode = AxisCode::NotPlotted;
    uint32_t Colour = 0;            // 0x00BBGGRR
    datchannelmodel Channel;
    bool ShowPoints = false;
};

// The channel's units as text.
QString channelUnits(const datchannelmodel& channel);
// The range a channel's raw readings convert through.
RangeInfoStruct channelRange(const datchannelmodel& channel);
// A raw reading as a value of the channel's range; 0 for a range without full scale (MaxVal 0).
double channelValue(const datchannelmodel& channel, uint16_t raw);
// The values of raw 0 and raw MaxVal: the channel's full range.
double channelBottom(const datchannelmodel& channel);
double channelTop(const datchannelmodel& channel);
