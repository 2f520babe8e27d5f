#include "ColumnDecimator.h"

#include <algorithm>

void ColumnDecimator::Extremes::take(const Extremes& other)
{
    lowest = std::min(lowest, other.lowest);
    highest = std::max(highest, other.highest);
}

void ColumnDecimator::clear()
{
    points_.clear();
    gaps_.clear();
    levels_.clear();
}

ColumnDecimator::Extremes ColumnDecimator::pointExtremes(size_t index) const
{
    Extremes extremes;
    const double y = points_[index].y;
    if (!std::isnan(y))
        extremes.lowest = extremes.highest = y;
    return extremes;
}

void ColumnDecimator::append(double x, double y)
{
    points_.push_back({x, y});
    const size_t count = points_.size();
    if (std::isnan(y))
        gaps_.push_back(count - 1);
    // Each level gains a block when the points fill one: the pyramid grows by one entry per point on average.
    for (size_t level = 1; (count & ((size_t(1) << level) - 1)) == 0; ++level) {
        if (levels_.size() < level)
            levels_.emplace_back();
        const size_t block = (count >> level) - 1;
        Extremes combined = level == 1 ? pointExtremes(2 * block) : levels_[level - 2][2 * block];
        combined.take(level == 1 ? pointExtremes(2 * block + 1) : levels_[level - 2][2 * block + 1]);
        levels_[level - 1].push_back(combined);
    }
}

ColumnDecimator::Extremes ColumnDecimator::extremesOf(size_t begin, size_t end) const
{
    Extremes result;
    for (size_t level = 0; begin < end; ++level, begin >>= 1, end >>= 1) {
        const auto at = [&](size_t index) { return level == 0 ? pointExtremes(index) : levels_[level - 1][index]; };
        if (begin & 1)
            result.take(at(begin++));
        if (end & 1)
            result.take(at(--end));
    }
    return result;
}

bool ColumnDecimator::valueRange(double& lowest, double& highest) const
{
    const Extremes extremes = extremesOf(0, points_.size());
    if (!extremes.any())
        return false;
    lowest = extremes.lowest;
    highest = extremes.highest;
    return true;
}

size_t ColumnDecimator::firstIndexAtOrAfter(double x, size_t from) const
{
    return firstIndexAtOrAfter(x, from, points_.size());
}

// Searches outward from `guess` in doubling steps, then halves the last step: near a good guess this touches a
// few neighbouring points instead of a binary search's spread over the whole series.
size_t ColumnDecimator::firstIndexAtOrAfter(double x, size_t from, size_t guess) const
{
    const size_t count = points_.size();
    const auto before = [&](size_t index) { return points_[index].x < x; };
    guess = std::clamp(guess, from, count);
    size_t low = from, high = count; // the answer lies in low..high
    if (guess < count && before(guess)) {
        for (size_t step = 1;; step *= 2) {
            const size_t probe = guess + step;
            if (probe >= count)
                break;
            if (!before(probe)) {
                high = probe;
                break;
            }
            low = probe + 1;
        }
        low = std::max(low, guess + 1);
    } else {
        high = guess;
        for (size_t step = 1; step <= guess - from; step *= 2) {
            const size_t probe = guess - step;
            if (before(probe)) {
                low = probe + 1;
                break;
            }
            high = probe;
        }
    }
    return size_t(std::lower_bound(points_.begin() + ptrdiff_t(low), points_.begin() + ptrdiff_t(high), x,
                                   [](const PlotPoint& point, double key) { return point.x < key; })
                  - points_.begin());
}

void ColumnDecimator::visiblePoints(double lower, double upper, int columns, std::vector<PlotPoint>& out) const
{
    out.clear();
    if (points_.empty() || !(upper >= lower) || !std::isfinite(lower) || !std::isfinite(upper))
        return;
    const size_t inside = firstIndexAtOrAfter(lower, 0);
    const size_t after = size_t(std::upper_bound(points_.begin() + ptrdiff_t(inside), points_.end(), upper,
                                                 [](double key, const PlotPoint& point) { return key < point.x; })
                                - points_.begin());
    const size_t begin = inside > 0 ? inside - 1 : 0;
    const size_t end = std::min(after + 1, points_.size());
    if (columns <= 0 || end - begin <= size_t(columns) * ExactPointsPerColumn) {
        out.assign(points_.begin() + ptrdiff_t(begin), points_.begin() + ptrdiff_t(end));
        return;
    }
    out.reserve(size_t(columns) * 6 + 4);
    if (begin < inside)
        out.push_back(points_[begin]);
    const double width = (upper - lower) / columns;
    const double pointsPerColumn = double(after - inside) / columns; // the guess for evenly spaced points
    size_t columnBegin = inside;
    for (int column = 0; column < columns && columnBegin < after; ++column) {
        const size_t guess = inside + size_t(pointsPerColumn * (column + 1));
        const size_t columnEnd = column + 1 == columns
                                     ? after
                                     : std::min(after, firstIndexAtOrAfter(lower + (column + 1) * width, columnBegin, guess));
        appendRange(columnBegin, columnEnd, out);
        columnBegin = columnEnd;
    }
    if (after < end)
        out.push_back(points_[after]);
}

// One column's points: the stretch before its first gap and after its last in full detail, what lies between
// the two as one stroke, the gaps themselves as breaks.
void ColumnDecimator::appendRange(size_t begin, size_t end, std::vector<PlotPoint>& out) const
{
    if (begin >= end)
        return;
    const auto firstGap = std::lower_bound(gaps_.begin(), gaps_.end(), begin);
    if (firstGap == gaps_.end() || *firstGap >= end) {
        appendGapless(begin, end, out);
        return;
    }
    const size_t lastGap = *(std::lower_bound(firstGap, gaps_.end(), end) - 1);
    appendGapless(begin, *firstGap, out);
    out.push_back(points_[*firstGap]);
    if (*firstGap != lastGap) {
        const Extremes between = extremesOf(*firstGap + 1, lastGap);
        if (between.any()) {
            const double x = points_[*firstGap + 1].x;
            out.push_back({x, between.lowest});
            out.push_back({x, between.highest});
            out.push_back(points_[lastGap]);
        }
    }
    appendGapless(lastGap + 1, end, out);
}

void ColumnDecimator::appendGapless(size_t begin, size_t end, std::vector<PlotPoint>& out) const
{
    if (begin >= end)
        return;
    if (end - begin <= 4) {
        out.insert(out.end(), points_.begin() + ptrdiff_t(begin), points_.begin() + ptrdiff_t(end));
        return;
    }
    const Extremes extremes = extremesOf(begin + 1, end - 1);
    const double middle = (points_[begin].x + points_[end - 1].x) / 2;
    out.push_back(points_[begin]);
    out.push_back({middle, extremes.lowest});
    out.push_back({middle, extremes.highest});
    out.push_back(points_[end - 1]);
}
