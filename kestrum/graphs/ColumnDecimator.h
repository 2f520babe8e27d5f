#pragma once
// The points of one chart series, kept in time order, and what of them a chart draws: for a view wider than
// a few points per pixel column, each column's first, lowest, highest and last point, with gaps kept. Lowest
// and highest come from a min/max pyramid that grows with every appended point, so a point appended at the end
// costs amortised constant time and a view costs O(columns x log points), whatever the number of points.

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

class ColumnDecimator {
public:
    static constexpr double Gap = std::numeric_limits<double>::quiet_NaN();
    // Views of up to this many points per column are drawn point for point.
    static constexpr int ExactPointsPerColumn = 4;

    void clear();
    // x must not be below the last point's.
    void append(double x, double y);
    void appendGap(double x) { append(x, Gap); }

    size_t size() const { return points_.size(); }
    bool empty() const { return points_.empty(); }
    const std::deque<PlotPoint>& points() const { return points_; }

    // The points to draw for the time range lower..upper over `columns` pixel columns: the points inside the
    // range and the nearest one beyond each end (so lines reach the edges), decimated per column when they are
    // more than ExactPointsPerColumn per column.
    void visiblePoints(double lower, double upper, int columns, std::vector<PlotPoint>& out) const;

    // The lowest and highest values of all points, gaps left out; false when there is none.
    bool valueRange(double& lowest, double& highest) const;

private:
    struct Extremes {
        double lowest = std::numeric_limits<double>::infinity();
        double highest = -std::numeric_limits<double>::infinity();
        void take(const Extremes& other);
        bool any() const { return lowest <= highest; }
    };

    Extremes extremesOf(size_t begin, size_t end) const;
    Extremes pointExtremes(size_t index) const;
    void appendRange(size_t begin, size_t end, std::vector<PlotPoint>& out) const;
    void appendGapless(size_t begin, size_t end, std::vector<PlotPoint>& out) const;
    size_t firstIndexAtOrAfter(double x, size_t from) const;
    size_t firstIndexAtOrAfter(double x, size_t from, size_t guess) const;

    // Blocks that never move: a long series grows without copying what it holds.
    std::deque<PlotPoint> points_;
    std::deque<size_t> gaps_;                  // indexes of the gap points, ascending
    std::vector<std::deque<Extremes>> levels_; // levels_[k - 1][j]: points j x 2^k up to (j + 1) x 2^k
};
