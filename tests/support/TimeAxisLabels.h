#pragma once
// The labels a chart's time axis drew in its last replot, measured with the axis' own label font: which of
// them overlap the one before or stick out of the chart.

#include <QCoreApplication>
#include <QFontMetrics>
#include <QStringList>
#include <gtest/gtest.h>
#include <qcustomplot.h>
#include <utility>
#include <vector>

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

// The window at widths from 400 to 1600 pixels, first as its resize alone draws it, then with the charts' time
// axes zoomed onto each span (days from the axes' minimum): each shown chart draws at least two time labels,
// every one whole and clear of the one before it.
inline void expectWholeTimeLabels(QWidget& window, const std::vector<QCustomPlot*>& charts,
                                  const std::vector<std::pair<double, double>>& zooms)
{
    const auto expectWhole = [&](const QString& where) {
        for (QCustomPlot* chart : charts) {
            if (!chart->isVisible())
                continue;
            const DrawnLabels drawn = checkDrawnTimeLabels(*chart->xAxis);
            const std::string name = where.toStdString() + " " + chart->objectName().toStdString();
            EXPECT_GE(drawn.count, 2) << name;
            EXPECT_TRUE(drawn.faults.isEmpty()) << name << ": " << drawn.faults.join(", ").toStdString();
        }
    };
    const QCPRange unzoomed = charts.front()->xAxis->range();
    for (int width : {400, 715, 911, 1280, 1600}) {
        window.resize(width, window.height());
        QCoreApplication::processEvents();
        expectWhole(QString("unzoomed at %1 px").arg(width));
        for (const auto& [from, to] : zooms) {
            for (QCustomPlot* chart : charts) {
                chart->xAxis->setRange(unzoomed.lower + from, unzoomed.lower + to);
                chart->replot();
            }
            expectWhole(QString("%1 px, %2 s to %3 s").arg(width).arg(from * 86400).arg(to * 86400));
        }
        for (QCustomPlot* chart : charts)
            chart->xAxis->setRange(unzoomed);
    }
}

} // namespace testing_env
