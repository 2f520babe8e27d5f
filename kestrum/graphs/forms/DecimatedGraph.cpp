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
    QCPAxis* keyAxis = mKeyAxis.data();
    QCPAxis* valueAxis = mValueAxis.data();
    if (!keyAxis || !valueAxis)
        return;
    const View view = currentView();
    if (prepared_ != view)
        data_.visiblePoints(view.lower, view.upper, view.columns, drawn_);
    prepared_.reset();
    QVector<QPointF>& pixels = pixels_;
    std::vector<bool>& breaks = breaks_;
    pixels.clear();
    breaks.clear();
    for (const PlotPoint& point : drawn_) {
        breaks.push_back(point.isGap());
        pixels.append(point.isGap() ? QPointF() : coordsToPixels(point.x, point.y));
    }
    applyDefaultAntialiasingHint(painter);
    drawLines(painter);
    if (!showPoints_)
        return;
    applyScattersAntialiasingHint(painter);
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(mPen.color());
    for (qsizetype i = 0; i < pixels.size(); ++i)
        if (!breaks[size_t(i)])
            painter->drawEllipse(pixels[i], MarkerRadius, MarkerRadius);
}

DecimatedGraph::View DecimatedGraph::currentView() const
{
    const QCPAxis* keyAxis = mKeyAxis.data();
    return {keyAxis->range().lower, keyAxis->range().upper, keyAxis->axisRect()->width()};
}

void DecimatedGraph::prepareDrawing()
{
    if (!mKeyAxis || !mValueAxis)
        return;
    const View view = currentView();
    data_.visiblePoints(view.lower, view.upper, view.columns, drawn_);
    prepared_ = view;
}

// Each pair of neighbouring points as a segment of its own, no segment across a gap; a stair holds each value
// until the next point's time. Separate segments rasterise much faster than one long wide polyline that
// crosses itself in every pixel column. Where a line steps no further than the next pixel column, its steps in
// that column are drawn as one upright bar from their highest to their lowest pixel: at that density the
// segments would cover the same pixels, and a filled bar costs a fraction of a stroke with a wide pen.
void DecimatedGraph::drawLines(QCPPainter* painter)
{
    const QVector<QPointF>& pixels = pixels_;
    const std::vector<bool>& breaks = breaks_;
    const bool barsAllowed = !stairs_ && mPen.style() == Qt::SolidLine;
    const int penWidth = std::max(1, qRound(mPen.widthF()));
    QVector<QLineF>& segments = segments_;
    QVector<QRect>& bars = bars_;
    segments.clear();
    bars.clear();
    ColumnBar bar;
    const auto flushBar = [&] {
        if (bar.used)
            bars.append(bar.rect(penWidth));
        bar = ColumnBar();
    };
    for (qsizetype i = 1; i < pixels.size(); ++i) {
        if (breaks[size_t(i)] || breaks[size_t(i - 1)]) {
            flushBar();
            continue;
        }
        const QPointF& from = pixels[i - 1];
        const QPointF& to = pixels[i];
        if (stairs_) {
            const QPointF corner(to.x(), from.y());
            segments.append(QLineF(from, corner));
            segments.append(QLineF(corner, to));
        } else if (barsAllowed && std::abs(to.x() - from.x()) <= 1) {
            const int column = int(std::floor(to.x()));
            if (bar.used && bar.column != column)
                flushBar();
            bar.take(column, from.y(), to.y());
        } else {
            flushBar();
            segments.append(QLineF(from, to));
        }
    }
    flushBar();
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    painter->drawLines(segments);
    if (bars.isEmpty())
        return;
    painter->save();
    painter->setAntialiasing(false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(mPen.color());
    painter->drawRects(bars);
    painter->restore();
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
