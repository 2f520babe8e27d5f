/*
 * Keeps the online graph's readings and decides which axis each channel's line goes on. Init
 * builds the channel settings from the logger's table and shares the channels out to a left and a
 * right value axis by units. After that, each AddReadings call does four things in order: it
 * follows any change in the channel table, appends the reading's time, appends one value to each
 * line (or one word to the event line), and then works out the latest shown time and the time
 * window. Lines read their x values through Times() and stop at ShownReadings(), so pausing only
 * holds shown_ back while the lines keep growing.
 */
#include "MeterGraphModel.h"

#include "kestrum/link/ReadingConversions.h"
#include "kestrum/link/TMarlot.h"
#include "platform/Cp1252.h"
#include "platform/DayTime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

// A NaN fails every comparison, so extremes passes over it and isnan marks it as a gap.
constexpr float Gap = std::numeric_limits<float>::quiet_NaN();

// The units field need not end in a null, so strnlen keeps the read inside the field.
QString unitsText(const char* units, size_t size)
{
    return platform::fromCp1252(std::string_view(units, strnlen(units, size)));
}

} // namespace

// ---- Lines as point sources ----

// Four lowest and highest values side by side, so that each comparison need not wait for the one before. A gap
// fails both comparisons and changes nothing.
void LineValues::extremes(size_t begin, size_t end, float& low, float& high) const
{
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    float lows[4] = {Infinity, Infinity, Infinity, Infinity}, highs[4] = {-Infinity, -Infinity, -Infinity, -Infinity};
    while (begin < end) {
        const float* values = blocks_[begin >> BlockShift].get();
        // Stops at the end of the block or at end, whichever comes first. For example, with
        // 4096-value blocks, begin 4100 and end 5000 give blockEnd 5000, index 4 and last 904.
        const size_t blockEnd = std::min(end, (begin | BlockMask) + 1);
        size_t index = begin & BlockMask;
        const size_t last = index + (blockEnd - begin);
        for (; index + 4 <= last; index += 4) {
            for (int k = 0; k < 4; ++k) {
                const float value = values[index + size_t(k)];
                lows[k] = value < lows[k] ? value : lows[k];
                highs[k] = value > highs[k] ? value : highs[k];
            }
        }
        // The values left over after the groups of four all go into slot 0.
        for (; index < last; ++index) {
            lows[0] = values[index] < lows[0] ? values[index] : lows[0];
            highs[0] = values[index] > highs[0] ? values[index] : highs[0];
        }
        begin = blockEnd;
    }
    // When every value is a gap or the span is empty, low stays +infinity and high stays
    // -infinity.
    low = std::min({lows[0], lows[1], lows[2], lows[3]});
    high = std::max({highs[0], highs[1], highs[2], highs[3]});
}

size_t MeterGraphSeries::size() const
{
    const size_t shown = model_.ShownReadings();
    // Only shown readings count, and never more than the values held. For example, FirstReading 5,
    // shown 12 and 10 values give 7; a line that starts after the shown part gives 0.
    return shown > FirstReading ? std::min(shown - FirstReading, Values.size()) : 0;
}

double MeterGraphSeries::x(size_t index) const
{
    // Index 0 of the line is reading FirstReading in the shared time list.
    return model_.Times()[FirstReading + index];
}

bool MeterGraphSeries::extremes(size_t begin, size_t end, double& lowest, double& highest) const
{
    float low = 0, high = 0;
    Values.extremes(begin, end, low, high);
    lowest = low;
    highest = high;
    // False when nothing but gaps was found.
    return low <= high;
}

float MeterGraphSeries::valueAt(size_t reading) const
{
    // Readings before the line started, or not yet added, read as gaps, whether they are shown or
    // not.
    if (reading < FirstReading || reading >= endReading())
        return Gap;
    return Values[reading - FirstReading];
}

double EventBitSource::y(size_t index) const
{
    const float word = words_.Values[index];
    if (std::isnan(word))
        return ColumnDecimator::Gap;
    // For example, word 5 (binary 101) at bit 2 is on, so the level is 2 + 0.6 + 0.8 = 3.4.
    return bitLevel(bit_, (int(word) >> bit_) & 1);
}

// ---- Channels ----

int MeterGraphModel::GraphChannelCount() const
{
    // With no logger (after Release) or no channel table there is nothing to graph; max keeps a
    // table of zero channels at 0.
    if (!logger_ || !logger_->Channels)
        return 0;
    return std::max(0, int(logger_->NoChannels) - 1);
}

