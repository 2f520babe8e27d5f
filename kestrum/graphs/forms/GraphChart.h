#pragma once
// The chart of both graph windows. In the 3D view its plotting area (grid, series, thresholds, notes and the
// cursor) stands back as a wall Width3D() pixels right of and Height3D() pixels above the left and bottom axes,
// joined to them by a left wall and a bottom wall in the look's wall colours. The chart's axis rect is that back
// wall, so whatever maps pixels through the axes or asks the axis rect whether a point lies inside (zoom, pan,
// notes, the cursor) works on the wall; the left and bottom axes are drawn in front of it.

#include "kestrum/graphs/GraphAppearance.h"

#include <QPoint>
#include <qcustomplot.h>

class GraphChart : public QCustomPlot {
    Q_OBJECT
public:
    explicit GraphChart(QWidget* parent = nullptr);

    // The 3D view, its tilts, its depth and the wall colours are taken from the look; the chart is not replotted.
    void setLook3D(const GraphAppearance& look);

    // How far the back wall lies right of and above the axes: the depth (Chart3DPercent per cent of the chart's
    // smaller side) times the sine of 20 degrees plus the tilt; the rotation's tilt (360 - Rotation) is held to
    // 0..30 and the elevation's (360 - Elevation) to 0..60. Both are 0 in the 2D view.
    int Width3D() const;
    int Height3D() const;

protected:
    void updateLayout() override;

private:
    class FrontAxis;
    class Walls;

    QCPAxis* putAxisInFront(QCPAxis::AxisType type);
    int depthAlong(int tilt, int largestTilt) const;

    GraphAppearance look_;
    QPoint wallShift_; // the back wall's offset at the last layout: x to the right, y upwards
};
