#include "kestrum/graphs/forms/DecimatedGraph.h"
#include "kestrum/graphs/forms/LegendEntry.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// A chart whose legend names three lines, in the chart library's own entries or in LegendEntry's.
struct LegendChart {
    QCustomPlot chart;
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

} // namespace
