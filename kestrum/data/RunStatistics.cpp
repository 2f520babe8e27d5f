#include "kestrum/data/RunStatistics.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/data/DatFormat.h"
#include "kestrum/data/RunWalk.h"
#include "platform/FloatText.h"

#include <cmath>

namespace {

enum StatisticsRow {
    NameRow = 0,
    StartRow = 2,
    EndRow = 3,
    ValidRow = 5,
    MaxRow = 6,
    MaxTimeRow = 7,
    MinRow = 8,
    MinTimeRow = 9,
    MeanRow = 10,
    SumRow = 11,
    DeviationRow = 12,
    StatisticsRows = 13,
    ThresholdsHeadingRow = 14,
    FirstThresholdRow = 15,
    RowsPerThreshold = 7,
};

constexpr struct {
    int row;
    int textId;
} HeadingTexts[] = {
    {NameRow, 903}, {StartRow, 161}, {EndRow, 151}, {ValidRow, 174}, {MaxRow, 154},        {MaxTimeRow, 170},
    {MinRow, 155},  {MinTimeRow, 171}, {MeanRow, 401}, {SumRow, 166}, {DeviationRow, 164},
};

constexpr int ThresholdsText = 573;
constexpr int ReadingsAboveText = 156;
constexpr int TimeAboveText = 168;
constexpr int ReadingsBelowText = 157;
constexpr int TimeBelowText = 169;

struct ChannelFigures {
    int valid = 0;
    double maximum = -1e100;
    double minimum = 1e100;
    platform::DayTime maximumTime = 0;
    platform::DayTime minimumTime = 0;
    double sum = 0;
    double sumOfSquares = 0;
};

// One side of a threshold (above or below) for one channel. Time adds up between consecutive counted readings
// that are both on this side.
struct ThresholdSide {
    int readings = 0;
    double time = 0;
    platform::DayTime lastTime = 0;
    bool was = false;

    void count(bool onThisSide, platform::DayTime t)
    {
        if (!onThisSide) {
            was = false;
            return;
        }
        ++readings;
        if (was)
            time += t - lastTime;
        was = true;
        lastTime = t;
    }
};

struct ThresholdFigures {
    ThresholdSide above;
    ThresholdSide below;
};

QString shortDateLongTime(platform::DayTime value)
{
    return platform::dateToString(value) + u' ' + platform::timeToString(value);
}

QString threeDecimals(double value) { return platform::formatFloat(value, u"0.000"); }

QString durationText(double days)
{
    const double wholeDays = std::trunc(days);
    const QString time = platform::timeToString(platform::timePart(days));
    if (wholeDays != 0)
        return QString::number(qint64(wholeDays)) + QStringLiteral(" Days, ") + time;
    return time;
}

QString shareText(double duration, const StatisticsWindow& window)
{
    const double length = window.end - window.start;
    if (length == 0)
        return QStringLiteral("N/A");
    return threeDecimals(duration * 100 / length) + u'%';
}

void writeChannelFigures(CellTexts& grid, int column, const ChannelFigures& figures)
{
    grid.at(column, ValidRow) = QString::number(figures.valid);
    if (figures.valid == 0) {
        for (int row = MaxRow; row <= DeviationRow; ++row)
            grid.at(column, row) = QStringLiteral("N/A");
        return;
    }
    const double mean = figures.sum / figures.valid;
    const double variance = figures.sumOfSquares / figures.valid - mean * mean;
    grid.at(column, MaxRow) = platform::floatToStr(figures.maximum);
    grid.at(column, MaxTimeRow) = platform::dateTimeToString(figures.maximumTime);
    grid.at(column, MinRow) = platform::floatToStr(figures.minimum);
    grid.at(column, MinTimeRow) = platform::dateTimeToString(figures.minimumTime);
    grid.at(column, MeanRow) = threeDecimals(mean);
    grid.at(column, SumRow) = threeDecimals(figures.sum);
    grid.at(column, DeviationRow) = threeDecimals(variance > 0 ? std::sqrt(variance) : 0.0);
}

void writeThresholdBlock(CellTexts& grid, int index, const ThresholdLine& threshold,
                         const std::vector<ThresholdFigures>& channels, const StatisticsWindow& window)
{
    const int b = FirstThresholdRow + RowsPerThreshold * index;
    grid.at(0, b) = threshold.name + QStringLiteral(" (") + threeDecimals(threshold.level) + QStringLiteral(") ");
    grid.at(0, b + 1) = langText(ReadingsAboveText);
    grid.at(0, b + 2) = langText(TimeAboveText);
    grid.at(0, b + 3) = QStringLiteral("% ") + langText(TimeAboveText);
    grid.at(0, b + 4) = langText(ReadingsBelowText);
    grid.at(0, b + 5) = langText(TimeBelowText);
    grid.at(0, b + 6) = QStringLiteral("% ") + langText(TimeBelowText);
    for (size_t k = 0; k < channels.size(); ++k) {
        const int column = int(k) + 1;
        const ThresholdFigures& figures = channels[k];
        grid.at(column, b + 1) = QString::number(figures.above.readings);
        grid.at(column, b + 2) = durationText(figures.above.time);
        grid.at(column, b + 3) = shareText(figures.above.time, window);
        grid.at(column, b + 4) = QString::number(figures.below.readings);
        grid.at(column, b + 5) = durationText(figures.below.time);
        grid.at(column, b + 6) = shareText(figures.below.time, window);
    }
}

void writeHeadingColumn(CellTexts& grid)
{
    for (const auto& heading : HeadingTexts)
        grid.at(0, heading.row) = langText(heading.textId);
}

} // namespace

