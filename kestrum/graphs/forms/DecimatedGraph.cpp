#include "DecimatedGraph.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MarkerRadius = 2.5;
constexpr double LegendLineWidth = 5;
constexpr double LegendCircleRadius = 2;

// floor() of a pixel coordinate without a library call; coordinates beyond a billion pixels are held there.
int floorToInt(double pixel)
{
    constexpr double Farthest = 1e9;
    const double held = pixel < -Farthest ? -Farthest : (pixel > Farthest ? Farthest : pixel);
    const int truncated = int(held);
    return truncated - (held < truncated ? 1 : 0);
}

// An axis' pixel for a value, worked out for a linear scale with the axis' own steps in its own order (so to the
// same pixel) but without a call per value.
class AxisPixels {
public:
    explicit AxisPixels(const DecimatedGraph::AxisScale& scale)
        : axis_(scale.axis)
        , linear_(scale.linear)
        , reversed_(scale.reversed)
        , lower_(scale.range.lower)
        , upper_(scale.range.upper)
        , size_(scale.range.size())
        , start_(scale.horizontal ? scale.rect.left() : scale.rect.bottom())
        , extent_(scale.horizontal ? scale.rect.width() : -scale.rect.height()) // upward from the bottom
    {
    }

    double operator()(double value) const
    {
        if (!linear_)
            return axis_->coordToPixel(value);
        return (reversed_ ? upper_ - value : value - lower_) / size_ * extent_ + start_;
    }

private:
    const QCPAxis* axis_;
    bool linear_;
    bool reversed_;
    double lower_;
    double upper_;
    double size_;
    double start_;
    double extent_;
};

DecimatedGraph::AxisScale scaleOf(const QCPAxis& axis)
{
    return {&axis, axis.scaleType() == QCPAxis::stLinear, axis.orientation() == Qt::Horizontal, axis.rangeReversed(),
            axis.range(), axis.axisRect()->rect()};
}

} // namespace