const channelmodel& MeterGraphModel::channel(int n) const
{
    // There is no bounds check: callers keep n below GraphChannelCount.
    return logger_->Channels[size_t(n)];
}

RangeInfoStruct MeterGraphModel::conversionRange(int n) const
{
    const channelmodel& c = channel(n);
    // Range 1 takes its conversion from the channel's own EU fields; the other ranges index the
    // logger's table, and an index past the table gives a default range.
    if (c.Range == 1) {
        RangeInfoStruct range;
        range.Decimal = c.EUDecimal;
        range.Span = c.EUSpan;
        range.Min = c.EUMin;
        range.MaxVal = c.EUMaxVal;
        return range;
    }
    return c.Range < RangeCount ? logger_->Ranges[c.Range] : RangeInfoStruct{};
}

uint16_t MeterGraphModel::fullScaleRaw(int n) const
{
    return channel(n).Range == 1 ? channel(n).EUMaxVal : conversionRange(n).MaxVal;
}

double MeterGraphModel::ChannelValue(int n, uint16_t raw) const
{
    // A raw value that cannot be converted plots as 0.
    return readings::rangeRawToValue(conversionRange(n), raw).value_or(0.0);
}

QString MeterGraphModel::ChannelUnits(int n) const
{
    const channelmodel& c = channel(n);
    if (c.Range == 1)
        return unitsText(c.EUUnits, sizeof c.EUUnits);
    const RangeInfoStruct range = conversionRange(n);
    return unitsText(range.Units, sizeof range.Units);
}

bool MeterGraphModel::IsEventChannel(int n) const
{
    // Range 0 is off and range 1 uses the channel's own fields, so only a range in the table can
    // be binary.
    const uint8_t range = channel(n).Range;
    return range > 1 && range < RangeCount && logger_->Ranges[range].Type == RangeTypeBinary;
}

// The range is copied into the settings, so that followRangeChanges can compare the table with the
// range the line was built for.
void MeterGraphModel::copyRange(int n, ChanGraphSettings& entry) const
{
    const channelmodel& c = channel(n);
    datchannelmodel& copy = entry.Channel;
    copy.Range = c.Range;
    if (c.Range == 1) {
        copy.Type = char(c.EUType);
        copy.Decimal = char(c.EUDecimal);
        copy.Span = c.EUSpan;
        copy.Min = c.EUMin;
        copy.MaxVal = c.EUMaxVal;
        std::memcpy(copy.Units, c.EUUnits, sizeof copy.Units);
    } else {
        const RangeInfoStruct range = conversionRange(n);
        copy.Type = char(range.Type);
        copy.Decimal = char(range.Decimal);
        copy.Span = range.Span;
        copy.Min = range.Min;
        copy.MaxVal = range.MaxVal;
        std::memcpy(copy.Units, range.Units, sizeof copy.Units);
    }
}

MeterGraphSeries* MeterGraphModel::MainSeries(int n) const
{
    // Null for an index past the list, and also for a channel that has no line yet or whose line
    // was freed.
    return size_t(n) < series_.size() ? series_[size_t(n)].get() : nullptr;
}

// ---- Start ----

void MeterGraphModel::Init(const TMarlot& logger)
{
    logger_ = &logger;
    // Restart resets the old lines before the list is resized, so no line from the last logger
    // survives.
    Restart();
    Paused = false;
    const int count = GraphChannelCount();
    ChanSettings.assign(size_t(count), ChanGraphSettings{});
    series_.resize(size_t(count));
    LeftUnits.clear();
    RightUnits.clear();
    LeftMinimum = LeftMaximum = RightMinimum = RightMaximum = 0;
    size_t k = 0;
    for (int n = 0; n < count; ++n) {
        ChanGraphSettings& entry = ChanSettings[size_t(n)];
        // A switched-off channel keeps default settings and takes no colour.
        if (channel(n).Range == 0)
            continue;
        entry.ShowPoints = false;
        // k counts only the channels that are switched on, so colours go by position among those.
        entry.Colour = ChannelColours[k++ % 100]; // the colour stored for channel number k
        entry.Channel.Name = channel(n).Ident;
        copyRange(n, entry);
        if (IsEventChannel(n)) {
            entry.AxisCode = AxisCode::Event;
            continue;
        }
        const QString units = ChannelUnits(n);
        // Both limits start from 0 and are truncated toward zero, so the first axis range always
        // holds 0. For example, a channel of 4 to 20.5 gives 0 to 20.
        const auto widen = [&](double& minimum, double& maximum) {
            minimum = std::min(minimum, std::trunc(ChannelValue(n, 0)));
            maximum = std::max(maximum, std::trunc(FullScaleValue(n)));
        };
        // The first units go to the left axis and the next different units to the right. For
        // example, with units V, mA and degC in that order, degC is not plotted.
        if (LeftUnits.isEmpty() || units == LeftUnits) {
            entry.AxisCode = AxisCode::Left;
            LeftUnits = units;
            widen(LeftMinimum, LeftMaximum);
        } else if (RightUnits.isEmpty() || units == RightUnits) {
            entry.AxisCode = AxisCode::Right;
            RightUnits = units;
            widen(RightMinimum, RightMaximum);
        } else {
            entry.AxisCode = AxisCode::NotPlotted;
        }
    }
    // First every channel's own range joins the custom ranges, then each axis finds or adds its
    // range and records the index.
    AddChannelRanges();
    MatchAxisRanges();
    // The new generation tells the charts to rebuild their value axes.
    ++AxesGeneration;
}

