#pragma once
// A legend entry that measures and lays out its text once while the text and font stay the same, and on screen
// keeps a picture of itself that it copies while nothing the picture shows has changed. The legend asks every
// entry for its size and draws it at each replot, and a chart of a hundred lines that replots ten times a second
// would lay out and draw a hundred texts each time.

#include "kestrum/graphs/forms/DecimatedGraph.h"

#include <QImage>
#include <QStaticText>
#include <optional>
#include <qcustomplot.h>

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
    // Everything the entry's picture shows or is placed by: the entry's looks, where the painter puts it, in
    // device pixels, and the legend's colour under it.
    struct Look {
        QString text;
        QFont font;
        QColor textColour;
        QPen iconBorderPen;
        QSize iconSize;
        int iconTextPadding = 0;
        QPen linePen;
        DecimatedGraph::LegendMark legendMark = DecimatedGraph::LegendMark::Plain;
        QRect rect;
        QTransform transform;
        double pixelRatio = 1;
        int renderHints = 0;
        int painterModes = 0;
        QRect pixels;
        QColor background;
        bool operator==(const Look&) const = default;
    };

    // The text's bounding box as the font draws it, and the text laid out, for the current text and font.
    const QRect& textRect() const;
    const QStaticText& laidOutText() const;

    void drawItself(QCPPainter* painter);
    // The look of the entry as the painter would draw it, where a copy of a kept picture gives the same pixels: in
    // memory and not for print or export, on the legend's plain opaque colour, with the painter only moving the
    // drawing. Elsewhere the entry draws itself.
    std::optional<Look> pictureLook(const QCPPainter* painter) const;
    void drawPicture(QCPPainter* painter, const Look& look);

    DecimatedGraph* line_;
    mutable QString measuredText_;
    mutable QFont measuredFont_;
    mutable int measuredIconHeight_ = -1;
    mutable QRect textRect_;
    mutable QStaticText laidOut_;
    QImage picture_;
    std::optional<Look> pictured_;
};
