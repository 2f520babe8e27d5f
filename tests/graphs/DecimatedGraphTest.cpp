#include "kestrum/graphs/forms/DecimatedGraph.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const QColor LineColour(200, 0, 0);

struct DrawnLine {
    QCustomPlot chart;
    DecimatedGraph* line = nullptr;
    QImage image;

    explicit DrawnLine(int points, double cycles)
    {
        chart.resize(400, 300);
        chart.setNoAntialiasingOnDrag(false);
        line = new DecimatedGraph(chart.xAxis, chart.yAxis);
        line->setPen(QPen(LineColour, 2));
        for (int i = 0; i < points; ++i)
            line->data().append(i, std::sin(2 * M_PI * cycles * i / points));
        chart.xAxis->setRange(0, points - 1);
        chart.yAxis->setRange(-1.5, 1.5);
        chart.replot();
        image = chart.toPixmap(400, 300).toImage();
    }

    bool lineAt(int x, int y) const
    {
        const QColor pixel = image.pixelColor(x, y);
        return pixel.red() > 150 && pixel.green() < 100 && pixel.blue() < 100;
    }
    int pixelY(double value) const { return int(std::floor(chart.yAxis->coordToPixel(value))); }
    int pixelX(double key) const { return int(std::floor(chart.xAxis->coordToPixel(key))); }
};

// Far more points than pixel columns: each column is covered from its lowest point to its highest, with no
// hole where the line climbs from one column into the next.
TEST(DecimatedGraphDrawing, ACrowdedLineCoversEachColumnFromItsLowestToItsHighestPoint)
{
    DrawnLine drawn(200'000, 25);
    // Clear of the tick marks drawn inside the axes.
    const int left = drawn.chart.axisRect()->left() + 8, right = drawn.chart.axisRect()->right() - 8;
    for (int x = left; x < right; x += 7) {
        const double fromKey = drawn.chart.xAxis->pixelToCoord(x), toKey = drawn.chart.xAxis->pixelToCoord(x + 1);
        double lowest = 2, highest = -2;
        for (int i = int(std::ceil(fromKey)); i < toKey; ++i) {
            const double value = std::sin(2 * M_PI * 25 * i / 200'000);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        for (int y = drawn.pixelY(highest) + 1; y < drawn.pixelY(lowest); ++y)
            EXPECT_TRUE(drawn.lineAt(x, y)) << "column " << x << " row " << y;
    }
}

// A few points far apart are joined by slanted lines.
TEST(DecimatedGraphDrawing, PointsFarApartAreJoinedByStraightLines)
{
    DrawnLine drawn(5, 1);
    for (double t : {0.25, 0.5, 0.75}) {
        const double key = 2 + t, value = std::sin(2 * M_PI * 2 / 5) * (1 - t) + std::sin(2 * M_PI * 3 / 5) * t;
        EXPECT_TRUE(drawn.lineAt(drawn.pixelX(key), drawn.pixelY(value))) << t;
    }
}

// Points worked out ahead of a drawing are drawn only while the view is the one they were worked out for.
TEST(DecimatedGraphDrawing, PointsWorkedOutAheadAreUsedOnlyForTheViewTheyWereMadeFor)
{
    DrawnLine drawn(1000, 3);
    const std::vector<PlotPoint> whole = drawn.line->lastDrawnPoints();
    drawn.line->prepareDrawing();
    drawn.chart.replot();
    EXPECT_EQ(drawn.line->lastDrawnPoints().size(), whole.size());

    drawn.line->prepareDrawing();
    drawn.chart.xAxis->setRange(100, 199); // the view changes after the points were worked out
    drawn.chart.replot();
    const std::vector<PlotPoint>& zoomed = drawn.line->lastDrawnPoints();
    ASSERT_EQ(zoomed.size(), 102u) << "the points in view and one beyond each end";
    EXPECT_EQ(zoomed.front().x, 99);
    EXPECT_EQ(zoomed.back().x, 200);
}

} // namespace
