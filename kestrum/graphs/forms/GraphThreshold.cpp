/*
 * Draws a threshold record on its chart as a two-point line. MakeLine creates the series and then
 * styles it through UpdateLine, which must be called again after any change to the record.
 * RemoveLine takes the series off the chart.
 */
#include "GraphThreshold.h"

#include <qcustomplot.h>

void GraphThreshold::MakeLine(QCustomPlot* chart, double runStart, double runEnd)
{
    // A chart with no series yet gives a pen width of 1.
    const double penWidth = chart->plottableCount() > 0 ? chart->plottable(0)->pen().widthF() : 1.0;
    Line = new QCPGraph(chart->xAxis, chart->yAxis);
    Line->setData({runStart, runEnd}, {Level, Level}, true);
    Line->setLineStyle(QCPGraph::lsLine);
    Line->setPen(QPen(Colour, penWidth));
    Active = true; // a new threshold is always plotted
    UpdateLine();
}

void GraphThreshold::UpdateLine() const
{
    if (!Line)
        return;
    QCustomPlot* chart = Line->parentPlot();
    Line->setName(Title);
    // Any VertAxis other than 0 selects the right axis.
    Line->setValueAxis(VertAxis == 0 ? chart->yAxis : chart->yAxis2);
    QCPGraphDataContainer& points = *Line->data();
    // Only the values change; the keys keep the run's start and end.
    for (auto point = points.begin(); point != points.end(); ++point)
        point->value = Level;
    QPen pen = Line->pen();
    pen.setColor(Colour);
    Line->setPen(pen);
    Line->setVisible(Active);
}

void GraphThreshold::RemoveLine()
{
    if (Line)
        Line->parentPlot()->removePlottable(Line);
    // Clearing Line makes any later RemoveLine or UpdateLine do nothing.
    Line = nullptr;
}
