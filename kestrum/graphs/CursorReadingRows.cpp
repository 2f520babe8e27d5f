/*
 * Builds the rows of a cursor readings table for one run of a logged file. The constructor picks
 * the plotted channels, leaving out the time channel, and walks the run's reading sets once,
 * storing each kept set with its milliseconds from the run's start. time and rowAtOrBefore convert
 * between rows and the graph's time axis in days. The texts read raw readings from the file at
 * call time, so the file must outlive the rows.
 */
#include "CursorReadingRows.h"

#include "kestrum/link/ReadingConversions.h"
#include "platform/DayTime.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MsPerDay = 86400000.0;

// The logged channel that times the readings, -1 without one. The graph's settings leave it out, so it is
// looked for among the file's own channels.
int timeChannelOf(const TDATFile1000& file)
{
    // Limited by both the logged count and the channel list, whichever is shorter.
    for (int c = 0; c < int(file.ChannelsLogged) && c < int(file.Channels.size()); ++c) {
        if (file.Channels[size_t(c)].Type == RangeTypeTime)
            return c;
    }
    return -1;
}

} // namespace

CursorReadingRows::CursorReadingRows(const TDATFile1000& file, int run,
                                     const std::vector<ChanGraphSettings>& settings, bool elapsedTime)
    : file_(&file)
    , run_(run)
    , elapsedTime_(elapsedTime)
    , showTenths_(file.TimeExponent != 0)
{
    const DATRunStruct& info = file.Runs[size_t(run)];
    // Axis values are days; a run's own start is the origin unless times are elapsed.
    origin_ = elapsedTime ? 0.0 : double(info.Start);
    const int timeChannel = timeChannelOf(file);
    for (size_t c = 0; c < settings.size(); ++c) {
        if (int(c) == timeChannel)
            continue;
        if (settings[c].AxisCode != AxisCode::NotPlotted) {
            columns_.push_back(int(c));
            ranges_.push_back(channelRange(settings[c].Channel));
        }
    }
    // The time unit is 10^TimeExponent seconds: an exponent of -1 gives 100 ms a count.
    const double unitMs = std::pow(10.0, file.TimeExponent) * 1000.0;
    const auto intervalMs = int64_t(std::llround(info.LogInterval * MsPerDay));
    int64_t running = 0;
    sets_.reserve(size_t(info.ReadingsPerChannel));
    times_.reserve(size_t(info.ReadingsPerChannel));
    for (int set = 0; set < info.ReadingsPerChannel; ++set) {
        if (timeChannel >= 0) {
            const uint16_t raw = file.Reading(run, set, timeChannel);
            // Readings add up: each one is the time since the last. A wrap mark still adds its
            // time, but makes no row.
            running += int64_t(std::trunc(raw * unitMs));
            if (raw == readings::MarkerMaxTime)
                continue;
        }
        sets_.push_back(set);
        times_.push_back(running);
        // Without a time channel the rows are LogInterval days apart.
        if (timeChannel < 0)
            running += intervalMs;
    }
}

double CursorReadingRows::time(int row) const
{
    return origin_ + double(times_[size_t(row)]) / MsPerDay;
}

int CursorReadingRows::rowAtOrBefore(double t) const
{
    if (times_.empty())
        return -1;
    // Example: rows at 0, 1000 and 2000 ms and a t that maps to 999.7 find the first above 1000.2,
    // index 2, so row 1.
    const double fromStart = (t - origin_) * MsPerDay;
    // Half a millisecond of slack: a time read back from the chart is the row's own time.
    const auto after = std::upper_bound(times_.begin(), times_.end(), fromStart + 0.5,
                                        [](double value, int64_t ms) { return value < double(ms); });
    return std::max(0, int(after - times_.begin()) - 1);
}

QString CursorReadingRows::timeText(int row) const
{
    const platform::DayTime at = time(row);
    if (showTenths_) {
        const QString clock = platform::formatHmsTenths(at);
        return elapsedTime_ ? clock : platform::dateToString(at) + " " + clock;
    }
    return elapsedTime_ ? platform::timeToString(at) : platform::dateToString(at) + " " + platform::timeToString(at);
}

QString CursorReadingRows::readingText(int row, int column) const
{
    const uint16_t raw = file_->Reading(run_, sets_[size_t(row)], columns_[size_t(column)]);
    return readings::rangeReadingToText(ranges_[size_t(column)], raw);
}
