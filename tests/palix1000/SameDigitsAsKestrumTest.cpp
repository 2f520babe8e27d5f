// Every raw word of every range prints in the export with the digits Kestrum shows for it: the simulated
// logger's range table and its engineering-unit range, plus engineering-unit ranges whose readings fall on
// exact halves, each checked against an exact integer reference.

#include "DatBuilder.h"
#include "ExportCall.h"
#include "SimGuesses.h"
#include "SimSetup.h"
#include "kestrum/link/ReadingConversions.h"

#include <QLocale>

#include <gtest/gtest.h>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace datbuilder;

constexpr int Words = 0x10000;
constexpr int EventInputWords = 0x100; // an event channel's eight inputs; higher words print their low eight

struct Figures {
    uint8_t type;
    uint8_t decimal;
    uint16_t span;
    int16_t min;
    uint16_t maxVal;
    bool euRange;
};

Figures figuresOf(const QByteArray& record, bool euRange)
{
    auto word = [&](int at) { return uint16_t(uint8_t(record[at]) << 8 | uint8_t(record[at + 1])); };
    return {uint8_t(record[0]), uint8_t(record[1]), word(2), int16_t(word(4)), word(6), euRange};
}

// The simulated logger's ranges that give a column (its time channel's range does not), its engineering-unit
// range, and engineering-unit ranges whose readings land on halves: 1034 x 3000 / 4000 - 200 = 575.5.
std::vector<Figures> rangesUnderTest()
{
    const SimSetup logger;
    std::vector<Figures> ranges;
    for (const auto& [index, record] : logger.ranges)
        if (uint8_t(record[0]) != SimGuesses::TimeRangeType)
            ranges.push_back(figuresOf(record, false));
    ranges.push_back(figuresOf(logger.channels.front().euRecord, true));
    for (const Figures& eu : {Figures{10, 1, 3000, -200, 4000, true}, Figures{10, 2, 1, 0, 2, true},
                              Figures{10, 3, 7, -3, 8, true}, Figures{10, 4, 65535, -32768, 65535, true},
                              Figures{10, 0, 100, -50, 40, true}, Figures{10, 2, 999, 17, 20000, true}})
        ranges.push_back(eu);
    // The export puts an event channel's column after the analogue ones.
    std::stable_partition(ranges.begin(), ranges.end(), [](const Figures& f) { return f.type != RangeTypeBinary; });
    return ranges;
}

bool isMarker(uint16_t raw) { return readings::markerText(raw).has_value(); }

// raw x Span / MaxVal + Min by long division, the last digit rounded half away from zero.
std::string exactReference(uint16_t raw, const Figures& f)
{
    const long long scaled = (long long)raw * f.span + (long long)f.min * f.maxVal;
    const long long magnitude = std::llabs(scaled);
    long long counts = magnitude / f.maxVal;
    if (2 * (magnitude % f.maxVal) >= f.maxVal)
        ++counts;
    std::string digits = std::to_string(counts);
    if (f.decimal > 0) {
        digits.insert(0, std::string(std::max(0, f.decimal + 1 - int(digits.size())), '0'));
        digits.insert(digits.size() - f.decimal, ".");
    }
    return (scaled < 0 && counts != 0 ? "-" : "") + digits;
}

std::string kestrumText(uint16_t raw, const Figures& f)
{
    if (!f.euRange) {
        RangeInfoStruct range;
        range.Type = f.type;
        range.Decimal = f.decimal;
        range.Span = f.span;
        range.Min = f.min;
        range.MaxVal = f.maxVal;
        return readings::rangeReadingToText(range, raw).toStdString();
    }
    channelmodel channel;
    channel.UsingEU = 1;
    channel.EUType = f.type;
    channel.EUDecimal = f.decimal;
    channel.EUSpan = f.span;
    channel.EUMin = f.min;
    channel.EUMaxVal = f.maxVal;
    return readings::readingToText(channel, RangeTable{}, raw, false).toStdString();
}

// A DAT file with one channel per range and a run whose set i holds words[i] on every channel.
DatFile wordsFile(const std::vector<Figures>& ranges, const std::vector<uint16_t>& words)
{
    DatFile file;
    file.noChannels = uint8_t(ranges.size() + 1);
    for (size_t c = 0; c < ranges.size(); ++c) {
        const Figures& f = ranges[c];
        file.channels.push_back({.number = uint8_t(c), .range = uint8_t(f.euRange ? 1 : 2), .type = f.type,
                                 .decimal = f.decimal, .span = f.span, .min = f.min, .maxVal = f.maxVal,
                                 .units = "u"});
    }
    RunRecord run;
    run.logInterval = 1;
    for (uint16_t word : words)
        run.readings.insert(run.readings.end(), ranges.size(), word);
    file.runs = {run};
    return file;
}

// Set w holds the word w.
DatFile everyWordFile(const std::vector<Figures>& ranges)
{
    std::vector<uint16_t> words(Words);
    for (int word = 0; word < Words; ++word)
        words[size_t(word)] = uint16_t(word);
    return wordsFile(ranges, words);
}

