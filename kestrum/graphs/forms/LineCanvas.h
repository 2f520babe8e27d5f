#pragma once
// Draws the lines of one chart together. At each drawing the lines work out their shapes side by side. Lines of
// many points a pixel column are then upright bars, one a column, which the canvas fills in itself onto a copy
// of the chart as painted so far: in upright strips side by side, each strip into a picture laid out by columns
// (where a bar's pixels lie next to each other), turned into rows at the end. Where any line also has strokes or
// markers in view, the lines are painted in their turn over the whole plotting area, the bars still filled in
// directly. The plotting area of the copy then goes back onto the chart in one step: every pixel comes out as if
// each line had drawn itself, and a chart of many long lines costs the window's thread little more than one
// picture. On anything but a raster picture (a printer, a PDF, SVG) the lines draw themselves in their turn.
//
// The canvas is made on the lines' layer before them, and lines join it with DecimatedGraph::setCanvas; it
// draws them in their order on the layer.

#include <qcustomplot.h>
#include <vector>

class DecimatedGraph;

class LineCanvas : public QCPLayerable {
    Q_OBJECT
public:
    explicit LineCanvas(QCustomPlot* chart);

protected:
    QRect clipRect() const override;
    void applyDefaultAntialiasingHint(QCPPainter*) const override {}
    void draw(QCPPainter* painter) override;

private:
    struct Strip;

    std::vector<DecimatedGraph*> linesInOrder() const;
    static bool paintsPicture(QCPPainter* painter);
    static QImage pixelsSoFar(QCPPainter* painter);
    void paintPicture(QCPPainter* painter, const std::vector<DecimatedGraph*>& lines) const;
    static void paintStripByRows(const Strip& strip, const std::vector<DecimatedGraph*>& lines);
    static void fillStripByColumns(const Strip& strip, const std::vector<DecimatedGraph*>& lines);
};
