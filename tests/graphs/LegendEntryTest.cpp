#include "kestrum/graphs/forms/DecimatedGraph.h"
#include "kestrum/graphs/forms/LegendEntry.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A chart that can be drawn as on screen or as for export.
struct Chart : QCustomPlot {
    using QCustomPlot::draw;
};

// A chart whose legend names three lines, in the chart library's own entries or in LegendEntry's.
struct LegendChart {
    Chart chart;
    std::vector<DecimatedGraph*> lines;

    explicit LegendChart(bool ownEntries)
    {
        chart.resize(420, 260);
        chart.setAutoAddPlottableToLegend(!ownEntries);
        chart.legend->setVisible(true);
        for (const auto& [name, colour] : {std::pair{"Input 1 ('C)", Qt::red}, std::pair{"Humidity (%RH)", Qt::blue},
                                           std::pair{"Input 12 (kPa)", Qt::darkGreen}}) {
            auto* line = new DecimatedGraph(chart.xAxis, chart.yAxis);
            line->setName(QString::fromUtf8(name));
            line->setPen(QPen(colour, 2));
            line->data().append(0, 0);
            line->data().append(1, 1);
            if (ownEntries)
                LegendEntry::add(chart.legend, line);
            lines.push_back(line);
        }
    }

    QImage picture()
    {
        chart.replot();
        return chart.toPixmap(420, 260).toImage();
    }

    // The legend's pixels as the chart draws them at the ratio of device pixels, on screen or for export (where
    // every entry draws itself).
    QImage legendPixels(double ratio, bool forExport)
    {
        QImage image((QSizeF(420, 260) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        chart.setViewport(QRect(0, 0, 420, 260));
        QCPPainter painter(&image);
        painter.setMode(QCPPainter::pmNoCaching, forExport);
        chart.draw(&painter);
        painter.end();
        const QRectF legend = chart.legend->outerRect();
        return image.copy(QRectF(legend.topLeft() * ratio, legend.size() * ratio).toAlignedRect());
    }
};

// The entries measure and lay out their text once, and look exactly like the library's own, also after a line is
// renamed and the legend's font changes.
TEST(LegendEntry, LooksLikeTheChartLibrarysOwnEntryAfterRenamesAndFontChanges)
{
    LegendChart own(true), library(false);
    ASSERT_EQ(own.chart.legend->itemCount(), 3);
    EXPECT_EQ(own.picture(), library.picture());
    for (LegendChart* chart : {&own, &library})
        chart->lines[1]->setName(QStringLiteral("Relative humidity, a longer name (%RH)"));
    EXPECT_EQ(own.picture(), library.picture());
    for (LegendChart* chart : {&own, &library}) {
        QFont font = chart->chart.legend->font();
        font.setPointSize(font.pointSize() + 3);
        chart->chart.legend->setFont(font);
    }
    EXPECT_EQ(own.picture(), library.picture());
    LegendEntry::add(own.chart.legend, own.lines[0]);
    EXPECT_EQ(own.chart.legend->itemCount(), 3) << "a line is named once";
}

// On screen an entry copies a picture of itself, which must give the pixels of the entry drawing itself whatever
// changed since the picture was made.
TEST(LegendEntry, OnScreenLooksAsDrawnForExportAfterEveryChange)
{
    LegendChart legend(true);
    QCustomPlot& chart = legend.chart;
    chart.legend->setBrush(QColor(255, 250, 215));
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"as made", [] {}},
        {"a line renamed", [&] { legend.lines[1]->setName(QStringLiteral("Relative humidity (%RH)")); }},
        {"a larger font", [&] { chart.legend->setFont(QFont(chart.legend->font().family(), 13)); }},
        {"another text colour", [&] { chart.legend->setTextColor(QColor(120, 20, 90)); }},
        {"another pen and legend mark",
         [&] {
             legend.lines[0]->setPen(QPen(QColor(0, 140, 160), 3));
             legend.lines[0]->setLegendMark(DecimatedGraph::LegendMark::RightEnd);
         }},
        {"an entry selected", [&] { chart.legend->item(2)->setSelected(true); }},
        {"the legend's box selected",
         [&] {
             chart.legend->setSelectedBrush(QColor(225, 235, 255));
             chart.legend->setSelectedParts(QCPLegend::spLegendBox);
         }},
    };
    for (const auto& [change, make] : changes) {
        make();
        for (const double ratio : {1.0, 2.0, 1.0})
            EXPECT_EQ(legend.legendPixels(ratio, false), legend.legendPixels(ratio, true))
                << change << ", at " << ratio << " device pixels a pixel";
    }
}

} // namespace
