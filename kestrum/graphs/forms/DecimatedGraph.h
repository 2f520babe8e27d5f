#pragma once
// A line series of a chart that draws its points through the per-pixel-column decimation: whatever the number
// of points, a redraw costs a few points per pixel column. Points go in at the end, in time order; a gap point
// (NaN value) breaks the line. Drawn as straight lines or as stairs, with optional circle markers.

#include "kestrum/graphs/ColumnDecimator.h"

#include <qcustomplot.h>

#include <optional>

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

    // Works out the next drawing for the chart's current view ahead of it, down to the pixels, so that many lines
    // can do so side by side (it only reads the points and the axes). The drawing uses it while the view, the axes
    // and the look are unchanged.
    void prepareDrawing();

    // The points of the last drawing, in chart coordinates.
    const std::vector<PlotPoint>& lastDrawnPoints() const { return drawn_; }

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    // The steps of a line inside one pixel column, drawn as one bar.
    struct ColumnBar {
        int column = 0;
        double top = 0;
        double bottom = 0;
        bool used = false;
        void take(int inColumn, double y1, double y2);
        QRect rect(int penWidth) const;
    };
    // What a drawing depends on besides the points.
    struct View {
        QCPRange keys;
        QCPRange values;
        QRect area;
        double penWidth = 0;
        bool solidPen = true;
        bool stairs = false;
        bool showPoints = false;
        bool operator==(const View&) const = default;
    };

    View currentView() const;
    void workOut(const View& view);
    void workOutShapes(const View& view);
    void paint(QCPPainter* painter) const;

    ColumnDecimator data_;
    bool stairs_ = false;
    bool showPoints_ = false;
    LegendMark legendMark_ = LegendMark::Plain;
    std::vector<PlotPoint> drawn_;
    std::optional<View> prepared_; // the view the shapes were worked out for ahead of the drawing
    // The shapes of the drawing in pixels, kept from one drawing to the next so that a redraw allocates nothing.
    QVector<QLineF> segments_;
    QVector<QRect> bars_;
    QVector<QPointF> markers_;
};