DecimatedGraph::DecimatedGraph(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPAbstractPlottable(keyAxis, valueAxis)
{
    setSelectable(QCP::stNone);
}

double DecimatedGraph::selectTest(const QPointF&, bool, QVariant*) const
{
    return -1; // series are not selectable
}

QCPRange DecimatedGraph::getKeyRange(bool& foundRange, QCP::SignDomain) const
{
    foundRange = !data_.empty();
    if (!foundRange)
        return {};
    return {data_.point(0).x, data_.point(data_.size() - 1).x};
}

QCPRange DecimatedGraph::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const
{
    double lowest = 0, highest = 0;
    foundRange = data_.valueRange(lowest, highest);
    return {lowest, highest};
}

void DecimatedGraph::draw(QCPPainter* painter)
{
    if (canvas_)
        return;
    workOutDrawing();
    paint(painter);
}

bool DecimatedGraph::AxisScale::operator==(const AxisScale& other) const
{
    return axis == other.axis && linear == other.linear && horizontal == other.horizontal && reversed == other.reversed
           && range.lower == other.range.lower && range.upper == other.range.upper && rect == other.rect;
}

DecimatedGraph::View DecimatedGraph::currentView() const
{
    if (!mKeyAxis || !mValueAxis)
        return {};
    return {scaleOf(*mKeyAxis), scaleOf(*mValueAxis), mPen.widthF(), mPen.style() == Qt::SolidLine, stairs_, showPoints_};
}

void DecimatedGraph::workOutDrawing(const View& view)
{
    drawn_.clear();
    segments_.clear();
    bars_.clear();
    markers_.clear();
    if (!view.keys.axis || !view.values.axis)
        return;
    const QCPRange& keys = view.keys.range;
    data_.visiblePoints(keys.lower, keys.upper, view.keys.rect.width(), drawn_);
    workOutShapes(view);
}

// Each pair of neighbouring points as a segment of its own, no segment across a gap; a stair holds each value
// until the next point's time. Separate segments rasterise much faster than one long wide polyline that
// crosses itself in every pixel column. Where a line steps no further than the next pixel column, its steps in
// that column are drawn as one upright bar from their highest to their lowest pixel: at that density the
// segments would cover the same pixels, and a filled bar costs a fraction of a stroke with a wide pen.
void DecimatedGraph::workOutShapes(const View& view)
{
    const bool stairs = view.stairs, showPoints = view.showPoints;
    const bool barsAllowed = !stairs && view.solidPen;
    const int penWidth = std::max(1, qRound(view.penWidth));
    ColumnBar bar;
    const auto flushBar = [&] {
        if (bar.used)
            bars_.append(bar.rect(penWidth));
        bar = ColumnBar();
    };
    const AxisPixels keyPixels(view.keys), valuePixels(view.values);
    const bool keysAcross = view.keys.horizontal;
    QPointF from;
    double lastX = -std::numeric_limits<double>::infinity();
    bool leftToRight = true;
    bool joined = false; // the previous point was not a gap
    for (const PlotPoint& point : drawn_) {
        if (point.isGap()) {
            flushBar();
            joined = false;
            continue;
        }
        const double keyPixel = keyPixels(point.x), valuePixel = valuePixels(point.y);
        const QPointF to = keysAcross ? QPointF(keyPixel, valuePixel) : QPointF(valuePixel, keyPixel);
        leftToRight = leftToRight && to.x() >= lastX;
        lastX = to.x();
        if (showPoints)
            markers_.append(to);
        if (!joined) {
            from = to;
            joined = true;
            continue;
        }
        if (stairs) {
            const QPointF corner(to.x(), from.y());
            segments_.append(QLineF(from, corner));
            segments_.append(QLineF(corner, to));
        } else if (barsAllowed && std::abs(to.x() - from.x()) <= 1) {
            const int column = floorToInt(to.x());
            if (bar.used && bar.column != column)
                flushBar();
            bar.take(column, from.y(), to.y());
        } else {
            flushBar();
            segments_.append(QLineF(from, to));
        }
        from = to;
    }
    flushBar();
    leftToRight_ = leftToRight;
}

void DecimatedGraph::paint(QCPPainter* painter, int left, int right) const
{
    paintStrokes(painter, left, right);
    paintBars(painter, left, right);
    paintMarkers(painter, left, right);
}

void DecimatedGraph::paintStrokes(QCPPainter* painter, int left, int right) const
{
    const std::span<const QLineF> segments = segmentsReaching(left, right);
    if (segments.empty())
        return;
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    painter->drawLines(segments.data(), int(segments.size()));
}

void DecimatedGraph::paintBars(QCPPainter* painter, int left, int right) const
{
    const std::span<const QRect> shown = bars(left, right);
    if (shown.empty())
        return;
    painter->save();
    painter->setAntialiasing(false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(mPen.color());
    painter->drawRects(shown.data(), int(shown.size()));
    painter->restore();
}

std::span<const QRect> DecimatedGraph::bars(int left, int right) const
{
    return reaching(bars_, left, right, [](const QRect& bar) { return std::pair{double(bar.left()), bar.right() + 1.0}; });
}

void DecimatedGraph::paintMarkers(QCPPainter* painter, int left, int right) const
{
    const std::span<const QPointF> markers = markersReaching(left, right);
    if (markers.empty())
        return;
    applyScattersAntialiasingHint(painter);
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(mPen.color());
    for (const QPointF& marker : markers)
        painter->drawEllipse(marker, MarkerRadius, MarkerRadius);
}

bool DecimatedGraph::strokesOrMarkersReach(int left, int right) const
{
    return !segmentsReaching(left, right).empty() || !markersReaching(left, right).empty();
}

// What a pen stroke or a marker covers beyond its geometry, antialiasing included.
std::span<const QLineF> DecimatedGraph::segmentsReaching(int left, int right) const
{
    const double reach = std::max(1.0, mPen.widthF()) / 2 + 2;
    return reaching(segments_, left, right, [reach](const QLineF& segment) {
        return std::pair{std::min(segment.x1(), segment.x2()) - reach, std::max(segment.x1(), segment.x2()) + reach};
    });
}

std::span<const QPointF> DecimatedGraph::markersReaching(int left, int right) const
{
    constexpr double Reach = MarkerRadius + 3;
    return reaching(markers_, left, right, [](const QPointF& marker) { return std::pair{marker.x() - Reach, marker.x() + Reach}; });
}

// reach(shape) gives the leftmost and rightmost pixel column the shape covers, as a pair. Shapes in order from
// left to right are searched for the columns; otherwise all of them are taken.
template <class Shape, class Reach>
std::span<const Shape> DecimatedGraph::reaching(const QVector<Shape>& shapes, int left, int right, Reach reach) const
{
    const std::span<const Shape> all(shapes.constData(), size_t(shapes.size()));
    if (!leftToRight_)
        return all;
    const auto first = std::partition_point(all.begin(), all.end(), [&](const Shape& shape) { return reach(shape).second < left; });
    const auto end = std::partition_point(first, all.end(), [&](const Shape& shape) { return reach(shape).first < right; });
    return {first, end};
}

// The pixels a pen of this width covers along the column's run: as wide as the pen, reaching half the pen past
// either end.
QRect DecimatedGraph::ColumnBar::rect(int penWidth) const
{
    const int left = column - (penWidth - 1) / 2;
    const int upper = floorToInt(top - penWidth / 2.0);
    const int lower = std::max(-floorToInt(-(bottom + penWidth / 2.0)), upper + penWidth);
    return QRect(left, upper, penWidth, lower - upper);
}

void DecimatedGraph::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    const double y = rect.center().y();
    QPen line = mPen;
    line.setWidthF(legendMark_ == LegendMark::Plain ? mPen.widthF() : LegendLineWidth);
    painter->setPen(line);
    painter->drawLine(QLineF(rect.left(), y, rect.right(), y));
    if (legendMark_ == LegendMark::Plain)
        return;
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::white);
    const double x = legendMark_ == LegendMark::LeftEnd ? rect.left() : rect.right();
    painter->drawEllipse(QPointF(x, y), LegendCircleRadius, LegendCircleRadius);
}
