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
    return {data_.points().front().x, data_.points().back().x};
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

// Every unbroken stretch as one polyline; a stair holds each value until the next point's time.
void DecimatedGraph::drawLines(QCPPainter* painter, const QVector<QPointF>& pixels,
                               const std::vector<bool>& breaks) const
{
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    QVector<QPointF> stretch;
    const auto flush = [&] {
        if (stretch.size() > 1)
            painter->drawPolyline(stretch.constData(), int(stretch.size()));
        stretch.clear();
    };
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        if (breaks[size_t(i)]) {
            flush();
            continue;
        }
        if (stairs_ && !stretch.isEmpty())
            stretch.append(QPointF(pixels[i].x(), stretch.last().y()));
        stretch.append(pixels[i]);
    }
    flush();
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
