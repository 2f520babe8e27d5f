#pragma once
// The points of one chart series, kept in time order, and what of them a chart draws: for a view wider than
// a few points per pixel column, each column's first, lowest, highest and last point, with gaps kept. Lowest
// and highest come from a min/max pyramid that grows with every appended point, so a point appended at the end
// costs amortised constant time and a view costs columns x a few steps per pyramid level, whatever the number
// of points. Most of each column's extremes are kept for the next view: while a view scrolls on by a reading at
// a time, a column then costs the few points at its edges.
//
// The points are either the decimator's own (append) or read in place from a PlotPointSource that another
// model fills (catchUp indexes what it gained). Own points are indexed in pairs, and pairs of pairs, for the
// fewest steps; a source's pyramid starts at blocks of 128 points, eight to a block above, so that its index
// costs under a sixth of a byte per point.

#include "MinMaxPyramid.h"

#include <array>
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
    // Every value is a float's: what a decimator keeps of the values then takes half the memory.
    virtual bool floatValues() const { return false; }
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
    // more than ExactPointsPerColumn per column. Not to be called for one decimator from two threads at once.
    void visiblePoints(double lower, double upper, int columns, std::vector<PlotPoint>& out);

    // The lowest and highest values of all points, gaps left out; false when there is none.
    bool valueRange(double& lowest, double& highest) const;
    // What the index of the points takes in memory.
    size_t indexBytes() const;

private:
    using Extremes = MinMaxPyramid::Extremes;

    static constexpr size_t OwnBlockShift = 1, OwnFanoutShift = 1;
    static constexpr size_t SourceBlockShift = 7, SourceFanoutShift = 3;
    // What is kept of a column of the last view drawn in columns, so that the next view, whose column edges moved
    // on by a few points (a view that scrolls on by a reading at a time), costs a few steps a column and reads
    // hardly a point it has not read before. The column held the points begin..end - 1 and no gap; kept are the
    // values of the points headBase..middle - 1 (its first point among them), the extremes of the points
    // middle..end - 2, the value of its last point and the x of its first and last point. Values are kept as
    // floats where the source's values are floats: the columns of every line are read and written at each view.
    static constexpr size_t KeptHead = 16;
    template <class Value>
    struct KeptColumn {
        size_t headBase = 0;
        size_t middle = 0;
        size_t begin = 0;
        size_t end = 0; // 0: nothing kept
        double firstX = 0; // the x of the first and last point
        double lastX = 0;
        Value lowest = 0; // of the points middle..end - 2
        Value highest = 0;
        Value last = 0;
        std::array<Value, KeptHead> head{};
        void takeIntoBody(Value value)
        {
            lowest = value < lowest ? value : lowest; // a NaN changes nothing
            highest = value > highest ? value : highest;
        }
    };
    template <class Value>
    using KeptColumns = std::vector<KeptColumn<Value>>; // by column, and one more

    // A point's index and x, once read.
    struct KnownX {
        size_t index = std::numeric_limits<size_t>::max();
        double x = 0;
    };

    double xAt(size_t index) const { return source_ ? source_->x(index) : points_[index].x; }
    double yAt(size_t index) const { return source_ ? source_->y(index) : points_[index].y; }
    void indexLast();
    Extremes extremesOf(size_t begin, size_t end) const;
    Extremes scannedExtremes(size_t begin, size_t end) const;
    bool gapIn(size_t begin, size_t end) const;
    template <class Value>
    void appendColumns(KeptColumns<Value>& kept, size_t inside, size_t after, double lower, double upper, int columns,
                       std::vector<PlotPoint>& out);
    template <class Value>
    void appendColumn(KeptColumns<Value>& kept, size_t column, size_t begin, size_t end, const KnownX& beginX,
                      std::vector<PlotPoint>& out);
    template <class Value>
    bool movedOn(KeptColumn<Value>& kept, const KeptColumn<Value>& next, size_t begin, size_t end, const KnownX& beginX) const;
    template <class Value>
    void keepAfresh(KeptColumn<Value>& kept, size_t begin, size_t end, const KnownX& beginX) const;
    double xAt(size_t index, const KnownX& known) const { return index == known.index ? known.x : xAt(index); }
    template <class Value>
    Value valueNear(size_t index, const KeptColumn<Value>& next) const;
    void appendRange(size_t begin, size_t end, std::vector<PlotPoint>& out) const;
    void appendPoints(size_t begin, size_t end, std::vector<PlotPoint>& out) const;
    void appendGapless(size_t begin, size_t end, std::vector<PlotPoint>& out) const;
    static void appendStroke(const PlotPoint& first, const PlotPoint& last, const Extremes& inside, std::vector<PlotPoint>& out);
    size_t firstIndexAtOrAfter(double x, size_t from) const;
    size_t firstIndexAtOrAfter(double x, size_t from, size_t guess) const;
    template <class Value>
    size_t columnEnd(const KeptColumns<Value>& kept, size_t column, double edge, size_t columnBegin, size_t guess,
                     KnownX& endX) const;

    const PlotPointSource* source_ = nullptr;
    size_t indexed_ = 0; // source points in the index
    // Blocks that never move: a long series grows without copying what it holds.
    std::deque<PlotPoint> points_;
    std::deque<size_t> gaps_; // indexes of the gap points, ascending
    MinMaxPyramid pyramid_{OwnBlockShift, OwnFanoutShift};
    bool floatValues_ = false;
    KeptColumns<double> kept_;
    KeptColumns<float> keptFloats_; // in place of kept_ where the values are floats
};
