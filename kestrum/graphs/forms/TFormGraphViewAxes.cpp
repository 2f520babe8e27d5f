// Zoom, pan and undo zoom by mouse, the time axes kept in step, and the value axes' scaling and ranges.

#include "TFormGraphView.h"

#include "ChartAxes.h"
#include "ChartGestures.h"
#include "ChartNotes.h"
#include "DecimatedGraph.h"

#include <QMenu>
#include <qcustomplot.h>

namespace {

constexpr double LeastRangeShare = 0.0005;
constexpr int LeastLogIntervals = 10;

} // namespace

void TFormGraphView::ScaleValueAxes()
{
    for (QCPAxis* axis : {Chart1->yAxis, Chart1->yAxis2})
        if (axis->visible())
            scaleValueAxis(axis);
}

void TFormGraphView::MatchAxisRanges()
{
    for (auto [axis, index] : {std::pair{Chart1->yAxis, &LeftRangeIndex}, std::pair{Chart1->yAxis2, &RightRangeIndex}}) {
        if (!axis->visible())
            continue;
        if (!FindCustomRange(CustomRanges, axis->range().lower, axis->range().upper, axis->label(), index))
            CustomRanges.push_back(std::make_unique<UserEnteredRangeStruct>(
                UserEnteredRangeStruct{axis->range().lower, axis->range().upper, axis->label()}));
    }
}

void TFormGraphView::Chart1Scroll()
{
    ChartEvent->xAxis->setRange(Chart1->xAxis->range());
    WindowStart = Chart1->xAxis->range().lower;
    WindowEnd = Chart1->xAxis->range().upper;
}

void TFormGraphView::ChartEventScroll()
{
    Chart1->xAxis->setRange(ChartEvent->xAxis->range());
    ChartEvent->yAxis->setRange(EventAxisLower, EventAxisUpper);
    ChartEvent->yAxis2->setRange(EventAxisLower, EventAxisUpper);
    WindowStart = ChartEvent->xAxis->range().lower;
    WindowEnd = ChartEvent->xAxis->range().upper;
}

void TFormGraphView::ChartEventZoom()
{
    Chart1->xAxis->setRange(ChartEvent->xAxis->range());
    ChartEvent->yAxis->setRange(EventAxisLower, EventAxisUpper);
    WindowStart = ChartEvent->xAxis->range().lower;
    WindowEnd = ChartEvent->xAxis->range().upper;
    Zooming = false;
}

void TFormGraphView::Chart1Zoom()
{
    // A value axis zoomed below its least span keeps that span around the zoom's centre.
    for (auto [axis, index] : {std::pair{Chart1->yAxis, LeftRangeIndex}, std::pair{Chart1->yAxis2, RightRangeIndex}}) {
        if (!axis->visible() || index < 0 || index >= int(CustomRanges.size()))
            continue;
        const UserEnteredRangeStruct& range = *CustomRanges[size_t(index)];
        const double least = (range.Max - range.Min) * LeastRangeShare;
        if (least > axis->range().size())
            axis->setRange(axis->range().center() - least / 2, axis->range().center() + least / 2);
    }
    // A time axis zoomed below ten log intervals shows ten around the zoom's centre. Without an interval (a
    // time channel's run may have none) there is nothing to widen to.
    const double interval = DatFile ? DatFile->Runs[size_t(RunIndex)].LogInterval : 0;
    if (interval > 0 && Chart1->xAxis->range().size() / interval < LeastLogIntervals) {
        const double centre = Chart1->xAxis->range().center();
        Chart1->xAxis->setRange(centre - LeastLogIntervals / 2 * interval, centre + LeastLogIntervals / 2 * interval);
    }
    ChartEvent->xAxis->setRange(Chart1->xAxis->range());
    WindowStart = Chart1->xAxis->range().lower;
    WindowEnd = Chart1->xAxis->range().upper;
    Zooming = false;
    ScaleValueAxes();
}

// Both time axes over the whole run (not a calendar period), the window with them.
void TFormGraphView::showWholeRun()
{
    const DATRunStruct& run = DatFile->Runs[size_t(RunIndex)];
    if (Appearance.ElapsedTime)
        setTimeAxes(0, run.End - run.Start);
    else
        setTimeAxes(run.Start, run.End);
    WindowStart = Chart1->xAxis->range().lower;
    WindowEnd = Chart1->xAxis->range().upper;
}

void TFormGraphView::Chart1UndoZoom()
{
    showWholeRun();
    for (auto [axis, index] : {std::pair{Chart1->yAxis, LeftRangeIndex}, std::pair{Chart1->yAxis2, RightRangeIndex}}) {
        if (!axis->visible() || index < 0 || index >= int(CustomRanges.size()))
            continue;
        const UserEnteredRangeStruct& range = *CustomRanges[size_t(index)];
        if (axis->range().lower != range.Min || axis->range().upper != range.Max)
            axis->setRange(range.Min, range.Max);
    }
    Zooming = false;
    ScaleValueAxes();
}

void TFormGraphView::ChartEventUndoZoom()
{
    showWholeRun();
}

// What the mouse gestures mean here: zooms and pans keep the time axes in step; they wait while the window is busy.
void TFormGraphView::makeGestures()
{
    ChartGestures::Handlers handlers;
    handlers.active = [this] { return DatFile && !busy(); };
    // A note being placed takes the mouse first.
    handlers.before = [this](QCustomPlot* chart, QEvent::Type type, const QPoint& pos) {
        if (GraphNotes->takesMouse(chart, type, pos))
            return true;
        // With the graph cursor on, a press in the plotting area moves the cursor instead of zooming.
        if (type == QEvent::MouseButtonPress && CursorOn && ChartGestures::insidePlot(chart, pos)) {
            GraphCursorMouseDown(chart, pos.x());
            return true;
        }
        return false;
    };
    handlers.animated = [this] { return Appearance.AnimatedZoom; };
    handlers.zoomsValueAxes = [this](QCustomPlot* chart) { return chart == Chart1; };
    handlers.pressed = [this](QCustomPlot*, Qt::MouseButton button) {
        Zooming = button == Qt::LeftButton;
        Panning = button == Qt::RightButton;
    };
    handlers.released = [this] { Zooming = Panning = false; };
    handlers.zoomed = [this](QCustomPlot* chart) {
        if (chart == Chart1)
            Chart1Zoom();
        else
            ChartEventZoom();
        replotCharts();
    };
    handlers.scrolled = [this](QCustomPlot* chart) {
        if (chart == Chart1)
            Chart1Scroll();
        else
            ChartEventScroll();
        replotCharts();
    };
    handlers.undone = [this](QCustomPlot* chart) {
        if (chart == Chart1)
            Chart1UndoZoom();
        else
            ChartEventUndoZoom();
        replotCharts();
    };
    handlers.menu = [](QCustomPlot* chart, QPoint at) {
        if (auto* menu = chart->findChild<QMenu*>("FileMenu"))
            menu->popup(at);
    };
    gestures_ = new ChartGestures(this, std::move(handlers));
}
