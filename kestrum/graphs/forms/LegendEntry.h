#pragma once
// A legend entry that measures and lays out its text once while the text and font stay the same. The legend asks
// every entry for its size and draws it at each replot, and a chart of a hundred lines that replots ten times a
// second would lay out a hundred texts twice over each time.

#include <QStaticText>
#include <qcustomplot.h>

class DecimatedGraph;

class LegendEntry : public QCPPlottableLegendItem {
    Q_OBJECT
public:
    LegendEntry(QCPLegend* legend, DecimatedGraph* line);

    // Adds the line to the legend in an entry of this kind, unless it is there already.
    static void add(QCPLegend* legend, DecimatedGraph* line);

protected:
    void draw(QCPPainter* painter) override;
    QSize minimumOuterSizeHint() const override;

private:
    // The text's bounding box as the font draws it, and the text laid out, for the current text and font.
    const QRect& textRect() const;
    const QStaticText& laidOutText() const;

    DecimatedGraph* line_;
    mutable QString measuredText_;
    mutable QFont measuredFont_;
    mutable int measuredIconHeight_ = -1;
    mutable QRect textRect_;
    mutable QStaticText laidOut_;
};
