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
    // On screen the line stands at the window's column. A drawing at another size (a printed page) lays the
    // chart out anew, where that column shows another time: there the line stands at the time the column
    // showed on screen, and not at all when the screen showed none.
    std::optional<double> columnToDraw()
    {
        const QCustomPlot* chart = parentPlot();
        const bool onScreen = chart->viewport() == chart->rect();
        if (onScreen)
            timeShown_.reset();
        if (!window_ || !window_->CursorOn || window_->CursorX < 0 || chart->axisRectCount() == 0)
            return std::nullopt;
        const QRect plot = chart->axisRect()->rect();
        const auto insidePlot = [&plot](double column) {
            return column >= plot.left() && column <= plot.left() + plot.width();
        };
        if (onScreen) {
            if (!insidePlot(window_->CursorX))
                return std::nullopt;
            timeShown_ = chart->xAxis->pixelToCoord(window_->CursorX);
            return window_->CursorX;
        }
        if (!timeShown_)
            return std::nullopt;
        const double column = chart->xAxis->coordToPixel(*timeShown_);
        return insidePlot(column) ? std::optional(column) : std::nullopt;
    }

    QPointer<TFormGraphView> window_;
    std::optional<double> timeShown_; // the time at the line on screen, as last drawn there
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
    CursorX = -1;
    const DecimatedGraph* series = firstSeriesWithPoints(chart);
    if (!series)
        return;
    const double x = snapToReading(series->data().points(), std::max(0.0, chart->xAxis->pixelToCoord(pixelX)));
    CursorX = int(std::lround(chart->xAxis->coordToPixel(x)));
    CursorDrawnX = CursorX;
    repaintCursor();
    if (ReadingsWindow)
        ReadingsWindow->ShowRowAtTime(x);
}

void TFormGraphView::MoveCursorToTime(double time)
{
    CursorX = int(std::lround(Chart1->xAxis->coordToPixel(time)));
    CursorDrawnX = CursorX;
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
    CursorDrawnX = -1;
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
    CursorDrawnX = -1;
    repaintCursor();
}
