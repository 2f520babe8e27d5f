#include "GraphChart.h"

#include "StoredColour.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int BaseTiltDegrees = 20;
constexpr int LargestRotationTilt = 30;
constexpr int LargestElevationTilt = 60;

} // namespace

// The left and the bottom axis, drawn where the walls meet the front, so that a value's tick lies level with
// (left) or below (bottom) its place on the back wall, moved by the depth.
class GraphChart::FrontAxis : public QCPAxis {
public:
    FrontAxis(QCPAxisRect* rect, AxisType type, const GraphChart* chart)
        : QCPAxis(rect, type)
        , chart_(chart)
    {
    }

protected:
    void draw(QCPPainter* painter) override
    {
        painter->translate(-chart_->wallShift_.x(), chart_->wallShift_.y());
        QCPAxis::draw(painter);
    }

private:
    const GraphChart* chart_;
};

// The left and the bottom wall, between the axes and the back wall.
class GraphChart::Walls : public QCPLayerable {
public:
    explicit Walls(GraphChart* chart)
        : QCPLayerable(chart, QStringLiteral("background"))
        , chart_(chart)
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    void draw(QCPPainter* painter) override
    {
        const QPoint shift = chart_->wallShift_;
        if (shift.isNull() || chart_->axisRectCount() == 0)
            return;
        const QRect back = chart_->axisRect()->rect();
        const QPointF backTopLeft(back.left(), back.top());
        const QPointF backBottomLeft(back.left(), back.top() + back.height());
        const QPointF backBottomRight(back.left() + back.width(), back.top() + back.height());
        const QPointF towardsFront(-shift.x(), shift.y());
        painter->setPen(QPen(Qt::black, 1));
        painter->setBrush(colourOfStored(chart_->look_.LeftWallColour));
        painter->drawPolygon(QPolygonF{backTopLeft + towardsFront, backTopLeft, backBottomLeft,
                                       backBottomLeft + towardsFront});
        painter->setBrush(colourOfStored(chart_->look_.BottomWallColour));
        painter->drawPolygon(QPolygonF{backBottomLeft + towardsFront, backBottomLeft, backBottomRight,
                                       backBottomRight + towardsFront});
    }

private:
    const GraphChart* chart_;
};

GraphChart::GraphChart(QWidget* parent)
    : QCustomPlot(parent)
{
    xAxis = putAxisInFront(QCPAxis::atBottom);
    yAxis = putAxisInFront(QCPAxis::atLeft);
    new Walls(this);
}

// Puts a front axis in place of the axis rect's own on that side, with the same layers and grid.
QCPAxis* GraphChart::putAxisInFront(QCPAxis::AxisType type)
{
    QCPAxisRect* rect = axisRect();
    QCPAxis* own = rect->axis(type);
    const bool gridShown = own->grid()->visible();
    rect->removeAxis(own);
    auto* axis = new FrontAxis(rect, type, this);
    rect->addAxis(type, axis);
    axis->setLayer(QStringLiteral("axes"));
    axis->grid()->setLayer(QStringLiteral("grid"));
    axis->grid()->setVisible(gridShown);
    return axis;
}

void GraphChart::setLook3D(const GraphAppearance& look)
{
    look_ = look;
}

int GraphChart::Width3D() const
{
    return depthAlong(360 - look_.Rotation, LargestRotationTilt);
}

int GraphChart::Height3D() const
{
    return depthAlong(360 - look_.Elevation, LargestElevationTilt);
}

int GraphChart::depthAlong(int tilt, int largestTilt) const
{
    if (!look_.View3D || axisRectCount() == 0)
        return 0;
    const double depth = std::clamp(look_.Chart3DPercent, 0, 100) / 100.0
                         * std::min(viewport().width(), viewport().height());
    const double degrees = BaseTiltDegrees + std::clamp(tilt, 0, largestTilt);
    return int(std::lround(depth * std::sin(degrees * std::numbers::pi / 180)));
}

// The plotting area laid out as in 2D is the room for both the back wall and the walls: the back wall keeps its
// top and right edges and gives up the depth on its left and bottom, where the axes stay. A depth that would
// leave no back wall is cut down to leave it one pixel.
void GraphChart::updateLayout()
{
    QCustomPlot::updateLayout();
    wallShift_ = QPoint();
    if (axisRectCount() == 0)
        return;
    QCPAxisRect* plot = axisRect();
    const QRect room = plot->rect();
    wallShift_ = QPoint(std::clamp(Width3D(), 0, std::max(0, room.width() - 1)),
                        std::clamp(Height3D(), 0, std::max(0, room.height() - 1)));
    plot->setOuterRect(plot->outerRect().adjusted(wallShift_.x(), 0, 0, -wallShift_.y()));
}
