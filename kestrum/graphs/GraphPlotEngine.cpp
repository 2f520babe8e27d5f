/*
 * Plots one run by walking each plotted channel's readings in index order through a single
 * RunPlotter. Value channels are grouped into buckets, which a Bucket reduces to the points of the
 * chosen style. Event channels give one point per bit at each bucket's end. Wind-direction
 * readings feed per-sector sums. The x position is recomputed from the origin for every channel,
 * either from the reading's index or by summing the time channel's intervals, so all channels see
 * the same times. Once the channels are done, the time window and the wind rose's percentages are
 * derived from the state that is left. A progress callback can stop the walk between buckets.
 */
#include "GraphPlotEngine.h"

#include "kestrum/data/TDATFile1000.h"
#include "kestrum/link/ReadingConversions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double SectorWidth = 360.0 / SectorCount;
constexpr double SecondsPerDay = 86400.0;

// These are the four marker readings that carry no measured value; the wind sums pass over all of
// them.
bool isSpecialCode(uint16_t raw)
{
    return raw == readings::MarkerHigh || raw == readings::MarkerLow || raw == readings::MarkerOpen
           || raw == readings::MarkerDummy;
}

// The readings of one bucket, as the graph styles reduce them.
struct Bucket {
    double last = 0;
    double highest = 0;
    double lowest = 0;
    double sum = 0;
    int count = 0;
    // gap is set when any reading of the bucket was an open or dummy marker, and lastIsGap only
    // when the latest one was; the Quick style looks at the latter.
    bool gap = false;
    bool lastIsGap = false;

    // firstOfBucket seeds highest and lowest from the bucket's first reading instead of the zero
    // defaults. A high or low marker stands for the channel's top or bottom value and adds to the
    // sum like a reading.
    void take(const datchannelmodel& channel, uint16_t raw, bool firstOfBucket)
    {
        // Cleared on every reading so that lastIsGap reflects only the newest one.
        lastIsGap = false;
        if (raw == readings::MarkerOpen || raw == readings::MarkerDummy) {
            gap = lastIsGap = true;
            return;
        }
        if (raw == readings::MarkerHigh) {
            last = highest = channelTop(channel);
            if (firstOfBucket)
                lowest = last;
        } else if (raw == readings::MarkerLow) {
            last = lowest = channelBottom(channel);
            if (firstOfBucket)
                highest = last;
        } else {
            last = channelValue(channel, raw);
            if (firstOfBucket)
                highest = lowest = last;
            highest = std::max(highest, last);
            lowest = std::min(lowest, last);
        }
        sum += last;
    }

    void plot(int style, double x, ColumnDecimator& series) const
    {
        // count is at least one here, since the reading that ends the bucket is counted before
        // plot is called.
        const double average = sum / count;
        switch (style) {
        // Four points at one x draw the vertical stroke from highest to lowest, then return to the
        // average so the line to the next bucket leaves from the mean.
        case PlotStyle::MaxMin:
            if (gap)
                return series.appendGap(x);
            series.append(x, average);
            series.append(x, highest);
            series.append(x, lowest);
            series.append(x, average);
            return;
        case PlotStyle::Average:
            return gap ? series.appendGap(x) : series.append(x, average);
        // Quick shows the bucket's last reading and breaks the line only when that reading itself
        // was a gap.
        case PlotStyle::Quick:
            return lastIsGap ? series.appendGap(x) : series.append(x, last);
        default:
            return gap ? series.appendGap(x) : series.append(x, last);
        }
    }
};

// Each bit gets its own lane. For raw 5 (binary 101), bit 0 plots at 1.4, bit 1 at 1.6 and bit 2
// at 3.4. Only the dummy marker breaks the lanes.
void plotEventBits(uint16_t raw, double x, EventSeriesSet& set)
{
    for (int bit = 0; bit < EventBits; ++bit) {
        if (raw == readings::MarkerDummy)
            set.bits[size_t(bit)].appendGap(x);
        else
            set.bits[size_t(bit)].append(x, bit + 0.6 + 0.8 * ((raw >> bit) & 1));
    }
}

// Per-sector tallies over the run: the direction readings counted, and the speed values read on
// the same rows summed.
struct WindSums {
    std::array<double, SectorCount> directionCounts{};
    std::array<double, SectorCount> speedSums{};
};

// Holds references to the caller's arguments, so it must not outlive them; plot moves the result
// out and is called once.
class RunPlotter {
public:
    // A style outside 0..3 falls back to AllPoints, and the time channel is the file's last logged
    // channel.
    RunPlotter(const TDATFile1000& file, int run, const std::vector<ChanGraphSettings>& settings,
               const GraphPlotOptions& options, const PlotProgress& progress)
        : file_(file), run_(run), runInfo_(file.Runs[size_t(run)]), settings_(settings), options_(options),
          progress_(progress), style_(options.PlotStyle >= 0 && options.PlotStyle <= 3 ? options.PlotStyle : 0),
          timeChannel_(int(file.ChannelsLogged) - 1), readings_(runInfo_.ReadingsPerChannel)
    {
        const auto firstWithCode = [&](uint8_t code) {
            const auto found = std::find_if(settings.begin(), settings.end(),
                                            [code](const ChanGraphSettings& entry) { return entry.AxisCode == code; });
            return found == settings.end() ? -1 : int(found - settings.begin());
        };
        // The first speed entry supplies the speeds summed per sector, whereas setWindRose reports
        // the last speed entry as the rose's channel.
        firstSpeedChannel_ = firstWithCode(AxisCode::WindSpeed);
    }