void MeterGraphModel::Restart()
{
    // The line list keeps its length, so channel numbers still index it.
    for (auto& series : series_)
        series.reset();
    bits_.reset();
    times_.clear();
    shown_ = 0;
    StartTime = 0;
    ElapsedStart = 0;
    ReadingCount = 0;
    SavedReadingCount = 0;
    LatestTime = 0;
    TimeAxes = {};
    EventChartWanted = false;
}

void MeterGraphModel::Release()
{
    Restart();
    // With the logger gone, GraphChannelCount is 0 and AddReadings returns at once.
    series_.clear();
    ChanSettings.clear();
    Paused = false;
    logger_ = nullptr;
}

void MeterGraphModel::AddChannelRanges()
{
    for (int n = 0; n < GraphChannelCount(); ++n) {
        if (channel(n).Range == 0)
            continue;
        const double minimum = ChannelValue(n, 0), maximum = FullScaleValue(n);
        const QString units = ChannelUnits(n);
        // Matches on minimum, maximum and units, so channels sharing a range add it only once.
        if (!FindCustomRange(CustomRanges, minimum, maximum, units))
            CustomRanges.push_back(std::make_unique<UserEnteredRangeStruct>(UserEnteredRangeStruct{minimum, maximum, units}));
    }
}

void MeterGraphModel::MatchAxisRanges()
{
    const auto match = [this](double minimum, double maximum, const QString& units, int& index) {
        // The index is either the match found or, after an append, the new last entry.
        if (!FindCustomRange(CustomRanges, minimum, maximum, units, &index)) {
            CustomRanges.push_back(std::make_unique<UserEnteredRangeStruct>(UserEnteredRangeStruct{minimum, maximum, units}));
            index = int(CustomRanges.size()) - 1;
        }
    };
    if (!LeftUnits.isEmpty())
        match(LeftMinimum, LeftMaximum, LeftUnits, LeftRangeIndex);
    if (!RightUnits.isEmpty())
        match(RightMinimum, RightMaximum, RightUnits, RightRangeIndex);
}

// ---- Value axes ----

void MeterGraphModel::AssignAxes()
{
    LeftUnits.clear();
    RightUnits.clear();
    for (int n = 0; n < GraphChannelCount(); ++n) {
        ChanGraphSettings& entry = ChanSettings[size_t(n)];
        // Unlike Init, this keeps switched-off and unplotted channels out, and it uses the range
        // stored in the settings.
        if (entry.Channel.Range == 0 || entry.AxisCode == AxisCode::NotPlotted || IsEventChannel(n))
            continue;
        const QString units = ChannelUnits(n);
        if (LeftUnits.isEmpty() || units == LeftUnits) {
            entry.AxisCode = AxisCode::Left;
            LeftUnits = units;
        } else if (RightUnits.isEmpty() || units == RightUnits) {
            entry.AxisCode = AxisCode::Right;
            RightUnits = units;
        } else {
            entry.AxisCode = AxisCode::NotPlotted;
        }
    }
    FindAxisRange(AxisCode::Left);
    FindAxisRange(AxisCode::Right);
    ++AxesGeneration;
}