// The last `channels` columns of each reading line, numbers without their padding.
std::vector<std::vector<std::string>> exportedColumns(const std::string& readingsFile, size_t channels)
{
    std::vector<std::vector<std::string>> lines;
    size_t at = 0;
    for (int heading = 0; heading < 2; ++heading)
        at = readingsFile.find("\r\n", at) + 2;
    while (at < readingsFile.size()) {
        const size_t end = readingsFile.find("\r\n", at);
        std::vector<std::string> fields;
        for (size_t field = at; field <= end;) {
            const size_t next = std::min(readingsFile.find(',', field), end);
            std::string value = readingsFile.substr(field, next - field);
            value.erase(0, value.find_first_not_of(' '));
            fields.push_back(value);
            field = next + 1;
        }
        lines.emplace_back(fields.end() - std::ptrdiff_t(std::min(channels, fields.size())), fields.end());
        at = end + 2;
    }
    return lines;
}

// The file exported with Kestrum's default arguments: the last `channels` columns of its readings, line by line.
std::vector<std::vector<std::string>> exportedReadings(const DatFile& file, const QString& folderName, size_t channels)
{
    const QString folder = export_files::freshFolder(folderName);
    const std::string source = export_files::path(folder, "EVERY.DAT");
    export_files::write(source, file.bytes().toStdString());
    ExportCall call;
    call.source = source;
    call.destination = export_files::path(folder, "EVERY");
    EXPECT_EQ(call.run(), 0);
    return exportedColumns(export_files::read(export_files::path(folder, "EVERY.x01")), channels);
}

TEST(SameDigitsAsKestrum, EveryRawWordOfEveryRangePrintsAsKestrumShowsIt)
{
    QLocale::setDefault(QLocale::c());
    const std::vector<Figures> ranges = rangesUnderTest();
    const auto lines = exportedReadings(everyWordFile(ranges), "every-word", ranges.size());
    ASSERT_EQ(lines.size(), size_t(Words));
    int differing = 0;
    for (size_t c = 0; c < ranges.size(); ++c) {
        const Figures& f = ranges[c];
        const bool event = f.type == RangeTypeBinary;
        for (int word = 0; word < (event ? EventInputWords : Words); ++word) {
            const auto raw = uint16_t(word);
            if (isMarker(raw))
                continue; // each side names a marker in its own words
            const std::string shown = kestrumText(raw, f);
            const std::string exported = lines[size_t(word)].at(c);
            if (f.euRange) {
                EXPECT_EQ(shown, exactReference(raw, f)) << "EU range " << c << ", raw " << word;
            }
            if (exported != shown && ++differing <= 10)
                ADD_FAILURE() << "range " << c << ", raw " << word << ": Kestrum " << shown << ", export " << exported;
        }
    }
    EXPECT_EQ(differing, 0);
    QLocale::setDefault(QLocale::system());
}

// The value's digits at the range's last decimal place, as a fixed-point text.
std::string valueText(uint16_t raw, const Figures& f)
{
    RangeInfoStruct range;
    range.Decimal = f.decimal;
    range.Span = f.span;
    range.Min = f.min;
    range.MaxVal = f.maxVal;
    const double value = readings::rangeRawToValue(range, raw).value();
    char text[512];
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, f.decimal).ptr;
    return std::string(text, end);
}

// Every number of decimals a range's one byte holds: the reading Kestrum shows through the range and through
// an EU range, the value Kestrum computes and the export's text have the same digits, those of the exact
// reading. With 12 decimals a raw 500 of span 1000 and full scale 1000 is 0.000000000500.
TEST(SameDigitsAsKestrum, EveryNumberOfDecimalsARangeHoldsPrintsAlike)
{
    QLocale::setDefault(QLocale::c());
    const int decimalsUnderTest[] = {0, 1, 4, 9, 10, 11, 12, 15, 20, 38, 39, 100, 254, readings::MaxDecimals};
    std::vector<Figures> ranges;
    for (int decimals : decimalsUnderTest) {
        ranges.push_back({10, uint8_t(decimals), 1000, 0, 1000, true});   // the raw word is the reading's counts
        ranges.push_back({10, uint8_t(decimals), 3000, -200, 4000, true}); // halves, negative readings
    }
    const std::vector<uint16_t> words = {0, 1, 5, 266, 500, 1000, 1034, 4000, 65535};
    const auto lines = exportedReadings(wordsFile(ranges, words), "every-decimal", ranges.size());
    ASSERT_EQ(lines.size(), words.size());
    for (size_t c = 0; c < ranges.size(); ++c) {
        Figures f = ranges[c];
        for (size_t w = 0; w < words.size(); ++w) {
            const uint16_t raw = words[w];
            SCOPED_TRACE(testing::Message() << int(f.decimal) << " decimals, span " << f.span << ", raw " << raw);
            const std::string exact = exactReference(raw, f);
            EXPECT_EQ(kestrumText(raw, f), exact) << "through the EU range";
            f.euRange = false;
            EXPECT_EQ(kestrumText(raw, f), exact) << "through the range";
            f.euRange = true;
            EXPECT_EQ(valueText(raw, f), exact);
            EXPECT_EQ(lines[w].at(c), exact) << "exported";
        }
    }
    QLocale::setDefault(QLocale::system());
}

} // namespace
