#pragma once
// The points of one chart series, kept in time order, and what of them a chart draws: for a view wider than
// a few points per pixel column, each column's first, lowest, highest and last point, with gaps kept. Lowest
// and highest come from a min/max pyramid that grows with every appended point, so a point appended at the end
// costs amortised constant time and a view costs columns x a few steps per pyramid level, whatever the number
// of points.
//
// The points are either the decimator's own (append) or read in place from a PlotPointSource that another
// model fills (catchUp indexes what it gained). Own points are indexed in pairs, and pairs of pairs, for the
// fewest steps; a source's pyramid starts at blocks of 64 points, eight to a block above, so that its index
// costs under a third of a byte per point.

#include "MinMaxPyramid.h"

#include <cmath>
#include <cstddef>
#include <deque>
#include <limits>
#include <vector>

struct PlotPoint {
    double x = 0;
    double y = 0; // NaN: a gap in the line
    bool isGap() const { return std::isnan(y); }
};

// Points kept elsewhere, in time order; a source only grows.
class PlotPointSource {
public:
    virtual ~PlotPointSource() = default;
    virtual size_t size() const = 0;
    virtual double x(size_t index) const = 0;
    virtual double y(size_t index) const = 0; // NaN: a gap
    // The lowest and highest value of the points begin..end, gaps left out; false when there is none.
    virtual bool extremes(size_t begin, size_t end, double& lowest, double& highest) const;
};

class ColumnDecimator {
public:
    static constexpr double Gap = std::numeric_limits<double>::quiet_NaN();
    // Views of up to this many points per column are drawn point for point.
    static constexpr int ExactPointsPerColumn = 4;

    ColumnDecimator() = default;
    // Reads the source's points in place; the source must outlive the decimator.
    explicit ColumnDecimator(const PlotPointSource* source);

    void clear();
    // Own points only. x must not be below the last point's.
    void append(double x, double y);
    void appendGap(double x) { append(x, Gap); }
    // Indexes the points the source gained since the last call.
    void catchUp();
    const PlotPointSource* source() const { return source_; }

    size_t size() const { return source_ ? indexed_ : points_.size(); }
    bool empty() const { return size() == 0; }
    PlotPoint point(size_t index) const { return source_ ? PlotPoint{source_->x(index), source_->y(index)} : points_[index]; }
    const std::deque<PlotPoint>& points() const { return points_; } // own points

    // The points to draw for the time range lower..upper over `columns` pixel columns: the points inside the
    // range and the nearest one beyond each end (so lines reach the edges), decimated per column when they are
    // more than ExactPointsPerColumn per column.
    void visiblePoints(double lower, double upper, int columns, std::vector<PlotPoint>& out) const;

    // The lowest and highest values of all points, gaps left out; false when there is none.
    bool valueRange(double& lowest, double& highest) const;
    // What the index of the points takes in memory.
    size_t indexBytes() const;

private:
    using Extremes = MinMaxPyramid::Extremes;

    static constexpr size_t OwnBlockShift = 1, OwnFanoutShift = 1;
    static constexpr size_t SourceBlockShift = 6, SourceFanoutShift = 3;

    double xAt(size_t index) const { return source_ ? source_->x(index) : points_[index].x; }
    double yAt(size_t index) const { return source_ ? source_->y(index) : points_[index].y; }
    void indexLast();
    Extremes extremesOf(size_t begin, size_t end) const;
    Extremes scannedExtremes(size_t begin, size_t end) const;
    void appendRange(size_t begin, size_t end, std::vector<PlotPoint>& out) const;
    void appendPoints(size_t begin, size_t end, std::vector<PlotPoint>& out) const;
    void appendGapless(size_t begin, size_t end, std::vector<PlotPoint>& out) const;
    size_t firstIndexAtOrAfter(double x, size_t from) const;
    size_t firstIndexAtOrAfter(double x, size_t from, size_t guess) const;

    const PlotPointSource* source_ = nullptr;
    size_t indexed_ = 0; // source points in the index
    // Blocks that never move: a long series grows without copying what it holds.
    std::deque<PlotPoint> points_;
    std::deque<size_t> gaps_; // indexes of the gap points, ascending
    MinMaxPyramid pyramid_{OwnBlockShift, OwnFanoutShift};
};
