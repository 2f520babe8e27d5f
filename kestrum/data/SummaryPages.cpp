/*
 * Builds the cell texts of the summary's grids for a loaded file: the facts grid, the two heading
 * rows, one row per shown channel and one row per run. Each caption comes from the string table by
 * its text number. channelRows and runRows start from their heading grid, enlarge it by one row
 * per item, and fill from row 1. channelRows gives up the five alarm columns unless every shown
 * channel has an alarm pair set.
 */
#include "kestrum/data/SummaryPages.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/data/RunWalk.h"
#include "kestrum/link/ReadingConversions.h"
#include "platform/Cp1252.h"
#include "platform/DayTime.h"
#include "platform/FloatText.h"

#include <algorithm>

namespace {

constexpr int UnknownText = 972;
constexpr int EuRangeText = 922;
constexpr int ChannelColumns = 9;
constexpr int ChannelColumnsWithoutAlarms = 4;

constexpr int FactLabels[] = {160, 152, 949, 411, 173, 172, 845};
constexpr int TriggerNames[] = {953, 409, 411, 398, 399};
constexpr int LogModeNames[] = {405, 401, 373, 404, 400};
constexpr int ChannelHeadingTexts[] = {903, 930, 959, 969, 926, 927, 935, 936, 915};
constexpr int RunHeadingTexts[] = {159, 162, 165, 814, 158, 153};

template <size_t Count>
QString nameOf(const int (&names)[Count], int value)
{
    // A negative or too-large value shows the unknown text. For example, Trigger 7 against the
    // five trigger names gives UnknownText.
    return langText(value >= 0 && size_t(value) < Count ? names[value] : UnknownText);
}

template <size_t Count>
CellTexts headingRow(const int (&texts)[Count])
{
    // Count columns by one row, addressed as at(column, row).
    CellTexts grid{int(Count), 1};
    for (size_t column = 0; column < Count; ++column)
        grid.at(int(column), 0) = langText(texts[column]);
    return grid;
}

// An alarm level as the general float text of its value in the channel's range.
QString levelText(const datchannelmodel& channel, uint32_t raw)
{
    // The level goes through the same range conversion as the channel's readings. A conversion
    // that yields no value is shown as the text of 0.
    return platform::floatToStr(readings::rangeRawToValue(runwalk::rangeOf(channel), uint16_t(raw)).value_or(0.0));
}

void writeAlarmPair(CellTexts& grid, int row, int column, bool set, const datchannelmodel& channel, uint32_t start,
                    uint32_t stop)
{
    // An unset pair fills both of its cells with N/A, so a channel with only one pair set still
    // gets all its columns.
    grid.at(column, row) = set ? levelText(channel, start) : QStringLiteral("N/A");
    grid.at(column + 1, row) = set ? levelText(channel, stop) : QStringLiteral("N/A");
}

QString logIntervalText(double interval, int timeExponent)
{
    // A nonzero time exponent shows the interval as hours, minutes and seconds with tenths.
    // Otherwise it is shown as a date-time text.
    return timeExponent != 0 ? platform::formatHmsTenths(interval) : platform::dateTimeToString(interval);
}

} // namespace

CellTexts summaryFacts(const TDATFile1000& dat)
{
    // Row 0 stays empty. The labels fill column 0 of rows 1 to 7 and the values fill column 1.
    CellTexts grid(2, 8);
    for (size_t i = 0; i < std::size(FactLabels); ++i)
        grid.at(0, int(i) + 1) = langText(FactLabels[i]);
    grid.at(1, 1) = dat.SerialText;
    grid.at(1, 2) = platform::formatFloat(dat.Firmware, u"0.0");
    grid.at(1, 3) = dat.LoggerName;
    grid.at(1, 4) = QString::number(dat.Runs.size());
    grid.at(1, 5) = QString::number(dat.ChannelsLogged);
    grid.at(1, 6) = nameOf(TriggerNames, dat.Trigger);
    grid.at(1, 7) = nameOf(LogModeNames, dat.LogMode);
    return grid;
}

CellTexts channelHeadings() { return headingRow(ChannelHeadingTexts); }

CellTexts runHeadings() { return headingRow(RunHeadingTexts); }

CellTexts channelRows(const TDATFile1000& dat)
{
    const int shown = runwalk::shownChannelCount(dat);
    CellTexts grid = channelHeadings();
    // The heading grid grows to one row per shown channel below the heading. For example, 3
    // channels give 4 rows of 9 columns, or 36 cells.
    grid.rows = shown + 1;
    grid.cells.resize(size_t(grid.columns) * size_t(grid.rows));
    // With no shown channel this stays true, so the grid keeps all 9 columns.
    bool everyChannelHasAlarms = true;
    for (int i = 0; i < shown; ++i) {
        const datchannelmodel& channel = dat.Channels[size_t(i)];
        const int row = i + 1;
        grid.at(0, row) = channel.Name;
        // A channel with Range 1 shows the engineering-units text in place of its type name.
        grid.at(1, row) = channel.Range == 1 ? langText(EuRangeText) : readings::rangeTypeName(uint8_t(channel.Type));
        grid.at(2, row) = readings::rangeSpanText(runwalk::rangeOf(channel));
        grid.at(3, row) = platform::fromCp1252(std::string_view(channel.Units));
        if (!channel.HighSet && !channel.LowSet) {
            everyChannelHasAlarms = false;
            // A channel with neither pair leaves columns 4 to 8 empty, and the grid is then cut to
            // 4 columns below.
            continue;
        }
        writeAlarmPair(grid, row, 4, channel.HighSet, channel, channel.HighStart, channel.HighStop);
        writeAlarmPair(grid, row, 6, channel.LowSet, channel, channel.LowStart, channel.LowStop);
        // The delay is written only for channels that have at least one pair set.
        grid.at(8, row) = platform::formatHms(channel.AlarmDelay);
    }
    if (everyChannelHasAlarms)
        return grid;
    // Every row, the heading row included, keeps its first four columns: name, input, range and
    // units.
    CellTexts narrow(ChannelColumnsWithoutAlarms, grid.rows);
    for (int row = 0; row < grid.rows; ++row)
        for (int column = 0; column < ChannelColumnsWithoutAlarms; ++column)
            narrow.at(column, row) = grid.at(column, row);
    return narrow;
}

CellTexts runRows(const TDATFile1000& dat)
{
    CellTexts grid = runHeadings();
    grid.rows = int(dat.Runs.size()) + 1;
    grid.cells.resize(size_t(grid.columns) * size_t(grid.rows));
    for (size_t r = 0; r < dat.Runs.size(); ++r) {
        const DATRunStruct& run = dat.Runs[r];
        const int row = int(r) + 1;
        // The byte is read as unsigned, so values above 127 show as 128 to 255.
        grid.at(0, row) = QString::number(uint8_t(run.RunByte4));
        grid.at(1, row) = platform::dateTimeToString(run.Start);
        grid.at(2, row) = platform::dateTimeToString(run.End);
        grid.at(3, row) = run.RunText;
        grid.at(4, row) = QString::number(run.ReadingsPerChannel);
        // The file's single time exponent decides the format of every run's interval.
        grid.at(5, row) = logIntervalText(run.LogInterval, dat.TimeExponent);
    }
    return grid;
}
