/*
 * Converts raw readings through a range. conversionRange picks the range for a channel, and
 * rangeRawToValue and valueToRaw map between raw codes and values. The text functions check for a
 * marker first, so a marker code is never shown as a number. Values as text come from exact
 * integer counts through countsToText rather than from the double, with the locale's decimal
 * separator in place of the point. Type and marker words come from langText by text id.
 */
#include "ReadingConversions.h"

#include "kestrum/core/services/TLangs.h"
#include "platform/ReadingCounts.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace readings {

namespace {

struct MarkerEntry {
    uint16_t code;
    int textId; // 0: the fixed text below
};

constexpr MarkerEntry Markers[] = {
    {MarkerMaxTime, 380}, {MarkerHigh, 374}, {MarkerLow, 378}, {MarkerUnset, 393},
    {MarkerOpen, 383},    {MarkerMHStart, 0}, {MarkerDummy, 370},
};

struct TypeNameEntry {
    int typeCode;
    int textId;
};

// Types 60 and 61 share one name; a code not listed gets the unknown text.
constexpr TypeNameEntry TypeNames[] = {
    {10, 394}, {11, 396}, {12, 395}, {14, 367}, {16, 388}, {17, 368}, {19, 384}, {20, 369},
    {24, 366}, {31, 392}, {32, 389}, {33, 364}, {34, 376}, {35, 391}, {36, 375}, {37, 397},
    {38, 381}, {39, 365}, {41, 377}, {42, 379}, {43, 371}, {50, 385}, {51, 386}, {60, 373},
    {61, 373}, {70, 372}, {83, 387}, {84, 390},
};

constexpr int UnknownTextId = 972;
constexpr int ToTextId = 966;

// A range index past the table reads as a range that was never defined.
const RangeInfoStruct& rangeAt(const RangeTable& ranges, uint8_t index)
{
    // Its MaxVal is 0, so readings through it give no value: 0, or "0" as text.
    static const RangeInfoStruct undefined;
    return index < ranges.size() ? ranges[index] : undefined;
}

RangeInfoStruct euRangeOf(const channelmodel& channel)
{
    RangeInfoStruct range;
    range.Type = channel.EUType;
    range.Decimal = channel.EUDecimal;
    range.Span = channel.EUSpan;
    range.Min = channel.EUMin;
    range.MaxVal = channel.EUMaxVal;
    return range;
}

// The lower end is Min and the upper end Min + Span (not MaxVal), both exact counts of the last decimal place.
QString spanText(uint8_t decimal, int16_t min, uint16_t span, const QString& joiner)
{
    // Min -200, Span 1000 and Decimal 1 give "-20.0" and "80.0" around the joiner.
    return countsToText(min, decimal) + joiner + countsToText(int32_t(min) + span, decimal);
}

QString binaryDigits(double value)
{
    const long long whole = static_cast<long long>(std::trunc(value));
    // The magnitude is written in base 2 and padded to eight digits, never cut: 5 is "00000101",
    // -5 is "-00000101", 300 is "100101100".
    const QString digits = QString::number(whole < 0 ? -whole : whole, 2).rightJustified(8, u'0');
    return whole < 0 ? u'-' + digits : digits;
}

// The reading's digits straight from its exact counts, as the export writes them; "0" for a range with MaxVal 0.
QString valueText(const RangeInfoStruct& range, uint16_t raw)
{
    if (range.MaxVal == 0)
        return countsToText(0, range.Decimal);
    return countsToText(platform::readingCounts(raw, range.Span, range.Min, range.MaxVal), range.Decimal);
}

} // namespace

std::optional<QString> markerText(uint16_t raw)
{
    for (const MarkerEntry& marker : Markers) {
        if (marker.code == raw)
            return marker.textId ? langText(marker.textId) : QStringLiteral("MHStart");
    }
    return std::nullopt;
}

