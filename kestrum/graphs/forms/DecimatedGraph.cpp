#include "DecimatedGraph.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MarkerRadius = 2.5;
constexpr double LegendLineWidth = 5;
constexpr double LegendCircleRadius = 2;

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
    if (!mKeyAxis || !mValueAxis)
        return;
    const View view = currentView();
    if (prepared_ != view)
        workOut(view);
    prepared_.reset();
    paint(painter);
}

DecimatedGraph::View DecimatedGraph::currentView() const
{
    const QCPAxis* keyAxis = mKeyAxis.data();
    return {keyAxis->range(), mValueAxis->range(),   keyAxis->axisRect()->rect(), mPen.widthF(),
            mPen.style() == Qt::SolidLine, stairs_, showPoints_};
}

void DecimatedGraph::prepareDrawing()
{
    if (!mKeyAxis || !mValueAxis)
        return;
    const View view = currentView();
    workOut(view);
    prepared_ = view;
}

void DecimatedGraph::workOut(const View& view)
{
    data_.visiblePoints(view.keys.lower, view.keys.upper, view.area.width(), drawn_);
    workOutShapes(view);
}

// Each pair of neighbouring points as a segment of its own, no segment across a gap; a stair holds each value
// until the next point's time. Separate segments rasterise much faster than one long wide polyline that
// crosses itself in every pixel column. Where a line steps no further than the next pixel column, its steps in
// that column are drawn as one upright bar from their highest to their lowest pixel: at that density the
// segments would cover the same pixels, and a filled bar costs a fraction of a stroke with a wide pen.
void DecimatedGraph::workOutShapes(const View& view)
{
    segments_.clear();
    bars_.clear();
    markers_.clear();
    const bool barsAllowed = !view.stairs && view.solidPen;
    const int penWidth = std::max(1, qRound(view.penWidth));
    ColumnBar bar;
    const auto flushBar = [&] {
        if (bar.used)
            bars_.append(bar.rect(penWidth));
        bar = ColumnBar();
    };
    QPointF from;
    bool joined = false; // the previous point was not a gap
    for (const PlotPoint& point : drawn_) {
        if (point.isGap()) {
            flushBar();
            joined = false;
            continue;
        }
        const QPointF to = coordsToPixels(point.x, point.y);
        if (view.showPoints)
            markers_.append(to);
        if (!joined) {
            from = to;
            joined = true;
            continue;
        }
        if (view.stairs) {
            const QPointF corner(to.x(), from.y());
            segments_.append(QLineF(from, corner));
            segments_.append(QLineF(corner, to));
        } else if (barsAllowed && std::abs(to.x() - from.x()) <= 1) {
            const int column = int(std::floor(to.x()));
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
}

void DecimatedGraph::paint(QCPPainter* painter) const
{
    applyDefaultAntialiasingHint(painter);
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    painter->drawLines(segments_);
    if (!bars_.isEmpty()) {
        painter->save();
        painter->setAntialiasing(false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(mPen.color());
        painter->drawRects(bars_);
        painter->restore();
    }
    if (markers_.isEmpty())
        return;
    applyScattersAntialiasingHint(painter);
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(mPen.color());
    for (const QPointF& marker : markers_)
        painter->drawEllipse(marker, MarkerRadius, MarkerRadius);
}

void DecimatedGraph::ColumnBar::take(int inColumn, double y1, double y2)
{
    if (!used) {
        column = inColumn;
        top = std::min(y1, y2);
        bottom = std::max(y1, y2);
        used = true;
        return;
    }
    top = std::min({top, y1, y2});
    bottom = std::max({bottom, y1, y2});
}

// The pixels a pen of this width covers along the column's run: as wide as the pen, reaching half the pen past
// either end.
QRect DecimatedGraph::ColumnBar::rect(int penWidth) const
{
    const int left = column - (penWidth - 1) / 2;
    const int upper = int(std::floor(top - penWidth / 2.0));
    const int lower = std::max(int(std::ceil(bottom + penWidth / 2.0)), upper + penWidth);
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
