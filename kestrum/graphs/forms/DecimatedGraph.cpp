#include "DecimatedGraph.h"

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
    const int columns = keyAxis->axisRect()->width();
    data_.visiblePoints(keyAxis->range().lower, keyAxis->range().upper, columns, drawn_);
    QVector<QPointF> pixels;
    std::vector<bool> breaks;
    pixels.reserve(qsizetype(drawn_.size()));
    breaks.reserve(drawn_.size());
    for (const PlotPoint& point : drawn_) {
        breaks.push_back(point.isGap());
        pixels.append(point.isGap() ? QPointF() : coordsToPixels(point.x, point.y));
    }
    applyDefaultAntialiasingHint(painter);
    drawLines(painter, pixels, breaks);
    if (!showPoints_)
        return;
    applyScattersAntialiasingHint(painter);
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(mPen.color());
    for (qsizetype i = 0; i < pixels.size(); ++i)
        if (!breaks[size_t(i)])
            painter->drawEllipse(pixels[i], MarkerRadius, MarkerRadius);
}

// Each pair of neighbouring points as a segment of its own, no segment across a gap; a stair holds each value
// until the next point's time. Separate segments rasterise much faster than one long wide polyline that
// crosses itself in every pixel column.
void DecimatedGraph::drawLines(QCPPainter* painter, const QVector<QPointF>& pixels,
                               const std::vector<bool>& breaks) const
{
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    QVector<QLineF> segments;
    segments.reserve(pixels.size() * (stairs_ ? 2 : 1));
    for (qsizetype i = 1; i < pixels.size(); ++i) {
        if (breaks[size_t(i)] || breaks[size_t(i - 1)])
            continue;
        if (stairs_) {
            const QPointF corner(pixels[i].x(), pixels[i - 1].y());
            segments.append(QLineF(pixels[i - 1], corner));
            segments.append(QLineF(corner, pixels[i]));
        } else {
            segments.append(QLineF(pixels[i - 1], pixels[i]));
        }
    }
    painter->drawLines(segments);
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
