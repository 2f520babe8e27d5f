#pragma once
// The rows of a graph's cursor readings table for one run: one row per reading set (a time channel's wrap mark
// makes none), each with its time in whole milliseconds from the run's start, and one column per plotted
// channel (the time channel never has one). Texts are formed when asked, so a long run costs two numbers a row.

#include "kestrum/data/TDATFile1000.h"
#include "kestrum/graphs/ChanGraphSettings.h"

#include <QString>
#include <cstdint>
#include <vector>

class CursorReadingRows {
public:
    CursorReadingRows() = default;
    CursorReadingRows(const TDATFile1000& file, int run, const std::vector<ChanGraphSettings>& settings,
                      bool elapsedTime);

    int rowCount() const { return int(sets_.size()); }
    int columnCount() const { return int(columns_.size()); }
    // The channel index (into the settings) of a column.
    int channelOf(int column) const { return columns_[size_t(column)]; }
    // Times carry a tenths digit: the run's time unit is not one second.
    bool showTenths() const { return showTenths_; }

    // The row's time on the graph's time axis (days; from 0 in elapsed-time mode).
    double time(int row) const;
    // The last row whose time is at or before t; the first row for a time before them all; -1 without rows.
    int rowAtOrBefore(double t) const;

    QString timeText(int row) const;
    QString readingText(int row, int column) const;

private:
    const TDATFile1000* file_ = nullptr;
    int run_ = 0;
    bool elapsedTime_ = false;
    bool showTenths_ = false;
    double origin_ = 0; // the time axis value of the run's start
    std::vector<int> columns_;
    std::vector<RangeInfoStruct> ranges_;
    std::vector<int> sets_;        // the reading set of each row
    std::vector<int64_t> times_;   // each row's milliseconds from the run's start
};