void MeterGraphModel::FindAxisRange(int axis)
{
    // Any axis code other than Left works on the right axis fields.
    QString& units = axis == AxisCode::Left ? LeftUnits : RightUnits;
    double& minimum = axis == AxisCode::Left ? LeftMinimum : RightMinimum;
    double& maximum = axis == AxisCode::Left ? LeftMaximum : RightMaximum;
    bool first = true;
    for (int n = 0; n < GraphChannelCount(); ++n) {
        const ChanGraphSettings& entry = ChanSettings[size_t(n)];
        if (entry.Channel.Range == 0 || IsEventChannel(n) || entry.AxisCode != axis)
            continue;
        const double bottom = ChannelValue(n, 0), top = FullScaleValue(n);
        // Here the first channel sets the limits outright, untruncated, so 0 need not be in range,
        // unlike in Init.
        if (first) {
            minimum = bottom;
            maximum = top;
            units = ChannelUnits(n);
            first = false;
        } else {
            minimum = std::min(minimum, bottom);
            maximum = std::max(maximum, top);
        }
    }
    // With no channel on the axis, its units empty while its limits keep their old values.
    if (first)
        units.clear();
}

// ---- Readings ----

void MeterGraphModel::AddReadings(double now)
{
    if (!logger_)
        return;
    // Table changes are handled first, so the new reading lands on lines built for the current
    // ranges.
    followRangeChanges();
    double x = now;
    if (ElapsedTime) {
        // ElapsedStart of 0 marks the first reading: it sits at x = 0 and later ones at their
        // distance from it.
        if (ElapsedStart == 0) {
            ElapsedStart = now;
            x = 0;
        } else {
            x = now - ElapsedStart;
        }
    } else if (StartTime == 0) {
        StartTime = now;
    }
    times_.push_back(x);
    addPoints();
    // While paused, the times and values still grow but shown_ stays put, so each line's size
    // stays the same.
    if (!Paused)
        shown_ = times_.size();
    findExtent();
    if (!Paused)
        moveTimeAxes(x);
    ++ReadingCount;
}

// A channel switched off, or given a range of other units, leaves its line; the axes are shared out again.
void MeterGraphModel::followRangeChanges()
{
    // The same test as IsEventChannel, but on a given range number rather than the channel's
    // current one.
    const auto isEventRange = [this](uint8_t range) {
        return range > 1 && range < RangeCount && logger_->Ranges[range].Type == RangeTypeBinary;
    };
    for (int n = 0; n < GraphChannelCount(); ++n) {
        ChanGraphSettings& entry = ChanSettings[size_t(n)];
        const uint8_t range = channel(n).Range;
        const uint8_t old = entry.Channel.Range;
        // A channel switched off leaves its line and the event chart it fed, and the axes are
        // shared out again.
        if (range == 0) {
            if (old == 0)
                continue;
            if (isEventRange(old))
                UnSetEventChart();
            entry.Channel.Range = 0;
            entry.AxisCode = AxisCode::NotPlotted;
            AssignAxes();
            continue;
        }
        if (range == old)
            continue;
        const QString oldUnits = old == 1 ? ChannelUnits(n)
                                          : unitsText(logger_->Ranges[old < RangeCount ? old : 0].Units, sizeof RangeInfoStruct::Units);
        // A change between ranges of the same units keeps the line and its values.
        if (oldUnits == ChannelUnits(n))
            continue;
        if (isEventRange(range)) {
            UnSetEventChart();
            entry.Channel.Range = range;
            entry.AxisCode = AxisCode::Event;
        } else {
            // The line is freed; addPoints starts a new one at the next reading.
            series_[size_t(n)].reset();
            entry.Channel.Range = range;
            entry.AxisCode = AxisCode::Right; // AssignAxes gives the real one
            AssignAxes();
        }
    }
}

void MeterGraphModel::addPoints()
{
    // The index of the time that AddReadings just appended.
    const size_t reading = times_.size() - 1;
    // It stays false unless an event channel that is plotted adds a point at this reading.
    EventChartWanted = false;
    for (int n = 0; n < GraphChannelCount(); ++n) {
        const channelmodel& c = channel(n);
        auto& series = series_[size_t(n)];
        if (c.Range == 0) {
            series.reset();
            continue;
        }
        if (IsEventChannel(n)) {
            addEventPoint(n, c.MeterValue);
            continue;
        }
        // A new line starts at this reading, so valueAt gives gaps for the readings before it.
        if (!series)
            series = std::make_unique<MeterGraphSeries>(*this, reading);
        series->Values.push_back(pointValue(n, c.MeterValue));
    }
}

