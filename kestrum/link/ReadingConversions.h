#pragma once
// Raw 16-bit reading codes to values and display texts and back, for a range definition or for a channel
// with the logger's range table. Pure functions: they change nothing and show nothing. TMarlot offers them
// under the names the windows call.

#include "RangeInfoStruct.h"
#include "channelmodel.h"

#include "platform/ReadingCounts.h"

#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

namespace readings {

// The most decimals a range holds: the logger, the DAT file and the setup files keep them in one byte.
constexpr int MaxDecimals = std::numeric_limits<decltype(RangeInfoStruct::Decimal)>::max();

// Codes that mark an event in place of a reading; never converted to a value.
constexpr uint16_t MarkerMaxTime = 0xFD20;
constexpr uint16_t MarkerHigh = 0xFFA1;
constexpr uint16_t MarkerLow = 0xFFA2;
constexpr uint16_t MarkerUnset = 0xFFA3;
constexpr uint16_t MarkerOpen = 0xFFA4;
constexpr uint16_t MarkerMHStart = 0xFFB0;
constexpr uint16_t MarkerDummy = 0xFFFC;

// The marker's text, or nothing for a code that is a reading.
std::optional<QString> markerText(uint16_t raw);

// raw x Span / MaxVal + Min, rounded half away from zero, times 10^-Decimal. Nothing when MaxVal is 0.
std::optional<double> rangeRawToValue(const RangeInfoStruct& range, uint16_t raw);

// The range a channel's readings are converted through: Ranges[Range] without an engineering-unit range;
// with one, Ranges[EUHWRange] when useHardwareRange is set, else the channel's own EU fields.
RangeInfoStruct conversionRange(const channelmodel& channel, const RangeTable& ranges, bool useHardwareRange);

// Channel conversions; a range with MaxVal 0 (or Span 0 for valueToRaw) gives 0.
double rawToValue(const channelmodel& channel, const RangeTable& ranges, uint16_t raw, bool useHardwareRange);
int valueToRaw(const channelmodel& channel, const RangeTable& ranges, float value, bool useHardwareRange);
double channelMaxValue(const channelmodel& channel, const RangeTable& ranges, bool useHardwareRange);
double channelMinValue(const channelmodel& channel, const RangeTable& ranges, bool useHardwareRange);

// Display texts: a marker's word, else the value with all the range's decimals and the locale's decimal
// separator; a binary range (type 61) shows at least eight binary digits.
QString rangeReadingToText(const RangeInfoStruct& range, uint16_t raw);
QString readingToText(const channelmodel& channel, const RangeTable& ranges, uint16_t raw, bool useHardwareRange);

// "min to max" of a range (the upper end is Min + Span) and of a channel's engineering-unit range.
QString rangeSpanText(const RangeInfoStruct& range);
QString euRangeSpanText(uint8_t euDecimal, uint16_t euSpan, int16_t euMin);

QString rangeTypeName(int typeCode);

// Counts of a last decimal place with exactly `decimals` digits after the locale's decimal separator (none and
// no separator for 0).
QString countsToText(platform::WideCounts counts, int decimals);

} // namespace readings
