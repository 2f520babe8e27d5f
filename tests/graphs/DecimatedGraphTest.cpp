#include "kestrum/graphs/forms/DecimatedGraph.h"
#include "kestrum/graphs/forms/LineCanvas.h"

#include <QImage>
#include <cmath>
#include <functional>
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

// A chart of several lines, drawn through a canvas or by the lines themselves: a crowded line (upright bars), a
// line with runs of gaps, one with single gaps where its level jumps, and over the first part of the keys only a translucent crowded line, a few points far
// apart (antialiased strokes) and stairs with markers; from key 520 to 680, a bundle of crowded lines each a
// little off the one before, which covers most of it; and on top, from key 700 to 800, a line swinging beyond
// the chart's top and bottom in every pixel column, which hides the lines under it there.
struct LinesChart {
    QCustomPlot chart;

    explicit LinesChart(bool onCanvas)
    {
        chart.resize(520, 300);
        const LineCanvas* canvas = onCanvas ? new LineCanvas(&chart) : nullptr;
        const auto addLine = [&](QColor colour, double width) {
            auto* line = new DecimatedGraph(chart.xAxis, chart.yAxis);
            line->setCanvas(canvas);
            line->setPen(QPen(colour, width));
            return line;
        };
        DecimatedGraph* crowded = addLine(QColor(200, 0, 0), 2);
        DecimatedGraph* translucent = addLine(QColor(0, 0, 200, 110), 3);
        DecimatedGraph* gaps = addLine(QColor(0, 150, 0), 1);
        DecimatedGraph* steps = addLine(QColor(90, 0, 90), 2);
        for (int i = 0; i < 100'000; ++i) {
            crowded->data().append(i / 100.0, std::sin(i / 900.0));
            // A gap where the level jumps: the bars either side of it in one pixel column do not meet.
            steps->data().append(i / 100.0, i % 3000 == 1500 ? ColumnDecimator::Gap
                                                              : ((i + 1500) / 3000 % 2 ? 0.7 : -0.7) + 0.05 * std::sin(i / 50.0));
            if (i < 40'000)
                translucent->data().append(i / 100.0, std::cos(i / 700.0) * 0.8);
            gaps->data().append(i / 100.0, (i / 3000) % 3 == 1 ? ColumnDecimator::Gap : std::sin(i / 300.0) * 0.5);
        }
        for (int bundled = 0; bundled < 12; ++bundled) {
            DecimatedGraph* line = addLine(QColor(20 * bundled, 100, 250 - 20 * bundled), 2);
            for (int i = 52'000; i < 68'000; ++i)
                line->data().append(i / 100.0, 0.9 * std::sin(i / 400.0 + bundled * 0.04));
        }
        DecimatedGraph* swinging = addLine(QColor(200, 120, 0), 2);
        for (int i = 70'000; i < 80'000; ++i)
            swinging->data().append(i / 100.0, i % 2 ? 2.0 : -2.0);
        DecimatedGraph* sparse = addLine(QColor(120, 60, 0), 3);
        DecimatedGraph* stairs = addLine(QColor(0, 120, 120), 2);
        stairs->setStairs(true);
        stairs->setShowPoints(true);
        for (int i = 0; i <= 30; ++i) {
            sparse->data().append(i * 10.0, std::sin(i * 0.7));
            stairs->data().append(i * 7.0, std::cos(i * 0.5) * 0.6);
        }
        chart.yAxis->setRange(-1.3, 1.3);
    }

    QImage picture(double fromKey, double toKey, double scale = 1)
    {
        chart.xAxis->setRange(fromKey, toKey);
        return chart.toPixmap(520, 300, scale).toImage();
    }
};

int differentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            different += a.pixel(x, y) != b.pixel(x, y);
    return different;
}

// The canvas paints the lines in strips side by side and fills bars in itself; the chart looks exactly as when
// each line draws itself, at any view, also where the canvas fills its picture again after another view, and when
// the chart is drawn scaled (where the lines draw themselves).
TEST(LineCanvas, DrawsTheSamePixelsAsTheLinesDrawingThemselves)
{
    LinesChart together(true), apart(false);
    struct View {
        double fromKey, toKey, scale;
    };
    for (const View& view : {View{0, 1000, 1}, View{3.3, 397.1, 1}, View{120, 121.5, 1}, View{500, 1000, 1}, View{560, 990, 1}, View{0, 1000, 2}}) {
        const QImage drawn = together.picture(view.fromKey, view.toKey, view.scale);
        const QImage other = apart.picture(view.fromKey, view.toKey, view.scale);
        EXPECT_EQ(differentPixels(drawn, other), 0)
            << view.fromKey << ".." << view.toKey << " at scale " << view.scale;
        ASSERT_FALSE(drawn.isNull());
    }
}

// On a screen of two device pixels a pixel, the canvas fills a picture of twice the size.
TEST(LineCanvas, DrawsTheSamePixelsOnAScreenOfTwoDevicePixelsAPixel)
{
    LinesChart together(true), apart(false);
    for (const auto& [fromKey, toKey] : {std::pair{2.0, 600.0}, std::pair{500.0, 1000.0}}) {
        QImage pictures[2];
        for (int chart : {0, 1}) {
            QCustomPlot& plot = (chart == 0 ? together : apart).chart;
            plot.setBufferDevicePixelRatio(2);
            plot.xAxis->setRange(fromKey, toKey);
            plot.replot();
            pictures[chart] = QImage(plot.size() * 2, QImage::Format_ARGB32_Premultiplied);
            pictures[chart].setDevicePixelRatio(2);
            plot.render(&pictures[chart]);
        }
        EXPECT_EQ(differentPixels(pictures[0], pictures[1]), 0) << fromKey << ".." << toKey;
    }
}

// The canvas starts working out the lines when a replot starts, for the plotting area of the last layout; where
// the replot's layout moves or resizes that area, the lines are worked out again for the new one.
TEST(LineCanvas, DrawsTheLinesWhereTheReplotsLayoutPutsThePlottingArea)
{
    LinesChart together(true), apart(false);
    const std::vector<std::pair<const char*, std::function<void(QCustomPlot&)>>> changes = {
        {"nothing", [](QCustomPlot&) {}},
        {"a label beside the values", [](QCustomPlot& plot) { plot.yAxis->setLabel("Temperature of the first probe"); }},
        {"a smaller chart", [](QCustomPlot& plot) { plot.resize(470, 260); }},
    };
    for (const auto& [name, change] : changes) {
        QImage pictures[2];
        for (int chart : {0, 1}) {
            QCustomPlot& plot = (chart == 0 ? together : apart).chart;
            plot.xAxis->setRange(0, 1000);
            plot.replot();
            change(plot);
            plot.replot();
            pictures[chart] = QImage(plot.size(), QImage::Format_ARGB32_Premultiplied);
            plot.render(&pictures[chart]);
        }
        EXPECT_EQ(differentPixels(pictures[0], pictures[1]), 0) << name;
    }
}

} // namespace
