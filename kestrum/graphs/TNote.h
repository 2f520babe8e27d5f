#pragma once
// A note pinned on a chart: a line from a point of the plot (the anchor) to where its text stands. Both ends are
// kept in chart values (time on the time axis, value on the note's value axis), so the note follows zooming and
// scrolling.

#include <QString>
#include <vector>

class QCustomPlot;
class QCPAxis;

struct TNote {
    static constexpr int MaxTextLength = 255;

    QCustomPlot* Chart = nullptr; // the chart the note belongs to
    double AnchorX = 0;           // time of the point the line points at
    double AnchorY = 0;           // its value on Axis
    double LabelX = 0;            // time of the label position
    double LabelY = 0;            // its value on Axis
    QString Text;
    QCPAxis* Axis = nullptr; // the chart's left or right value axis
};

using NoteList = std::vector<TNote>;
