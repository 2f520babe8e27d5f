#pragma once
// Draws the lines of one chart together. At each drawing the lines work out their shapes side by side. Lines of
// many points a pixel column are then upright bars, one a column; while the lines in view are bars alone, in
// opaque colours, the canvas fills them in itself: into one picture of the plotting area, in upright strips side
// by side, from the topmost line down so that each pixel is written once; the picture then goes onto the chart
// in one step. Every pixel comes out as if each line had drawn itself, and a chart of many long lines costs the
// window's thread little more than one picture.
// Otherwise (lines of fewer points, markers, translucent colours, printing) the lines draw themselves in turn.
//
// The work starts when the chart starts a replot, on the pool's threads, for the axes as they stand and the
// plotting area of the last layout; the chart meanwhile lays itself out and draws what lies under the lines.
// When the canvas' turn comes and the lines, their views and the area are still those, the canvas joins the work
// and draws its outcome; otherwise it works the drawing out again.
//
// The canvas is made on the lines' layer before them, and lines join it with DecimatedGraph::setCanvas; it
// draws them in their order on the layer.

#include "DecimatedGraph.h"

#include <QImage>
#include <qcustomplot.h>
#include <memory>
#include <vector>

class LineCanvas : public QCPLayerable {
    Q_OBJECT
public:
    explicit LineCanvas(QCustomPlot* chart);
    ~LineCanvas() override;

protected:
    QRect clipRect() const override;
    void applyDefaultAntialiasingHint(QCPPainter*) const override {}
    void draw(QCPPainter* painter) override;

private:
    struct Strip;
    struct Scene;
    class Drawing;

    std::vector<DecimatedGraph*> linesInOrder() const;
    Scene currentScene(const QRect& area, int ratio, bool onPixels) const;
    std::shared_ptr<Drawing> start(Scene scene);
    void startAhead();
    void finishAhead();
    static bool paintsOnPixels(QCPPainter* painter, const QRect& area);
    static void fillStrip(const Strip& strip, const std::vector<DecimatedGraph*>& lines, const std::vector<quint32>& colours);

    QImage picture_; // kept from one drawing to the next
    std::shared_ptr<Drawing> drawing_; // worked out ahead, for the replot under way
};
