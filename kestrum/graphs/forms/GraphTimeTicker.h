#pragma once
// The time axis of a graph: labels placed by the graph's label rule (the first at the axis minimum, the rest
// on whole time steps kept apart on screen, none overlapping the one before it in the axis' label font, none
// sticking out of the chart) and written as the date above the time, or as elapsed hours, minutes and seconds.

#include "kestrum/graphs/GraphRules.h"

#include <QFont>
#include <QHash>
#include <qcustomplot.h>

class GraphTimeTicker : public QCPAxisTicker {
public:
    explicit GraphTimeTicker(QCPAxis* axis);

    void setLabelSteps(int steps) { labelSteps_ = steps; }
    void setElapsedTime(bool elapsed) { elapsed_ = elapsed; }
    void setRule(graphrules::TimeLabelRule rule) { rule_ = rule; }

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;

    // A label's text: "hh:nn:ss" for elapsed time; otherwise the short date and long time, a bare date
    // followed by " 00:00:00".
    QString labelText(double value) const;

private:
    // The label as the axis draws it: the date above the time.
    QString drawnLabel(double value) const;
    // The width of a drawn label, its lines included, in the axis' label font. Widths are kept while the font
    // stays: a running graph lays out its axis at every reading, mostly with the labels of the reading before.
    int drawnWidth(const QString& label);

    QCPAxis* axis_;
    // The plotting area and chart width the ticks were made for.
    QRect plotArea_;
    int chartWidth_ = 0;
    int labelSteps_ = 5;
    bool elapsed_ = false;
    graphrules::TimeLabelRule rule_ = graphrules::TimeLabelRule::DatFile;
    QFont measuredFont_;
    QHash<QString, int> widths_;
};
