/*
 * Draws a stored GraphAppearance on a chart and moves its legend into the chart's layout grid
 * beside the axis rect.
 */
#include "ChartLook.h"

#include "GraphChart.h"
#include "StoredColour.h"

#include <qcustomplot.h>

namespace {

constexpr int LegendColourWidth = 50;

} // namespace

void applyChartLook(QCustomPlot* chart, const GraphAppearance& look)
{
    chart->setBackground(colourOfStored(look.PanelColour));
    if (auto* graphChart = qobject_cast<GraphChart*>(chart))
        graphChart->setLook3D(look);
    if (chart->legend)
        chart->legend->setBrush(colourOfStored(look.LegendColour));
    // A chart without an axis rect gets only the panel and legend colours.
    if (chart->axisRectCount() == 0)
        return;
    if (look.GradientVisible) {
        QLinearGradient gradient(0, 0, 0, 1);
        // ObjectMode makes 0..1 span the axis rect whatever its size, so the gradient runs from
        // top to bottom.
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, colourOfStored(look.GradientStartColour));
        gradient.setColorAt(1, colourOfStored(look.GradientEndColour));
        chart->axisRect()->setBackground(QBrush(gradient));
    } else {
        chart->axisRect()->setBackground(colourOfStored(look.BackColour));
    }
}

// The legend beside the plotting area, on the side the look asks for, taking its own room.
void placeChartLegend(QCustomPlot* chart, bool shown, int alignment)
{
    QCPLayoutGrid* grid = chart->plotLayout();
    QCPLegend* legend = chart->legend;
    legend->setIconSize(LegendColourWidth, 10);
    if (legend->layout())
        legend->layout()->take(legend);
    // Taking the legend out leaves an empty cell. simplify drops such rows and columns, so
    // repeated calls do not pile up grid space.
    grid->simplify();
    legend->setVisible(shown);
    if (!shown)
        return;
    // The axis rect is in the last row (a title row may lie above it).
    const int row = grid->rowCount() - 1;
    switch (alignment) {
    case LegendAlignment::Right:
        grid->addElement(row, 1, legend);
        // The tiny stretch factor keeps the legend's cell near its minimum size and leaves the
        // room to the axis rect.
        grid->setColumnStretchFactor(1, 0.001);
        break;
    case LegendAlignment::Top:
        // Inserting a row at the axis rect's row pushes the axis rect down one, so the legend sits
        // above it.
        grid->insertRow(row);
        grid->addElement(row, 0, legend);
        grid->setRowStretchFactor(row, 0.001);
        break;
    case LegendAlignment::Bottom:
        grid->addElement(row + 1, 0, legend);
        grid->setRowStretchFactor(row + 1, 0.001);
        break;
    default:
        // Any other alignment puts the legend on the left: the new column 0 shifts the axis rect
        // to column 1.
        grid->insertColumn(0);
        grid->addElement(row, 0, legend);
        grid->setColumnStretchFactor(0, 0.001);
        break;
    }
}