void MeterGraphModel::addEventPoint(int n, uint16_t raw)
{
    const size_t reading = times_.size() - 1;
    // The first event point builds the event line, and it starts at this reading.
    if (!bits_)
        SetEventChart();
    // With more than one event channel, the last one decides.
    EventChartWanted = ChanSettings[size_t(n)].AxisCode != AxisCode::NotPlotted;
    const float word = raw == readings::MarkerDummy ? Gap : float(raw & 0xFF);
    // Two event channels share the eight lines: the later one's word stands for the reading.
    LineValues& words = bits_->words->Values;
    // If a value for this reading is already there, it is replaced. For example, FirstReading 3
    // with 5 words ends at reading 8, which is reading 7 + 1, so the value is overwritten.
    if (bits_->words->endReading() == reading + 1)
        words.back() = word;
    else
        words.push_back(word);
}

void MeterGraphModel::SetEventChart()
{
    bits_ = std::make_unique<EventLines>();
    // Event words start at the reading being added.
    bits_->words = std::make_unique<MeterGraphSeries>(*this, times_.size() - 1);
    for (int bit = 0; bit < EventBits; ++bit)
        bits_->sources[size_t(bit)] = std::make_unique<EventBitSource>(*bits_->words, bit);
}

float MeterGraphModel::pointValue(int n, uint16_t raw) const
{
    // The high and low markers plot at full scale and at the raw-0 value; open and dummy readings
    // are gaps.
    switch (raw) {
    case readings::MarkerHigh:
        return float(FullScaleValue(n));
    case readings::MarkerLow:
        return float(ChannelValue(n, 0));
    case readings::MarkerOpen:
    case readings::MarkerDummy:
        return Gap;
    default:
        return float(ChannelValue(n, raw));
    }
}

// Each line's last shown time, not its points: the latest reading shown on any line.
void MeterGraphModel::findExtent()
{
    // With nothing shown on any line, LatestTime stays 0.
    LatestTime = 0;
    const auto take = [this](const MeterGraphSeries* series) {
        if (series && series->size() > 0)
            LatestTime = std::max(LatestTime, times_[series->FirstReading + series->size() - 1]);
    };
    for (const auto& series : series_)
        take(series.get());
    take(EventWords());
    AxisStart = StartTime;
    if (ElapsedTime) {
        // ElapsedEnd is the clock time of the latest shown reading with its milliseconds dropped.
        const double millis = platform::decodeDateTime(LatestTime).msec / platform::MSecsPerDay;
        ElapsedEnd = LatestTime + ElapsedStart - millis;
    }
    // Only the fraction of a day is kept. For example, 1.25 becomes 0.25, and 1.0 becomes 0, which
    // moveTimeAxes treats as Auto.
    PageWidth -= std::floor(PageWidth);
}

void MeterGraphModel::moveTimeAxes(double x)
{
    // A page of no width cannot scroll: such a graph shows every reading.
    const int style = PageWidth > 0 ? ScrollStyle : Auto;
    switch (style) {
    case Auto:
        TimeAxes = {true, AxisStart, LatestTime};
        break;
    case ContinuousScroll:
        // Until a page of time has passed, the window stays anchored at AxisStart; after that it
        // trails, ending at the newest reading.
        if (LatestTime - AxisStart < PageWidth)
            TimeAxes = {true, AxisStart, AxisStart + PageWidth};
        else if (ElapsedTime)
            TimeAxes = {true, x - AxisStart - PageWidth, x - AxisStart};
        else
            TimeAxes = {true, x - PageWidth, x};
        break;
    case Page: {
        // The page holding x: its start is AxisStart plus whole page widths, its end at or after x.
        const double pages = std::max(0.0, std::ceil((x - AxisStart) / PageWidth) - 1);
        const double start = AxisStart + pages * PageWidth;
        TimeAxes = {true, start, start + PageWidth};
        break;
    }
    default:
        TimeAxes.set = false; // no such style: the axes stay where they are
        break;
    }
}

// ---- Pause ----

void MeterGraphModel::PauseGraph()
{
    // Pausing only stops shown_ and the time window moving; readings keep arriving.
    Paused = true;
}

void MeterGraphModel::ResumeGraph()
{
    if (!Paused)
        return;
    Paused = false;
    // Every reading that waited during the pause is shown at once.
    shown_ = times_.size();
}