StatisticsWindow statisticsWindow(const DATRunStruct& run, platform::DayTime givenStart, platform::DayTime givenEnd)
{
    if (givenStart == 0 || givenEnd == 0)
        return {run.Start, run.End};
    return {givenStart, givenEnd};
}

CellTexts statisticsHeadings()
{
    CellTexts grid(2, StatisticsRows);
    writeHeadingColumn(grid);
    return grid;
}

CellTexts runStatistics(const TDATFile1000& dat, int run, const StatisticsWindow& window,
                        const std::vector<ThresholdLine>& thresholds, const std::function<void(int)>& progress)
{
    const DATRunStruct& runRecord = dat.Runs[size_t(run)];
    const int shown = runwalk::shownChannelCount(dat);
    const bool timed = runwalk::hasTimeChannel(dat);
    const int timeChannel = int(dat.Channels.size()) - 1;
    const double timeUnitDays = datformat::timeUnitSeconds(dat.TimeExponent) / 86400.0;
    const runwalk::RunReadings readings(dat, run);
    const runwalk::RunWindow inWindow(window.start, window.end);

    std::vector<runwalk::ValueConverter> converters;
    for (int k = 0; k < shown; ++k)
        converters.emplace_back(dat.Channels[size_t(k)]);
    std::vector<ChannelFigures> figures{size_t(shown)};
    std::vector<std::vector<ThresholdFigures>> thresholdFigures(thresholds.size(), std::vector<ThresholdFigures>(size_t(shown)));

    const int sets = runRecord.ReadingsPerChannel;
    int lastPercent = -1;
    platform::DayTime t = runRecord.Start;
    double elapsedUnits = 0; // time-channel words so far, added up exactly before they become days
    for (int set = 0; set < sets; ++set) {
        const int percent = int(int64_t(set) * 100 / sets);
        if (progress && percent != lastPercent)
            progress(lastPercent = percent);
        if (timed) {
            const uint16_t word = readings(set, timeChannel);
            elapsedUnits += word;
            t = runRecord.Start + elapsedUnits * timeUnitDays;
            if (word == datformat::MaxTimeCode)
                continue;
        } else {
            t = runRecord.Start + set * runRecord.LogInterval;
        }
        if (!inWindow.contains(t))
            continue;
        for (int k = 0; k < shown; ++k) {
            const uint16_t raw = readings(set, k);
            if (runwalk::isMark(raw))
                continue;
            const double v = converters[size_t(k)](raw);
            ChannelFigures& f = figures[size_t(k)];
            if (v > f.maximum) {
                f.maximum = v;
                f.maximumTime = t;
            }
            if (v < f.minimum) {
                f.minimum = v;
                f.minimumTime = t;
            }
            f.sum += v;
            ++f.valid;
            f.sumOfSquares += v * v;
            for (size_t j = 0; j < thresholds.size(); ++j) {
                ThresholdFigures& side = thresholdFigures[j][size_t(k)];
                side.above.count(v > thresholds[j].level, t);
                side.below.count(v < thresholds[j].level, t);
            }
        }
    }

    const int rows = thresholds.empty() ? int(StatisticsRows) : FirstThresholdRow + RowsPerThreshold * int(thresholds.size());
    CellTexts grid(shown + 1, rows);
    writeHeadingColumn(grid);
    if (shown > 0) {
        grid.at(1, StartRow) = shortDateLongTime(window.start);
        grid.at(1, EndRow) = shortDateLongTime(window.end);
    }
    for (int k = 0; k < shown; ++k) {
        grid.at(k + 1, NameRow) = dat.Channels[size_t(k)].Name;
        writeChannelFigures(grid, k + 1, figures[size_t(k)]);
    }
    if (!thresholds.empty())
        grid.at(0, ThresholdsHeadingRow) = langText(ThresholdsText);
    for (size_t j = 0; j < thresholds.size(); ++j)
        writeThresholdBlock(grid, int(j), thresholds[j], thresholdFigures[j], window);
    return grid;
}
