// Zoom, pan and undo zoom by mouse, the time axes kept in step, and the value axes' scaling and ranges.

#include "TFormGraphView.h"

#include "ChartNotes.h"
#include "DecimatedGraph.h"

#include "kestrum/graphs/GraphRules.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>
#include <QVariantAnimation>
#include <qcustomplot.h>

namespace {

constexpr double LeastRangeShare = 0.0005;
constexpr int LeastLogIntervals = 10;
constexpr int ClickSlackPx = 3;
constexpr int AnimationMs = 250;

} // namespace

void TFormGraphView::ScaleValueAxes()
{
    for (QCPAxis* axis : {Chart1->yAxis, Chart1->yAxis2}) {
        if (!axis->visible())
            continue;
        const graphrules::AxisScale scale = graphrules::ScaleValueAxis(axis->range().lower, axis->range().upper);
        if (!scale.scaled)
            continue;
        auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
        ticker->setTickStep(scale.step);
        ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
        axis->setTicker(ticker);
        axis->setNumberFormat("f");
        axis->setNumberPrecision(scale.decimals);
        axis->setRange(scale.minimum, scale.maximum);
    }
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
    CursorDrawnX = -1;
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

bool TFormGraphView::insidePlot(QCustomPlot* chart, const QPoint& pos) const
{
    if (chart == ChartWindRose)
        return false;
    return chart->axisRectCount() > 0 && chart->axisRect()->rect().contains(pos);
}

bool TFormGraphView::eventFilter(QObject* watched, QEvent* event)
{
    auto* chart = qobject_cast<QCustomPlot*>(watched);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!chart || !mouse || !DatFile || busy())
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        chartMousePress(chart, mouse);
        return true;
    case QEvent::MouseMove:
        chartMouseMove(chart, mouse);
        return true;
    case QEvent::MouseButtonRelease:
        chartMouseRelease(chart, mouse);
        return true;
    case QEvent::MouseButtonDblClick:
        if (GraphNotes->NoteMode == 0 && insidePlot(chart, mouse->pos()))
            undoZoom(chart);
        return true;
    default:
        return QMainWindow::eventFilter(watched, event);
    }
}

void TFormGraphView::chartMousePress(QCustomPlot* chart, QMouseEvent* event)
{
    if (GraphNotes->mousePress(chart, event->pos()))
        return;
    if (!insidePlot(chart, event->pos()))
        return;
    if (CursorOn) {
        GraphCursorMouseDown(chart, event->pos().x());
        return;
    }
    pressChart_ = chart;
    pressPos_ = lastPanPos_ = event->pos();
    if (event->button() == Qt::LeftButton) {
        Zooming = true;
        rubberBand_->setGeometry(QRect(chart->mapTo(this, pressPos_), QSize()));
        rubberBand_->show();
    } else if (event->button() == Qt::RightButton) {
        Panning = true;
    }
}

void TFormGraphView::chartMouseMove(QCustomPlot* chart, QMouseEvent* event)
{
    if (GraphNotes->mouseMove(chart, event->pos()))
        return;
    if (Panning && chart == pressChart_ && (event->buttons() & Qt::RightButton)) {
        chart->setCursor(Qt::PointingHandCursor);
        panChart(chart, event->pos());
    } else if (Zooming && chart == pressChart_) {
        chart->setCursor(Qt::CrossCursor);
        rubberBand_->setGeometry(QRect(chart->mapTo(this, pressPos_), chart->mapTo(this, event->pos())).normalized());
    } else {
        chart->unsetCursor();
    }
}

void TFormGraphView::chartMouseRelease(QCustomPlot* chart, QMouseEvent* event)
{
    if (GraphNotes->mouseRelease(chart, event->pos()))
        return;
    const bool zooming = Zooming && chart == pressChart_;
    const bool panning = Panning && chart == pressChart_;
    Zooming = Panning = false;
    pressChart_ = nullptr;
    rubberBand_->hide();
    chart->unsetCursor();
    if (zooming) {
        const QRect band = QRect(pressPos_, event->pos()).normalized();
        if (band.width() <= ClickSlackPx || band.height() <= ClickSlackPx)
            return;
        if (event->pos().x() < pressPos_.x())
            undoZoom(chart); // a band drawn leftwards
        else
            zoomChartTo(chart, band);
    } else if (panning) {
        if (chart == Chart1)
            Chart1Scroll();
        else
            ChartEventScroll();
        replotCharts();
    } else if (event->button() == Qt::RightButton && !insidePlot(chart, event->pos())) {
        if (auto* menu = chart->findChild<QMenu*>("FileMenu"))
            menu->popup(chart->mapToGlobal(event->pos()));
    }
}

void TFormGraphView::zoomChartTo(QCustomPlot* chart, const QRect& band)
{
    std::vector<std::pair<QCPAxis*, QCPRange>> targets;
    targets.emplace_back(chart->xAxis, QCPRange(chart->xAxis->pixelToCoord(band.left()),
                                                chart->xAxis->pixelToCoord(band.right())));
    if (chart == Chart1) {
        for (QCPAxis* axis : {Chart1->yAxis, Chart1->yAxis2})
            if (axis->visible())
                targets.emplace_back(axis, QCPRange(axis->pixelToCoord(band.bottom()), axis->pixelToCoord(band.top())));
    }
    animateRanges(chart, targets, [this, chart] {
        if (chart == Chart1)
            Chart1Zoom();
        else
            ChartEventZoom();
        replotCharts();
    });
}

void TFormGraphView::panChart(QCustomPlot* chart, const QPoint& pos)
{
    const QPoint delta = pos - lastPanPos_;
    lastPanPos_ = pos;
    const auto shift = [](QCPAxis* axis, int pixels) {
        axis->setRange(axis->pixelToCoord(axis->coordToPixel(axis->range().lower) - pixels),
                       axis->pixelToCoord(axis->coordToPixel(axis->range().upper) - pixels));
    };
    shift(chart->xAxis, delta.x());
    if (chart == Chart1) {
        shift(Chart1->yAxis, delta.y());
        shift(Chart1->yAxis2, delta.y());
    }
    chart->replot(QCustomPlot::rpQueuedReplot);
}

void TFormGraphView::undoZoom(QCustomPlot* chart)
{
    if (chart == Chart1)
        Chart1UndoZoom();
    else
        ChartEventUndoZoom();
    replotCharts();
}

// Moves the axes to their new ranges, in steps when the look asks for an animated zoom, then runs `then`.
void TFormGraphView::animateRanges(QCustomPlot* chart, const std::vector<std::pair<QCPAxis*, QCPRange>>& targets,
                                   const std::function<void()>& then)
{
    if (!Appearance.AnimatedZoom) {
        for (const auto& [axis, range] : targets)
            axis->setRange(range);
        then();
        return;
    }
    std::vector<std::pair<QCPAxis*, QCPRange>> starts;
    for (const auto& [axis, range] : targets)
        starts.emplace_back(axis, axis->range());
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(AnimationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, chart, [chart, starts, targets](const QVariant& value) {
        const double t = value.toDouble();
        for (size_t i = 0; i < targets.size(); ++i) {
            const QCPRange& from = starts[i].second;
            const QCPRange& to = targets[i].second;
            targets[i].first->setRange(from.lower + (to.lower - from.lower) * t, from.upper + (to.upper - from.upper) * t);
        }
        chart->replot(QCustomPlot::rpQueuedReplot);
    });
    connect(animation, &QVariantAnimation::finished, this, then);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