    GraphRunPlot plot()
    {
        result_.channels.resize(settings_.size());
        const int plotted = int(std::count_if(settings_.begin(), settings_.end(),
                                              [](const ChanGraphSettings& entry) { return entry.AxisCode != 0; }));
        x_ = origin();
        int done = 0;
        // A stop from the progress callback ends the walk, and channels not reached keep empty
        // series.
        for (size_t channel = 0; channel < settings_.size() && !stopped_; ++channel) {
            if (settings_[channel].AxisCode == AxisCode::NotPlotted)
                continue;
            plotChannel(int(channel), done, plotted);
            ++done;
        }
        setTimeWindow();
        setWindRose();
        return std::move(result_);
    }

private:
    double origin() const { return options_.ElapsedTime ? 0.0 : runInfo_.Start; }

    void plotChannel(int channel, int done, int plotted)
    {
        const ChanGraphSettings& entry = settings_[size_t(channel)];
        const uint8_t code = entry.AxisCode;
        const bool wind = code == AxisCode::WindDirection || code == AxisCode::WindSpeed;
        int size = 1;
        int buckets = readings_;
        // Bucket size rounds readings / Maxpoints to the nearest integer. With 1234 readings and
        // Maxpoints 500, size is int(2.468 + 0.5) = 2 and buckets is 500 + 234 / 2 + 1 = 618, but
        // the loop ends after 617, since 617 x 2 passes 1234. Wind channels and AllPoints keep one
        // reading per bucket.
        if (style_ != PlotStyle::AllPoints && !wind && readings_ > 0) {
            const int first = std::min(std::max(options_.Maxpoints, 1), readings_);
            size = std::max(1, int(double(readings_) / first + 0.5));
            buckets = first + (readings_ - size * first) / size + 1;
        }
        // The pointer stays valid because no other set is appended while this channel is plotted.
        EventSeriesSet* events = nullptr;
        if (code == AxisCode::Event) {
            result_.events.emplace_back();
            events = &result_.events.back();
            events->channel = channel;
        }
        ColumnDecimator& series = result_.channels[size_t(channel)];
        x_ = origin();
        int lastPercent = -1;
        for (int b = 0; b < buckets && int64_t(b) * size < readings_; ++b) {
            // Progress runs across all plotted channels. With 2 of them, bucket b of 100 in the
            // second channel gives (100 + b) * 100 / 200, so 50 to 99 percent; it is reported only
            // when it changes.
            const int percent = int((int64_t(done) * buckets + b) * 100 / (int64_t(plotted) * buckets));
            if (percent != lastPercent && !goOn(lastPercent = percent))
                return;
            Bucket bucket;
            const int begin = b * size;
            for (int g = begin; g < begin + size && g < readings_; ++g) {
                // A wrap row of the time channel still moves x on but adds nothing to the bucket.
                if (!options_.HasTimeChannel)
                    x_ = origin() + g * runInfo_.LogInterval; // by index: no drift over long runs
                else if (!advanceByTimeChannel(g))
                    continue;
                // Besides the bucket's last reading, the run's first and final readings end a
                // bucket. The first point therefore sits at the origin and a short last bucket is
                // still drawn; bucket 0 is plotted after its first reading and again, with all its
                // readings, at its end.
                const bool endsBucket = g == begin + size - 1 || g == 0 || g == readings_ - 1;
                ++bucket.count;
                const uint16_t raw = file_.Reading(run_, g, channel);
                // Event channels are sampled, not reduced: only the reading that ends the bucket
                // is drawn.
                if (code == AxisCode::Event && endsBucket)
                    plotEventBits(raw, x_, *events);
                if (code == AxisCode::Left || code == AxisCode::Right) {
                    bucket.take(entry.Channel, raw, g == begin);
                    if (endsBucket)
                        bucket.plot(style_, x_, series);
                }
                if (code == AxisCode::WindDirection)
                    countWind(entry.Channel, raw, g);
            }
        }
        // Closes the channel at its full share, for example 50 after the first of two channels.
        goOn(int(int64_t(done + 1) * 100 / plotted));
    }

    // Reports the progress; false once the caller has stopped the plot.
    bool goOn(int percent)
    {
        if (progress_ && !progress_(percent))
            stopped_ = true;
        return !stopped_;
    }

