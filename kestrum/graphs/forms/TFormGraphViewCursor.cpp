// The graph cursor of the graph window: a one-pixel line at a reading's time on the main and the event chart,
// kept in step with the cursor readings table.

#include "TFormGraphView.h"

#include "ChartLook.h"
#include "ChartNotes.h"
#include "DecimatedGraph.h"
#include "StoredColour.h"
#include "TFormShowReadings.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <optional>
#include <qcustomplot.h>

namespace {

constexpr const char* CursorLayerName = "cursor";

// The time of the point at or before x; the first point's for an x before them all.
double snapToReading(const std::deque<PlotPoint>& points, double x)
{
    const auto after = std::upper_bound(points.begin(), points.end(), x,
                                        [](double value, const PlotPoint& point) { return value < point.x; });
    return after == points.begin() ? points.front().x : std::prev(after)->x;
}

// Draws the cursor on its own buffered layer, so moving it repaints nothing else of the chart.
class CursorLine : public QCPLayerable {
public:
    CursorLine(QCustomPlot* chart, TFormGraphView* window)
        : QCPLayerable(chart, CursorLayerName)
        , window_(window)
    {
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    void draw(QCPPainter* painter) override
    {
        const std::optional<double> column = columnToDraw();
        if (!column)
            return;
        const QRect plot = parentPlot()->axisRect()->rect();
        // The inverse of the chart's back colour, as the line drawn by inverting it would look.
        const QColor back = colourOfStored(window_->Appearance.PanelColour);
        painter->setPen(QPen(QColor(255 - back.red(), 255 - back.green(), 255 - back.blue()), 1));
        painter->drawLine(QLineF(*column, plot.top(), *column, plot.top() + plot.height()));
    }

private:
    // The column of the cursor's time on the chart as it is laid out now, on screen or on a page; none when the
    // time lies outside the plot.
    std::optional<double> columnToDraw() const
    {
        const QCustomPlot* chart = parentPlot();
        if (!window_ || !window_->CursorOn || !window_->CursorTime || chart->axisRectCount() == 0)
            return std::nullopt;
        const QRect plot = chart->axisRect()->rect();
        const double column = std::round(chart->xAxis->coordToPixel(*window_->CursorTime));
        if (column < plot.left() || column > plot.left() + plot.width())
            return std::nullopt;
        return column;
    }

    QPointer<TFormGraphView> window_;
};

void addCursorLayer(QCustomPlot* chart, TFormGraphView* window)
{
    chart->addLayer(CursorLayerName, chart->layer("overlay"), QCustomPlot::limBelow);
    chart->layer(CursorLayerName)->setMode(QCPLayer::lmBuffered);
    new CursorLine(chart, window);
}

} // namespace

QCustomPlot* TFormGraphView::cursorChart() const
{
    if (MainChartUsed)
        return Chart1;
    if (EventChartUsed)
        return ChartEvent;
    return nullptr;
}

void TFormGraphView::CursorButtonClick(bool down)
{
    if (!down) {
        freeReadingsWindow();
        return;
    }
    QCustomPlot* chart = cursorChart();
    if (!chart) {
        SpeedButtonCursor->setChecked(false);
        CursorOn = false;
        return;
    }
    CursorOn = true;
    switchTo2D();
    for (QCustomPlot* each : {Chart1, ChartEvent})
        if (!each->layer(CursorLayerName))
            addCursorLayer(each, this);
    ReadingsWindow = new TFormShowReadings(this);
    connect(ReadingsWindow, &TFormShowReadings::rowChosen, this, &TFormGraphView::MoveCursorToTime);
    connect(ReadingsWindow, &TFormShowReadings::closedByUser, this, &TFormGraphView::CursorHasClosed);
    fillReadings();
    QCoreApplication::processEvents();
    GraphCursorMouseDown(chart, chart->mapFromGlobal(QCursor::pos()).x());
}

// The cursor is one pixel column on both charts, which in 3D would stand at different times on their back walls.
void TFormGraphView::switchTo2D()
{
    if (!Appearance.View3D)
        return;
    Appearance.View3D = false;
    for (QCustomPlot* each : {Chart1, ChartEvent})
        applyChartLook(each, Appearance);
    replotCharts();
}

void TFormGraphView::fillReadings()
{
    if (!ReadingsWindow || !DatFile)
        return;
    std::vector<QColor> colours;
    for (const ChanGraphSettings& entry : ChanSettings)
        colours.push_back(colourOfStored(entry.Colour));
    ReadingsWindow->Fill(*DatFile, RunIndex, ChanSettings, colours, Appearance.ElapsedTime);
}

const DecimatedGraph* TFormGraphView::firstSeriesWithPoints(QCustomPlot* chart) const
{
    const std::vector<DecimatedGraph*>& series = chart == Chart1 ? ChannelSeries : EventSeries;
    for (const DecimatedGraph* each : series)
        if (each && each->visible() && !each->data().empty())
            return each;
    return nullptr;
}

void TFormGraphView::GraphCursorMouseDown(QCustomPlot* chart, int pixelX)
{
    if (!CursorOn)
        return;
    CursorTime.reset();
    const DecimatedGraph* series = firstSeriesWithPoints(chart);
    if (!series)
        return;
    const double x = snapToReading(series->data().points(), std::max(0.0, chart->xAxis->pixelToCoord(pixelX)));
    CursorTime = x;
    repaintCursor();
    if (ReadingsWindow)
        ReadingsWindow->ShowRowAtTime(x);
}

void TFormGraphView::MoveCursorToTime(double time)
{
    CursorTime = time;
    repaintCursor();
}

void TFormGraphView::repaintCursor()
{
    for (QCustomPlot* chart : {Chart1, ChartEvent})
        if (QCPLayer* layer = chart->layer(CursorLayerName); layer && chart->isVisible())
            layer->replot();
}

void TFormGraphView::CursorHasClosed()
{
    if (ReadingsWindow)
        ReadingsWindow->deleteLater();
    ReadingsWindow = nullptr;
    CursorOn = false;
    SpeedButtonCursor->setChecked(false);
    repaintCursor();
}

void TFormGraphView::freeReadingsWindow()
{
    if (ReadingsWindow) {
        ReadingsWindow->SavePositions();
        delete ReadingsWindow;
        ReadingsWindow = nullptr;
    }
    CursorOn = false;
    SpeedButtonCursor->setChecked(false);
    repaintCursor();
}
