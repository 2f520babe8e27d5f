/*
 * Keeps a series' points, either its own or read in place from a PlotPointSource, and turns a view
 * into the points to draw. Each appended or caught-up point goes through indexLast, which records
 * gaps and grows the min/max pyramid. visiblePoints finds the view's index range and either copies
 * it or hands it to appendColumns. appendColumns splits it at column edges (columnEnd), and
 * appendColumn draws each column as a four-point stroke or, with a gap, through appendRange. kept_
 * or keptFloats_ carry each column's summary from one view to the next, which is why visiblePoints
 * is not const and clear must drop them too.
 */
#include "ColumnDecimator.h"

#include <algorithm>

// Scans every y in begin..end - 1, skipping NaN. With no other value, lowest stays +infinity and
// highest -infinity, so the final test is false: for NaN, 3, 1 it gives 1..3 and true, for NaN
// alone false.
bool PlotPointSource::extremes(size_t begin, size_t end, double& lowest, double& highest) const
{
    lowest = std::numeric_limits<double>::infinity();
    highest = -lowest;
    for (size_t index = begin; index < end; ++index) {
        const double value = y(index);
        if (std::isnan(value))
            continue;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    return lowest <= highest;
}

// A source's pyramid starts at blocks of 1 << 7 = 128 points with 1 << 3 = 8 blocks to a block
// above; own points use 2 and 2. floatValues_ is false without a source.
ColumnDecimator::ColumnDecimator(const PlotPointSource* source)
    : source_(source)
    , floatValues_(source && source->floatValues())
    , pyramid_(source ? MinMaxPyramid(SourceBlockShift, SourceFanoutShift) : MinMaxPyramid(OwnBlockShift, OwnFanoutShift))
{
}

// The source stays attached; with indexed_ back at 0, the next catchUp indexes all of its points
// again.
void ColumnDecimator::clear()
{
    points_.clear();
    gaps_.clear();
    pyramid_.clear();
    kept_.clear();
    keptFloats_.clear();
    indexed_ = 0;
}

// The pyramid's way of reading raw points. A source answers through its own extremes, and an empty
// or all-gap range leaves the result empty; own points are taken one by one.
ColumnDecimator::Extremes ColumnDecimator::scannedExtremes(size_t begin, size_t end) const
{
    Extremes extremes;
    if (source_) {
        Extremes found;
        if (begin < end && source_->extremes(begin, end, found.lowest, found.highest))
            extremes = found;
        return extremes;
    }
    for (size_t index = begin; index < end; ++index)
        extremes.take(points_[index].y);
    return extremes;
}

void ColumnDecimator::append(double x, double y)
{
    // The point must be stored first: indexLast reads the point at size() - 1.
    points_.push_back({x, y});
    indexLast();
}

void ColumnDecimator::catchUp()
{
    if (!source_)
        return;
    // The count is read once, so points the source gains meanwhile wait for the next call.
    // indexed_ rises one at a time because size() returns it, and indexLast must see each point as
    // the last one.
    for (const size_t count = source_->size(); indexed_ < count;) {
        ++indexed_;
        indexLast();
    }
}

void ColumnDecimator::indexLast()
{
    // Needs at least one point. Points are indexed in order, so gaps_ stays ascending, which gapIn
    // and appendRange rely on.
    const size_t count = size();
    if (std::isnan(yAt(count - 1)))
        gaps_.push_back(count - 1);
    pyramid_.grow(count, [this](size_t begin, size_t end) { return scannedExtremes(begin, end); });
}

ColumnDecimator::Extremes ColumnDecimator::extremesOf(size_t begin, size_t end) const
{
    return pyramid_.extremes(begin, end, [this](size_t first, size_t last) { return scannedExtremes(first, last); });
}

bool ColumnDecimator::valueRange(double& lowest, double& highest) const
{
    // False only when every point is a gap or there are none.
    const Extremes extremes = extremesOf(0, size());
    if (!extremes.any())
        return false;
    lowest = extremes.lowest;
    highest = extremes.highest;
    return true;
}

size_t ColumnDecimator::indexBytes() const
{
    // The index only: the points themselves are not counted, and the kept columns count by
    // capacity.
    return pyramid_.bytes() + gaps_.size() * sizeof(size_t) + kept_.capacity() * sizeof(KeptColumn<double>)
           + keptFloats_.capacity() * sizeof(KeptColumn<float>);
}

size_t ColumnDecimator::firstIndexAtOrAfter(double x, size_t from) const
{
    // The guess at the end starts the search from the last point downward.
    return firstIndexAtOrAfter(x, from, size());
}

// Searches outward from `guess` in doubling steps, then halves the last step: near a good guess this touches a
// few neighbouring points instead of a binary search's spread over the whole series.
size_t ColumnDecimator::firstIndexAtOrAfter(double x, size_t from, size_t guess) const
{
    const size_t count = size();
    const auto before = [&](size_t index) { return xAt(index) < x; };
    // A guess beyond the series becomes count, one before from becomes from.
    guess = std::clamp(guess, from, count);
    size_t low = from, high = count; // the answer lies in low..high
    // Example: x = 0, 1, ..., 9, looking for 5.5 from 0 with guess 3. x(3) is before, so probes go
    // to 4 (low 5), 5 (low 6), then 7, which is not before (high 7). The halving then checks 6 and
    // returns 6.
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
        // When even the first probe runs past the end, low is still from, but guess itself is
        // known to be before x.
        low = std::max(low, guess + 1);
    } else {
        high = guess;
        // Steps stop at guess - from so no probe falls below from; with guess == from the answer
        // is from.
        for (size_t step = 1; step <= guess - from; step *= 2) {
            const size_t probe = guess - step;
            if (before(probe)) {
                low = probe + 1;
                break;
            }
            high = probe;
        }
    }
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (before(middle))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void ColumnDecimator::visiblePoints(double lower, double upper, int columns, std::vector<PlotPoint>& out)
{
    out.clear();
    const size_t count = size();
    // The negated comparison also turns away a NaN bound.
    if (count == 0 || !(upper >= lower) || !std::isfinite(lower) || !std::isfinite(upper))
        return;
    const size_t inside = firstIndexAtOrAfter(lower, 0);
    size_t after = inside;
    // after is the first point with x above upper, found by halving from inside.
    for (size_t high = count; after < high;) { // the first point beyond upper
        const size_t middle = after + (high - after) / 2;
        if (xAt(middle) <= upper)
            after = middle + 1;
        else
            high = middle;
    }
    // One point beyond each end, where there is one, so the line reaches the view's edges.
    // Example: x = 0..9, view 2.5..6 gives inside 3, after 7, and so points 2..7.
    const size_t before = inside > 0 ? inside - 1 : 0;
    const size_t beyond = std::min(after + 1, count);
    // No columns, or few enough points, draws every point in full.
    if (columns <= 0 || beyond - before <= size_t(columns) * ExactPointsPerColumn) {
        appendPoints(before, beyond, out);
        return;
    }
    out.reserve(size_t(columns) * 6 + 4);
    if (before < inside)
        out.push_back(point(before));
    // The kept columns follow the source's value type, so only one of the two vectors is ever
    // filled.
    if (floatValues_)
        appendColumns(keptFloats_, inside, after, lower, upper, columns, out);
    else
        appendColumns(kept_, inside, after, lower, upper, columns, out);
    if (after < beyond)
        out.push_back(point(after));
}

// The columns of the points inside..after - 1, the view lower..upper cut into `columns`.
template <class Value>
void ColumnDecimator::appendColumns(KeptColumns<Value>& kept, size_t inside, size_t after, double lower, double upper,
                                    int columns, std::vector<PlotPoint>& out)
{
    const double width = (upper - lower) / columns;
    const double pointsPerColumn = double(after - inside) / columns; // the guess for evenly spaced points
    // A changed column count resizes the kept columns; the extra entry is the last column's next.
    if (kept.size() != size_t(columns) + 1)
        kept.resize(size_t(columns) + 1);
    size_t columnBegin = inside;
    KnownX beginX;
    for (int column = 0; column < columns && columnBegin < after; ++column) {
        // Where the points are evenly spaced in x, column c ends near inside + (c + 1) x
        // pointsPerColumn, the place the search starts from.
        const size_t guess = inside + size_t(pointsPerColumn * double(column + 1));
        KnownX endX;
        // The last column takes every point left, so rounding of the edges cannot drop one.
        const size_t end = column + 1 == columns
                               ? after
                               : std::min(after, columnEnd(kept, size_t(column), lower + (column + 1) * width, columnBegin, guess, endX));
        appendColumn(kept, size_t(column), columnBegin, end, beginX, out);
        columnBegin = end;
        // The x read at this edge serves the next column's first point without a second read.
        beginX = endX;
    }
}

// The first point at or after the column's right edge, and its x when read. Where the edge still falls between
// the two points the column and the next one were last kept with, that is the next column's first point again;
// where it moved on past that point alone (a view scrolled on by a reading), the point after it.
template <class Value>
size_t ColumnDecimator::columnEnd(const KeptColumns<Value>& keptColumns, size_t column, double edge, size_t columnBegin,
                                  size_t guess, KnownX& endX) const
{
    const KeptColumn<Value>& kept = keptColumns[column];
    const KeptColumn<Value>& next = keptColumns[column + 1];
    // Both columns kept, adjoining, the next one not begun before this column, and the edge past
    // this column's last x. Example: last x 9.0, next first point 50 at x 10.0: an edge of 9.5
    // returns 50; at 10.2 with x(51) = 10.4 it returns 51.
    if (kept.end != 0 && next.end != 0 && kept.end == next.begin && next.begin >= columnBegin && kept.lastX < edge) {
        if (edge <= next.firstX) {
            endX = {next.begin, next.firstX};
            return next.begin;
        }
        const size_t second = next.begin + 1;
        if (second < size()) {
            endX = {second, xAt(second)};
            if (edge <= endX.x)
                return second;
        }
    }
    // Otherwise searched, starting from where the next column began last time, if it was kept.
    return firstIndexAtOrAfter(edge, columnBegin, next.end != 0 ? next.begin : guess);
}

void ColumnDecimator::appendPoints(size_t begin, size_t end, std::vector<PlotPoint>& out) const
{
    if (!source_) {
        // Own points are copied as a block; a source is read point by point.
        out.insert(out.end(), points_.begin() + ptrdiff_t(begin), points_.begin() + ptrdiff_t(end));
        return;
    }
    for (size_t index = begin; index < end; ++index)
        out.push_back(point(index));
}

bool ColumnDecimator::gapIn(size_t begin, size_t end) const
{
    // gaps_ is ascending, so the first gap at or after begin decides.
    const auto firstGap = std::lower_bound(gaps_.begin(), gaps_.end(), begin);
    return firstGap != gaps_.end() && *firstGap < end;
}

template <class Value>
void ColumnDecimator::appendColumn(KeptColumns<Value>& keptColumns, size_t column, size_t begin, size_t end,
                                   const KnownX& beginX, std::vector<PlotPoint>& out)
{
    KeptColumn<Value>& kept = keptColumns[column];
    // Four points or fewer, or any gap, are drawn without a stroke; the emptied kept column makes
    // the next view rebuild it.
    if (end - begin <= 4 || gapIn(begin, end)) {
        kept = {};
        appendRange(begin, end, out);
        return;
    }
    if (!movedOn(kept, keptColumns[column + 1], begin, end, beginX))
        keepAfresh(kept, begin, end, beginX);
    // Head values between the new first point and middle join the body's extremes; those before
    // begin no longer belong to the column.
    Extremes inside{double(kept.lowest), double(kept.highest)}; // of the points after the first, up to the last
    for (size_t index = begin + 1; index < kept.middle; ++index)
        inside.take(double(kept.head[index - kept.headBase]));
    appendStroke({kept.firstX, double(kept.head[begin - kept.headBase])}, {kept.lastX, double(kept.last)}, inside, out);
}

// Brings a kept column to the points begin..end - 1, when its kept head still holds the new first point and the
// column gained a few points at its end. The next column, not yet brought on, holds most of those.
template <class Value>
bool ColumnDecimator::movedOn(KeptColumn<Value>& kept, const KeptColumn<Value>& next, size_t begin, size_t end,
                              const KnownX& beginX) const
{
    // Reusable only while the new first point is still in the kept head, the end has not gone
    // back, and at most KeptHead points were added. Example: kept begin 100, end 140, head
    // 100..115; new 102..142 passes and adds 3 points.
    if (kept.end == 0 || begin < kept.headBase || begin >= kept.middle || end < kept.end || end - kept.end > KeptHead)
        return false;
    if (end > kept.end) {
        // The old last point, and every added point but the new last, move into the body's
        // extremes.
        kept.takeIntoBody(kept.last);
        for (size_t index = kept.end; index + 1 < end; ++index)
            kept.takeIntoBody(valueNear(index, next));
        kept.last = valueNear(end - 1, next);
        // Where the new last point is the next column's first, its x is already kept there.
        kept.lastX = end - 1 == next.begin && next.end != 0 ? next.firstX : xAt(end - 1);
    }
    if (begin != kept.begin)
        kept.firstX = xAt(begin, beginX);
    kept.begin = begin;
    kept.end = end;
    return true;
}

template <class Value>
void ColumnDecimator::keepAfresh(KeptColumn<Value>& kept, size_t begin, size_t end, const KnownX& beginX) const
{
    // The head holds up to KeptHead points from begin and stops before the last point, which is
    // kept apart.
    kept.headBase = kept.begin = begin;
    kept.end = end;
    kept.middle = std::min(begin + KeptHead, end - 1);
    for (size_t index = begin; index < kept.middle; ++index)
        kept.head[index - begin] = Value(yAt(index));
    // The rest between head and last point comes from the pyramid, not from reading each point.
    const Extremes body = extremesOf(kept.middle, end - 1);
    kept.lowest = Value(body.lowest);
    kept.highest = Value(body.highest);
    kept.last = Value(yAt(end - 1));
    kept.firstX = xAt(begin, beginX);
    kept.lastX = xAt(end - 1);
}

template <class Value>
Value ColumnDecimator::valueNear(size_t index, const KeptColumn<Value>& next) const
{
    // The next column's head already holds values of the points it begins with, which saves a
    // read.
    if (next.end != 0 && index >= next.headBase && index < next.middle)
        return next.head[index - next.headBase];
    return Value(yAt(index));
}

// One column's points: the stretch before its first gap and after its last in full detail, what lies between
// the two as one stroke, the gaps themselves as breaks.
void ColumnDecimator::appendRange(size_t begin, size_t end, std::vector<PlotPoint>& out) const
{
    if (begin >= end)
        return;
    // Example: begin 10, end 30, gaps 12, 15 and 20 give points 10..11 in detail, the gap 12, the
    // extremes of 13..19 at x(13), the gap 20, then 21..29; the gap at 15 draws no break of its
    // own.
    const auto firstGap = std::lower_bound(gaps_.begin(), gaps_.end(), begin);
    if (firstGap == gaps_.end() || *firstGap >= end) {
        appendGapless(begin, end, out);
        return;
    }
    // The last gap before end; it is firstGap itself when there is one gap.
    const size_t lastGap = *(std::lower_bound(firstGap, gaps_.end(), end) - 1);
    appendGapless(begin, *firstGap, out);
    out.push_back(point(*firstGap));
    if (*firstGap != lastGap) {
        const Extremes between = extremesOf(*firstGap + 1, lastGap);
        // All gaps between the two gap points leaves just the first gap point.
        if (between.any()) {
            const double x = xAt(*firstGap + 1);
            out.push_back({x, between.lowest});
            out.push_back({x, between.highest});
            out.push_back(point(lastGap));
        }
    }
    appendGapless(lastGap + 1, end, out);
}

void ColumnDecimator::appendGapless(size_t begin, size_t end, std::vector<PlotPoint>& out) const
{
    if (begin >= end)
        return;
    // A stroke takes four points, so four or fewer are drawn as they are.
    if (end - begin <= 4) {
        appendPoints(begin, end, out);
        return;
    }
    appendStroke(point(begin), point(end - 1), extremesOf(begin + 1, end - 1), out);
}

// The first and last point, and between them the extremes of what lies inside, half-way.
void ColumnDecimator::appendStroke(const PlotPoint& first, const PlotPoint& last, const Extremes& inside,
                                   std::vector<PlotPoint>& out)
{
    // Lowest before highest at the same mid x draws one vertical line over the column's span.
    const double middle = (first.x + last.x) / 2;
    out.push_back(first);
    out.push_back({middle, inside.lowest});
    out.push_back({middle, inside.highest});
    out.push_back(last);
}
