/*
 * Filters the mouse events of each chart passed to watch and turns them into zoom, pan, undo and
 * menu gestures, leaving what each one means to the Handlers callbacks. A press inside the
 * plotting area records the chart and position, and moves then stretch the rubber band or pan the
 * axes. The release ends the gesture and calls the matching handler. The before handler sees each
 * mouse event first and can take it, so another owner can claim the mouse.
 */
#include "ChartGestures.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <QVariantAnimation>
#include <qcustomplot.h>

namespace {

// A band with either side this many pixels or fewer counts as a click and zooms nothing.
constexpr int ClickSlackPx = 3;
constexpr int AnimationMs = 250;

} // namespace

ChartGestures::ChartGestures(QWidget* window, Handlers handlers)
    : QObject(window)
    , window_(window)
    , handlers_(std::move(handlers))
    , rubberBand_(new QRubberBand(QRubberBand::Rectangle, window))
{
}

void ChartGestures::watch(QCustomPlot* chart)
{
    chart->installEventFilter(this);
}

bool ChartGestures::insidePlot(QCustomPlot* chart, const QPoint& pos)
{
    return chart->axisRectCount() > 0 && chart->axisRect()->rect().contains(pos);
}

bool ChartGestures::eventFilter(QObject* watched, QEvent* event)
{
    auto* chart = qobject_cast<QCustomPlot*>(watched);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!chart || !mouse || !handlers_.active())
        return QObject::eventFilter(watched, event);
    const bool mouseEvent = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
                            || event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick;
    if (mouseEvent && handlers_.before && handlers_.before(chart, event->type(), mouse->pos()))
        return true;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        press(chart, mouse);
        // Each mouse event is consumed here, so QCustomPlot's own mouse handling never sees it.
        return true;
    case QEvent::MouseMove:
        move(chart, mouse);
        return true;
    case QEvent::MouseButtonRelease:
        release(chart, mouse);
        return true;
    case QEvent::MouseButtonDblClick:
        if (insidePlot(chart, mouse->pos()))
            handlers_.undone(chart);
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

void ChartGestures::press(QCustomPlot* chart, QMouseEvent* event)
{
    // A press outside the plotting area leaves all gesture state as it was and calls no handler.
    if (!insidePlot(chart, event->pos()))
        return;
    pressChart_ = chart;
    pressPos_ = lastPanPos_ = event->pos();
    if (event->button() == Qt::LeftButton) {
        zooming_ = true;
        rubberBand_->setGeometry(QRect(chart->mapTo(window_, pressPos_), QSize()));
        rubberBand_->show();
    } else if (event->button() == Qt::RightButton) {
        panning_ = true;
    }
    // Called for any button pressed inside the plot, although only the left and right buttons
    // start a gesture.
    handlers_.pressed(chart, event->button());
}

void ChartGestures::move(QCustomPlot* chart, QMouseEvent* event)
{
    // Panning needs the right button still held. A move on a chart other than the pressed one only
    // resets the cursor.
    if (panning_ && chart == pressChart_ && (event->buttons() & Qt::RightButton)) {
        chart->setCursor(Qt::PointingHandCursor);
        pan(chart, event->pos());
    } else if (zooming_ && chart == pressChart_) {
        chart->setCursor(Qt::CrossCursor);
        rubberBand_->setGeometry(QRect(chart->mapTo(window_, pressPos_), chart->mapTo(window_, event->pos())).normalized());
    } else {
        chart->unsetCursor();
    }
}

void ChartGestures::release(QCustomPlot* chart, QMouseEvent* event)
{
    // Read before the state is cleared just below; released runs on every release, whatever
    // happened.
    const bool zooming = zooming_ && chart == pressChart_;
    const bool panning = panning_ && chart == pressChart_;
    zooming_ = panning_ = false;
    pressChart_ = nullptr;
    rubberBand_->hide();
    chart->unsetCursor();
    handlers_.released();
    if (zooming) {
        const QRect band = QRect(pressPos_, event->pos()).normalized();
        // Example: a press at (100, 50) and a release at (102, 200) give a width of 2, which is
        // within the slack, so nothing zooms.
        if (band.width() <= ClickSlackPx || band.height() <= ClickSlackPx)
            return;
        if (event->pos().x() < pressPos_.x())
            handlers_.undone(chart); // a band drawn leftwards
        else
            zoomTo(chart, band);
    } else if (panning) {
        handlers_.scrolled(chart);
    } else if (event->button() == Qt::RightButton && !insidePlot(chart, event->pos())) {
        handlers_.menu(chart, chart->mapToGlobal(event->pos()));
    }
}

void ChartGestures::zoomTo(QCustomPlot* chart, const QRect& band)
{
    std::vector<std::pair<QCPAxis*, QCPRange>> targets;
    targets.emplace_back(chart->xAxis, QCPRange(chart->xAxis->pixelToCoord(band.left()),
                                                chart->xAxis->pixelToCoord(band.right())));
    if (handlers_.zoomsValueAxes(chart)) {
        for (QCPAxis* axis : {chart->yAxis, chart->yAxis2})
            if (axis->visible())
                targets.emplace_back(axis, QCPRange(axis->pixelToCoord(band.bottom()), axis->pixelToCoord(band.top())));
    }
    animateRanges(chart, targets, [this, chart] { handlers_.zoomed(chart); });
}

void ChartGestures::pan(QCustomPlot* chart, const QPoint& pos)
{
    const QPoint delta = pos - lastPanPos_;
    lastPanPos_ = pos;
    const auto shift = [](QCPAxis* axis, int pixels) {
        // Both bounds move by the same pixel count, so the range keeps its width on screen on any
        // axis scale and the plot follows the drag.
        axis->setRange(axis->pixelToCoord(axis->coordToPixel(axis->range().lower) - pixels),
                       axis->pixelToCoord(axis->coordToPixel(axis->range().upper) - pixels));
    };
    shift(chart->xAxis, delta.x());
    if (handlers_.zoomsValueAxes(chart)) {
        shift(chart->yAxis, delta.y());
        // yAxis2 is shifted even when it is hidden, unlike in zoomTo.
        shift(chart->yAxis2, delta.y());
    }
    // Queued replots merge the many moves of one drag into fewer redraws.
    chart->replot(QCustomPlot::rpQueuedReplot);
}

// Moves the axes to their new ranges, in steps when the look asks for an animated zoom, then runs `then`.
void ChartGestures::animateRanges(QCustomPlot* chart, const std::vector<std::pair<QCPAxis*, QCPRange>>& targets,
                                  const std::function<void()>& then)
{
    if (!handlers_.animated()) {
        for (const auto& [axis, range] : targets)
            axis->setRange(range);
        // Without animation, then runs synchronously, before animateRanges returns.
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
    // Each step sets every axis linearly between its start and target range as t goes from 0 to 1.
    // Using the chart as context ends the connection if the chart is deleted.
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
    // The animation deletes itself once it stops.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
