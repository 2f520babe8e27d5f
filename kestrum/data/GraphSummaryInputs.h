#pragma once
// What a summary window reads of the graph window that owns it. Both are read anew at each computation, so
// thresholds added or recoloured channels since the last summary count.

#include <QColor>
#include <QString>

// The graph window's threshold lines, in list order: each has a name (the series' title) and a level (the
// value of its first point).
class SummaryThresholds {
public:
    virtual ~SummaryThresholds() = default;
    virtual int count() const = 0;
    virtual QString name(int index) const = 0;
    virtual double level(int index) const = 0;
};

// The plot colour of each channel, by its index among the DAT file's channel records.
class SummaryChannelColours {
public:
    virtual ~SummaryChannelColours() = default;
    virtual QColor colour(int channel) const = 0;
};
