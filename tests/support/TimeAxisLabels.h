#pragma once
// The labels a chart's time axis drew in its last replot, measured with the axis' own label font: which of
// them overlap the one before or stick out of the chart.

#include <QFontMetrics>
#include <QStringList>
#include <qcustomplot.h>

namespace testing_env {

struct DrawnLabels {
    int count = 0;
    QStringList faults; // "a | b overlap" or "a cut at the chart's edge"
};

inline DrawnLabels checkDrawnTimeLabels(const QCPAxis& axis)
{
    const QFontMetrics metrics(axis.tickLabelFont());
    const int chartWidth = axis.parentPlot()->width();
    DrawnLabels drawn;
    double previousRight = -1e9;
    QString previous;
    const QVector<double> ticks = axis.tickVector();
    const QVector<QString> labels = axis.tickVectorLabels();
    for (int i = 0; i < ticks.size() && i < labels.size(); ++i) {
        if (!axis.range().contains(ticks[i]))
            continue;
        const double centre = axis.coordToPixel(ticks[i]);
        const double half = metrics.boundingRect(QRect(), Qt::TextDontClip | Qt::AlignHCenter, labels[i]).width() / 2.0;
        const QString text = QString(labels[i]).replace('\n', ' ');
        if (centre - half < previousRight)
            drawn.faults << previous + " | " + text + " overlap";
        if (centre - half < 0 || centre + half > chartWidth)
            drawn.faults << text + " cut at the chart's edge";
        previousRight = centre + half;
        previous = text;
        ++drawn.count;
    }
    return drawn;
}

} // namespace testing_env
