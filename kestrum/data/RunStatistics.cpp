#include "kestrum/data/RunStatistics.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/data/DatFormat.h"
#include "kestrum/data/RunWalk.h"
#include "kestrum/link/ReadingConversions.h"
#include "platform/FloatText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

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

constexpr int ShownDecimals = 3; // of the mean, the sum and the deviation: "0.000"

using UnsignedWide = unsigned __int128;

struct ChannelFigures {
    int valid = 0;
    double maximum = -1e100;
    double minimum = 1e100;
    platform::DayTime maximumTime = 0;
    platform::DayTime minimumTime = 0;
    // Exact, in counts of the range's last decimal place and their squares.
    platform::WideCounts sum = 0;
    platform::WideCounts sumOfSquares = 0;
};

// Where a value lies among the levels in ascending order: `above` levels lie below it (it is above level i
// when i < above), and from `belowFrom` on the levels lie above it (it is below level i when i >= belowFrom).
struct LevelPosition {
    uint16_t above = 0;
    uint16_t belowFrom = 0;
    bool operator==(const LevelPosition&) const = default;
};

// A raw code's value, its counts of the range's last decimal place and its position among the levels; marks
// are no readings.
struct ReadingEntry {
    enum Kind : uint8_t { NotYet, Value, Mark } kind = NotYet;
    LevelPosition position;
    double value = 0;
    int64_t counts = 0;
};

// The entries of one range's raw codes, each worked out when first met: a run repeats few distinct codes, and
// the conversion's two divisions would otherwise cost more than the rest of the pass.
class ReadingTable {
public:
    ReadingTable(const datchannelmodel& channel, const std::vector<double>& sortedLevels)
        : range_(channel)
        , convert_(channel)
        , levels_(sortedLevels)
        , entries_(0x10000)
    {
    }
    bool sameRange(const datchannelmodel& channel) const
    {
        return channel.Span == range_.Span && channel.Min == range_.Min && channel.MaxVal == range_.MaxVal
               && channel.Decimal == range_.Decimal;
    }
    const ReadingEntry& operator[](uint16_t raw)
    {
        ReadingEntry& entry = entries_[raw];
        if (entry.kind == ReadingEntry::NotYet)
            fill(entry, raw);
        return entry;
    }

private:
    void fill(ReadingEntry& entry, uint16_t raw) const
    {
        if (runwalk::isMark(raw)) {
            entry.kind = ReadingEntry::Mark;
            return;
        }
        entry.kind = ReadingEntry::Value;
        entry.counts = convert_.counts(raw);
        entry.value = convert_(raw);
        entry.position.above = uint16_t(std::lower_bound(levels_.begin(), levels_.end(), entry.value) - levels_.begin());
        entry.position.belowFrom = uint16_t(std::upper_bound(levels_.begin(), levels_.end(), entry.value) - levels_.begin());
    }

    datchannelmodel range_;
    runwalk::ValueConverter convert_;
    const std::vector<double>& levels_;
    std::vector<ReadingEntry> entries_;
};

// The threshold figures of one channel, gathered for all levels at once. Each counted reading adds to the
// bucket of its position among the levels, and the time since the channel's previous counted reading to the
// bucket of the pair (both above a level only below the lower of the two, both below only above the higher);
// the figures of a level are then the sums of the buckets on its side. Readings skipped (marks, times outside
// the window) neither add time nor break a stretch.
struct ThresholdBuckets {
    explicit ThresholdBuckets(size_t levels)
        : readingsAbove(levels + 1)
        , readingsBelow(levels + 1)
        , timeAbove(levels + 1)
        , timeBelow(levels + 1)
    {
    }
    // Consecutive readings at one position form a stretch, whose gaps add up to its last time less its first:
    // a stretch costs one step at its end, not one per reading.
    void count(LevelPosition position, platform::DayTime t)
    {
        if (stretchLength > 0 && position == current) {
            ++stretchLength;
            previousTime = t;
            return;
        }
        if (stretchLength > 0) {
            endStretch();
            const double gap = t - previousTime;
            timeAbove[std::min(position.above, current.above)] += gap;
            timeBelow[std::max(position.belowFrom, current.belowFrom)] += gap;
        }
        current = position;
        stretchStart = t;
        previousTime = t;
        stretchLength = 1;
    }
    void endStretch()
    {
        readingsAbove[current.above] += stretchLength;
        readingsBelow[current.belowFrom] += stretchLength;
        timeAbove[current.above] += previousTime - stretchStart;
        timeBelow[current.belowFrom] += previousTime - stretchStart;
        stretchLength = 0;
    }