    // Adds the time channel's interval of set g to x; false for a wrap row, which is passed over.
    bool advanceByTimeChannel(int g)
    {
        const uint16_t raw = file_.Reading(run_, g, timeChannel_);
        // The reading is raw x 10^TimeExponent seconds, truncated to whole milliseconds. For
        // example, raw 600 with exponent -1 gives 60 s and adds 60 / 86400 days to x.
        const double seconds = std::trunc(raw * std::pow(10.0, file_.TimeExponent) * 1000.0) / 1000.0;
        x_ += seconds / SecondsPerDay;
        return raw != readings::MarkerMaxTime;
    }

    void countWind(const datchannelmodel& direction, uint16_t raw, int g)
    {
        // A marker direction is not counted. A valid direction is counted even when the speed on
        // its row is a marker, so that sector's mean divides by it too.
        if (isSpecialCode(raw))
            return;
        const int sector = WindSector(channelValue(direction, raw));
        wind_.directionCounts[size_t(sector)] += 1;
        if (firstSpeedChannel_ < 0)
            return;
        const uint16_t speed = file_.Reading(run_, g, firstSpeedChannel_);
        if (!isSpecialCode(speed))
            wind_.speedSums[size_t(sector)] += channelValue(settings_[size_t(firstSpeedChannel_)].Channel, speed);
    }

    void setTimeWindow()
    {
        result_.WindowStart = origin();
        // The time of the run's last reading.
        result_.WindowEnd = options_.HasTimeChannel ? x_ : origin() + (readings_ - 1) * runInfo_.LogInterval;
        result_.RunStart = result_.WindowStart;
        result_.RunEnd = result_.WindowEnd;
        if (!options_.FromCalendar)
            return;
        // With elapsed time, the calendar's date-times are shifted by the run start: Start 45000
        // and CalendarStart 45000.25 give a WindowStart of 0.25.
        const double shift = options_.ElapsedTime ? runInfo_.Start : 0.0;
        // The window is only ever narrowed. It begins at the calendar start only when that lies
        // after the run start, and ends at the calendar end only when that lies before the last
        // reading.
        if (options_.CalendarStart > runInfo_.Start)
            result_.WindowStart = options_.CalendarStart - shift;
        if (options_.CalendarEnd - shift < result_.WindowEnd)
            result_.WindowEnd = options_.CalendarEnd - shift;
    }

    void setWindRose()
    {
        WindRoseShares& rose = result_.windRose;
        for (size_t channel = 0; channel < settings_.size(); ++channel) {
            // The last channel carrying each code wins.
            if (settings_[channel].AxisCode == AxisCode::WindDirection)
                rose.directionChannel = int(channel);
            if (settings_[channel].AxisCode == AxisCode::WindSpeed)
                rose.speedChannel = int(channel);
        }
        std::array<double, SectorCount> means{};
        for (int s = 0; s < SectorCount; ++s) {
            const double count = wind_.directionCounts[size_t(s)];
            // A sector with no direction readings gets a mean speed of zero.
            means[size_t(s)] = count > 0 ? wind_.speedSums[size_t(s)] / count : 0.0;
        }
        toPercentages(wind_.directionCounts, rose.directionPercent);
        toPercentages(means, rose.speedPercent);
    }

    // Each value becomes its share of the total: counts {3, 1, 0, ...} give 75 and 25. An all-zero
    // array gives all zeros instead of dividing by zero.
    static void toPercentages(const std::array<double, SectorCount>& values, std::array<double, SectorCount>& out)
    {
        double total = 0;
        for (double value : values)
            total += value;
        for (size_t s = 0; s < values.size(); ++s)
            out[s] = total != 0 ? values[s] * 100 / total : 0.0;
    }

    const TDATFile1000& file_;
    const int run_;
    const DATRunStruct& runInfo_;
    const std::vector<ChanGraphSettings>& settings_;
    const GraphPlotOptions& options_;
    const PlotProgress& progress_;
    const int style_;
    const int timeChannel_;
    const int readings_;
    int firstSpeedChannel_ = -1;
    bool stopped_ = false;
    double x_ = 0;
    WindSums wind_;
    GraphRunPlot result_;
};

} // namespace

// Adding half a sector centres sector 0 on north: 350 becomes 1.25 (sector 0) and 100 becomes
// 111.25 (sector 4). fmod keeps a negative sign, so -30 gives -18.75, then 341.25 and sector 15.
// The clamp keeps a bearing that rounds to 360 inside 0..15.
int WindSector(double degrees)
{
    double bearing = std::fmod(degrees + SectorWidth / 2, 360.0);
    if (bearing < 0)
        bearing += 360.0;
    return std::clamp(int(bearing / SectorWidth), 0, SectorCount - 1);
}

GraphRunPlot PlotGraphRun(const TDATFile1000& file, int run, const std::vector<ChanGraphSettings>& settings,
                          const GraphPlotOptions& options, const PlotProgress& progress)
{
    return RunPlotter(file, run, settings, options, progress).plot();
}
