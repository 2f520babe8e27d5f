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

// A DAT file with one channel per range and a run whose set w holds the word w on every channel.
DatFile everyWordFile(const std::vector<Figures>& ranges)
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
    for (int word = 0; word < Words; ++word)
        run.readings.insert(run.readings.end(), ranges.size(), uint16_t(word));
    file.runs = {run};
    return file;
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

TEST(SameDigitsAsKestrum, EveryRawWordOfEveryRangePrintsAsKestrumShowsIt)
{
    QLocale::setDefault(QLocale::c());
    const std::vector<Figures> ranges = rangesUnderTest();
    const QString folder = export_files::freshFolder("every-word");
    const std::string source = export_files::path(folder, "EVERY.DAT");
    export_files::write(source, everyWordFile(ranges).bytes().toStdString());
    ExportCall call;
    call.source = source;
    call.destination = export_files::path(folder, "EVERY");
    ASSERT_EQ(call.run(), 0);

    const auto lines = exportedColumns(export_files::read(export_files::path(folder, "EVERY.x01")), ranges.size());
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

} // namespace
