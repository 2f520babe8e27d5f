#pragma once
// The mouse on the graph windows' charts: a left drag draws a rubber band and zooms to it (drawn leftwards it
// undoes the zoom), a right drag pans, a double click undoes the zoom, and a right click beside the plotting
// area asks for the chart's menu. The window says what each gesture means for it through the handlers.

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <functional>
#include <utility>
#include <vector>

class QCPAxis;
class QCPRange;
class QCustomPlot;
class QMouseEvent;
class QRubberBand;
class QWidget;

class ChartGestures : public QObject {
public:
    struct Handlers {
        std::function<bool()> active; // the charts take gestures now
        // Sees each mouse event first; true when it took the event, which then starts no gesture.
        std::function<bool(QCustomPlot*, QEvent::Type, const QPoint&)> before;
        std::function<bool()> animated;            // zooms move the axes in steps
        std::function<bool(QCustomPlot*)> zoomsValueAxes;
        std::function<void(QCustomPlot*, Qt::MouseButton)> pressed; // a zoom (left) or pan (right) begins
        std::function<void()> released;
        std::function<void(QCustomPlot*)> zoomed;  // after the axes took the band
        std::function<void(QCustomPlot*)> scrolled;
        std::function<void(QCustomPlot*)> undone;
        std::function<void(QCustomPlot*, QPoint)> menu; // global position
    };

    ChartGestures(QWidget* window, Handlers handlers);
    void watch(QCustomPlot* chart);

    static bool insidePlot(QCustomPlot* chart, const QPoint& pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void press(QCustomPlot* chart, QMouseEvent* event);
    void move(QCustomPlot* chart, QMouseEvent* event);
    void release(QCustomPlot* chart, QMouseEvent* event);
    void zoomTo(QCustomPlot* chart, const QRect& band);
    void pan(QCustomPlot* chart, const QPoint& pos);
    void animateRanges(QCustomPlot* chart, const std::vector<std::pair<QCPAxis*, QCPRange>>& targets,
                       const std::function<void()>& then);

    QWidget* window_;
    Handlers handlers_;
    QRubberBand* rubberBand_;
    QCustomPlot* pressChart_ = nullptr;
    QPoint pressPos_;
    QPoint lastPanPos_;
    bool zooming_ = false;
    bool panning_ = false;
};