std::optional<double> rangeRawToValue(const RangeInfoStruct& range, uint16_t raw)
{
    if (range.MaxVal == 0)
        return std::nullopt;
    // The counts are divided by 10^Decimal, e.g. counts 250 with Decimal 1 give 25.0.
    return double(platform::readingCounts(raw, range.Span, range.Min, range.MaxVal)) / std::pow(10.0, range.Decimal);
}

RangeInfoStruct conversionRange(const channelmodel& channel, const RangeTable& ranges, bool useHardwareRange)
{
    if (!channel.UsingEU)
        return rangeAt(ranges, channel.Range);
    if (useHardwareRange)
        return rangeAt(ranges, channel.EUHWRange);
    return euRangeOf(channel);
}

double rawToValue(const channelmodel& channel, const RangeTable& ranges, uint16_t raw, bool useHardwareRange)
{
    return rangeRawToValue(conversionRange(channel, ranges, useHardwareRange), raw).value_or(0.0);
}

int valueToRaw(const channelmodel& channel, const RangeTable& ranges, float value, bool useHardwareRange)
{
    const RangeInfoStruct range = conversionRange(channel, ranges, useHardwareRange);
    if (range.Span == 0)
        return 0;
    // Inverse of the raw conversion, worked in float. Decimal 1, Min 0, Span 1000, MaxVal 4000 and
    // value 25.0 give 250 x 4000 / 1000 = 1000 after adding 0.5 and truncating.
    const float y = float((std::pow(10.0, range.Decimal) * value - range.Min) * range.MaxVal);
    return int(std::trunc(double(y) / range.Span + 0.5));
}

double channelMaxValue(const channelmodel& channel, const RangeTable& ranges, bool useHardwareRange)
{
    if (channel.UsingEU)
        return rawToValue(channel, ranges, channel.EUMaxVal, useHardwareRange);
    // Without an EU range, the full-scale raw of Ranges[Range] itself is converted; the flag does
    // not matter there.
    return rawToValue(channel, ranges, rangeAt(ranges, channel.Range).MaxVal, false);
}

double channelMinValue(const channelmodel& channel, const RangeTable& ranges, bool useHardwareRange)
{
    // Raw 0 converts to Min / 10^Decimal of the range; the hardware flag only counts for an EU
    // channel.
    return rawToValue(channel, ranges, 0, channel.UsingEU && useHardwareRange);
}

QString countsToText(platform::WideCounts counts, int decimals)
{
    const std::string digits = platform::countsText(counts, decimals);
    return QString::fromLatin1(digits.data(), qsizetype(digits.size())).replace(u'.', QLocale().decimalPoint());
}

QString rangeReadingToText(const RangeInfoStruct& range, uint16_t raw)
{
    if (auto marker = markerText(raw))
        return *marker;
    // Only this range-based text has the binary case; readingToText shows a binary channel as a
    // plain value.
    if (range.Type == RangeTypeBinary)
        return binaryDigits(rangeRawToValue(range, raw).value_or(0.0));
    return valueText(range, raw);
}

QString readingToText(const channelmodel& channel, const RangeTable& ranges, uint16_t raw, bool useHardwareRange)
{
    if (auto marker = markerText(raw))
        return *marker;
    return valueText(conversionRange(channel, ranges, useHardwareRange), raw);
}

QString rangeSpanText(const RangeInfoStruct& range)
{
    const QString to = langText(ToTextId);
    if (range.Type == RangeTypeBinary)
        return "00000000 " + to + " 11111111";
    return spanText(range.Decimal, range.Min, range.Span, u' ' + to + u' ');
}

QString euRangeSpanText(uint8_t euDecimal, uint16_t euSpan, int16_t euMin)
{
    // The joiner here is the fixed " to ", not the translated word rangeSpanText uses.
    return spanText(euDecimal, euMin, euSpan, QStringLiteral(" to "));
}

QString rangeTypeName(int typeCode)
{
    for (const TypeNameEntry& entry : TypeNames) {
        if (entry.typeCode == typeCode)
            return langText(entry.textId);
    }
    return langText(UnknownTextId);
}

} // namespace readings