    std::vector<int> readingsAbove;
    std::vector<int> readingsBelow;
    std::vector<double> timeAbove;
    std::vector<double> timeBelow;
    int stretchLength = 0;
    LevelPosition current;
    platform::DayTime stretchStart = 0;
    platform::DayTime previousTime = 0;
};

// One level's figures for one channel.
struct ThresholdFigures {
    int readingsAbove = 0;
    double timeAbove = 0;
    int readingsBelow = 0;
    double timeBelow = 0;
};

// The figures of the level at sorted position i: above it, the buckets past i; below it, the buckets up to i.
ThresholdFigures figuresAt(const ThresholdBuckets& buckets, size_t i)
{
    ThresholdFigures figures;
    for (size_t b = i + 1; b < buckets.readingsAbove.size(); ++b) {
        figures.readingsAbove += buckets.readingsAbove[b];
        figures.timeAbove += buckets.timeAbove[b];
    }
    for (size_t b = 0; b <= i; ++b) {
        figures.readingsBelow += buckets.readingsBelow[b];
        figures.timeBelow += buckets.timeBelow[b];
    }
    return figures;
}

QString shortDateLongTime(platform::DayTime value)
{
    return platform::dateToString(value) + u' ' + platform::timeToString(value);
}

QString threeDecimals(double value) { return platform::formatFloat(value, u"0.000"); }

// sum / divisor, the sum in counts of the last of `decimals` places, to three decimals rounded half away from
// zero as a reading is, worked out in integers: a double sum lands on either side of an exact half.
QString threeDecimals(platform::WideCounts sum, int64_t divisor, int decimals)
{
    platform::WideCounts numerator = sum;
    platform::WideCounts denominator = divisor;
    for (int d = decimals; d < ShownDecimals; ++d)
        numerator *= 10;
    // Once the denominator passes twice the numerator the quotient rounds to 0, however many places follow.
    const platform::WideCounts twiceMagnitude = 2 * (numerator < 0 ? -numerator : numerator);
    for (int d = ShownDecimals; d < decimals && denominator <= twiceMagnitude; ++d)
        denominator *= 10;
    return readings::countsToText(platform::roundedQuotient(numerator, denominator), ShownDecimals);
}

// The largest r with r x r <= k.
uint64_t integerSquareRoot(UnsignedWide k)
{
    auto root = uint64_t(std::sqrt(static_cast<long double>(k)));
    while (UnsignedWide{root} * root > k)
        --root;
    while (UnsignedWide{root + 1} * (root + 1) <= k)
        ++root;
    return root;
}

// The standard deviation, sqrt(n x sum of squares - sum x sum) / n in counts of the last of `decimals` places,
// to three decimals rounded half away from zero as the mean is. In doubles the difference cancels and a flat
// run shows a spread, so it is worked out in integers: the root of the shown value doubled, r = floor(2 x
// deviation), gives the rounded value (r + 1) / 2, exact ties and 0 included.
QString deviationText(const ChannelFigures& figures, int decimals)
{
    const auto n = UnsignedWide(figures.valid);
    const UnsignedWide sumMagnitude = figures.sum < 0 ? UnsignedWide(-figures.sum) : UnsignedWide(figures.sum);
    const UnsignedWide spread = n * UnsignedWide(figures.sumOfSquares) - sumMagnitude * sumMagnitude;
    // (2 x deviation)^2 = 4 x spread / n^2, scaled to the shown decimals; n^2 < 2^62, so each step fits.
    const UnsignedWide squareOfN = n * n;
    UnsignedWide scale = 4;
    for (int d = decimals; d < ShownDecimals; ++d)
        scale *= 100;
    UnsignedWide twiceSquared = spread / squareOfN * scale + spread % squareOfN * scale / squareOfN;
    for (int d = ShownDecimals; d < decimals && twiceSquared != 0; ++d)
        twiceSquared /= 100;
    const uint64_t twiceDeviation = integerSquareRoot(twiceSquared);
    return readings::countsToText(platform::WideCounts((twiceDeviation + 1) / 2), ShownDecimals);
}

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

