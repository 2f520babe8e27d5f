#pragma once
// A threshold of a graph window: a named level drawn across the whole run on the main chart's left or right
// value axis, in a colour of its own. The record keeps what the user set; its line is a two-point series from
// the run's start to its end.

#include <QColor>
#include <QString>
#include <array>

class QCPGraph;
class QCustomPlot;

struct GraphThreshold {
    static constexpr int MaxTitleLength = 20;

    QString Title;
    double Level = 0;
    int VertAxis = 0; // 0 the left axis, 1 the right
    QColor Colour = Qt::black;
    bool Active = true; // plotted
    QCPGraph* Line = nullptr;

    // Makes the line on the chart from runStart to runEnd, with the pen width of the chart's first series.
    void MakeLine(QCustomPlot* chart, double runStart, double runEnd);
    // The line takes the record's title, level, axis, colour and Active again.
    void UpdateLine() const;
    void RemoveLine();
};

constexpr int MaxThresholds = 125;
using ThresholdArray = std::array<GraphThreshold, MaxThresholds>;
