#pragma once
// A line series of a chart that draws its points through the per-pixel-column decimation: whatever the number
// of points, a redraw costs a few points per pixel column. Points go in at the end, in time order; a gap point
// (NaN value) breaks the line. Drawn as straight lines or as stairs, with optional circle markers.

#include "kestrum/graphs/ColumnDecimator.h"

#include <qcustomplot.h>

#include <limits>
#include <span>

class LineCanvas;

class DecimatedGraph : public QCPAbstractPlottable {
    Q_OBJECT
public:
    // The legend mark's circle sits at the end of the line that names the series' value axis.
    enum class LegendMark { Plain, LeftEnd, RightEnd };

    DecimatedGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);

    ColumnDecimator& data() { return data_; }
    const ColumnDecimator& data() const { return data_; }
    void setData(ColumnDecimator data) { data_ = std::move(data); }

    void setStairs(bool stairs) { stairs_ = stairs; }
    void setShowPoints(bool show) { showPoints_ = show; }
    void setLegendMark(LegendMark mark) { legendMark_ = mark; }

    // The canvas draws this line together with its chart's other lines; the line then draws nothing itself.
    void setCanvas(const LineCanvas* canvas) { canvas_ = canvas; }
    const LineCanvas* canvas() const { return canvas_; }

    // An axis as far as it places values on pixels.
    struct AxisScale {
        const QCPAxis* axis = nullptr; // asked for the pixels of a scale other than linear
        bool linear = true;
        bool horizontal = true;
        bool reversed = false;
        QCPRange range;
        QRect rect;
        bool operator==(const AxisScale& other) const;
    };
    // What a drawing depends on besides the points.
    struct View {
        AxisScale keys;
        AxisScale values;
        double penWidth = 0;
        bool solidPen = true;
        bool stairs = false;
        bool showPoints = false;
        bool operator==(const View& other) const = default;
        // Whether a drawing for this view can be worked out while the axes may be in use elsewhere.
        bool linear() const { return keys.linear && values.linear; }
    };
    View currentView() const;

    // Works out the drawing for the view, down to the pixels. Lines may do so side by side, and while the chart
    // lays itself out where the view's scales are linear: it changes nothing but the line's own drawing.
    void workOutDrawing(const View& view);
    void workOutDrawing() { workOutDrawing(currentView()); }
    // Paints the drawing worked out last, as far as it reaches into the pixel columns left..right - 1 of the chart.
    void paint(QCPPainter* painter, int left = std::numeric_limits<int>::min(),
               int right = std::numeric_limits<int>::max()) const;
    // The bars of the drawing (rectangles of pixels the pen's colour fills without antialiasing) that reach into
    // the columns left..right - 1, and whether any stroke or marker does.
    std::span<const QRect> bars(int left, int right) const;
    bool strokesOrMarkersReach(int left, int right) const;

    // The points of the last drawing, in chart coordinates.
    const std::vector<PlotPoint>& lastDrawnPoints() const { return drawn_; }

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    friend class LegendEntry;
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    // The steps of a line inside one pixel column, drawn as one bar.
    struct ColumnBar {
        int column = 0;
        double top = 0;
        double bottom = 0;
        bool used = false;
        void take(int inColumn, double y1, double y2)
        {
            const double upper = y1 < y2 ? y1 : y2, lower = y1 < y2 ? y2 : y1;
            if (!used) {
                column = inColumn;
                top = upper;
                bottom = lower;
                used = true;
                return;
            }
            top = upper < top ? upper : top;
            bottom = lower > bottom ? lower : bottom;
        }
        QRect rect(int penWidth) const;
    };
    // The shapes that reach into the columns left..right - 1.
    template <class Shape, class Reach>
    std::span<const Shape> reaching(const QVector<Shape>& shapes, int left, int right, Reach reach) const;
    std::span<const QLineF> segmentsReaching(int left, int right) const;
    std::span<const QPointF> markersReaching(int left, int right) const;
    void paintStrokes(QCPPainter* painter, int left, int right) const;
    void paintBars(QCPPainter* painter, int left, int right) const;
    void paintMarkers(QCPPainter* painter, int left, int right) const;

    void workOutShapes(const View& view);

    ColumnDecimator data_;
    bool stairs_ = false;
    bool showPoints_ = false;
    LegendMark legendMark_ = LegendMark::Plain;
    const LineCanvas* canvas_ = nullptr;
    std::vector<PlotPoint> drawn_;
    // The shapes of the drawing in pixels, kept from one drawing to the next so that a redraw allocates nothing.
    QVector<QLineF> segments_;
    QVector<QRect> bars_;
    QVector<QPointF> markers_;
    bool leftToRight_ = true; // the shapes lie in order from left to right
};