void writeChannelFigures(CellTexts& grid, int column, const ChannelFigures& figures, int decimals)
{
    grid.at(column, ValidRow) = QString::number(figures.valid);
    if (figures.valid == 0) {
        for (int row = MaxRow; row <= DeviationRow; ++row)
            grid.at(column, row) = QStringLiteral("N/A");
        return;
    }
    grid.at(column, MaxRow) = platform::floatToStr(figures.maximum);
    grid.at(column, MaxTimeRow) = platform::dateTimeToString(figures.maximumTime);
    grid.at(column, MinRow) = platform::floatToStr(figures.minimum);
    grid.at(column, MinTimeRow) = platform::dateTimeToString(figures.minimumTime);
    grid.at(column, MeanRow) = threeDecimals(figures.sum, figures.valid, decimals);
    grid.at(column, SumRow) = threeDecimals(figures.sum, 1, decimals);
    grid.at(column, DeviationRow) = deviationText(figures, decimals);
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
        grid.at(column, b + 1) = QString::number(figures.readingsAbove);
        grid.at(column, b + 2) = durationText(figures.timeAbove);
        grid.at(column, b + 3) = shareText(figures.timeAbove, window);
        grid.at(column, b + 4) = QString::number(figures.readingsBelow);
        grid.at(column, b + 5) = durationText(figures.timeBelow);
        grid.at(column, b + 6) = shareText(figures.timeBelow, window);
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

    // The levels in ascending order; position[j] is where threshold j stands among them.
    std::vector<size_t> order(thresholds.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return thresholds[a].level < thresholds[b].level; });
    std::vector<double> sortedLevels;
    std::vector<size_t> position(thresholds.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sortedLevels.push_back(thresholds[order[i]].level);
        position[order[i]] = i;
    }

    // Channels of one range share their table.
    std::vector<std::unique_ptr<ReadingTable>> tables;
    std::vector<ReadingTable*> tableOf;
    for (int k = 0; k < shown; ++k) {
        const datchannelmodel& channel = dat.Channels[size_t(k)];
        auto same = std::find_if(tables.begin(), tables.end(), [&](const auto& table) { return table->sameRange(channel); });
        if (same == tables.end())
            same = tables.insert(tables.end(), std::make_unique<ReadingTable>(channel, sortedLevels));
        tableOf.push_back(same->get());
    }
    std::vector<ChannelFigures> figures{size_t(shown)};
    std::vector<ThresholdBuckets> buckets(size_t(shown), ThresholdBuckets(sortedLevels.size()));

    const int sets = runRecord.ReadingsPerChannel;
    int nextProgressSet = 0; // the first set of the next whole per cent
    platform::DayTime t = runRecord.Start;
    double elapsedUnits = 0; // time-channel words so far, added up exactly before they become days
    for (int set = 0; set < sets; ++set) {
        if (set >= nextProgressSet) {
            const int percent = int(int64_t(set) * 100 / sets);
            if (progress)
                progress(percent);
            nextProgressSet = int((int64_t(percent) + 1) * sets / 100 + ((int64_t(percent) + 1) * sets % 100 != 0));
        }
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
            const ReadingEntry& entry = (*tableOf[size_t(k)])[readings(set, k)];
            if (entry.kind == ReadingEntry::Mark)
                continue;
            const double v = entry.value;
            ChannelFigures& f = figures[size_t(k)];
            if (v > f.maximum) {
                f.maximum = v;
                f.maximumTime = t;
            }
            if (v < f.minimum) {
                f.minimum = v;
                f.minimumTime = t;
            }
            f.sum += entry.counts;
            ++f.valid;
            f.sumOfSquares += platform::WideCounts{entry.counts} * entry.counts;
            if (!sortedLevels.empty())
                buckets[size_t(k)].count(entry.position, t);
        }
    }

    for (ThresholdBuckets& channel : buckets)
        if (channel.stretchLength > 0)
            channel.endStretch();

    const int rows = thresholds.empty() ? int(StatisticsRows) : FirstThresholdRow + RowsPerThreshold * int(thresholds.size());
    CellTexts grid(shown + 1, rows);
    writeHeadingColumn(grid);
    if (shown > 0) {
        grid.at(1, StartRow) = shortDateLongTime(window.start);
        grid.at(1, EndRow) = shortDateLongTime(window.end);
    }
    for (int k = 0; k < shown; ++k) {
        grid.at(k + 1, NameRow) = dat.Channels[size_t(k)].Name;
        writeChannelFigures(grid, k + 1, figures[size_t(k)], uint8_t(dat.Channels[size_t(k)].Decimal));
    }
    if (!thresholds.empty())
        grid.at(0, ThresholdsHeadingRow) = langText(ThresholdsText);
    for (size_t j = 0; j < thresholds.size(); ++j) {
        std::vector<ThresholdFigures> channels;
        for (const ThresholdBuckets& channel : buckets)
            channels.push_back(figuresAt(channel, position[j]));
        writeThresholdBlock(grid, int(j), thresholds[j], channels, window);
    }
    return grid;
}
