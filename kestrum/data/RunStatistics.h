#pragma once
// The statistics of one run over a time window, as the texts of the summary's Statistics grid: per shown
// channel the valid readings, maximum and minimum with the time each first occurred, mean, sum and standard
// deviation; per threshold line the readings above and below its level and the time spent above and below,
// with its share of the window. One pass over the run's reading sets.

#include "kestrum/data/CellTexts.h"
#include "kestrum/data/TDATFile1000.h"
#include "platform/DayTime.h"

#include <QString>
#include <functional>
#include <vector>

struct ThresholdLine {
    QString name;
    double level = 0;
};

struct StatisticsWindow {
    platform::DayTime start = 0;
    platform::DayTime end = 0;
};

// The run's own start and end when the given start or end is 0, else the given ones.
StatisticsWindow statisticsWindow(const DATRunStruct& run, platform::DayTime givenStart, platform::DayTime givenEnd);

// The Statistics grid before any run: its heading column, 2 columns and 13 rows.
CellTexts statisticsHeadings();

// The whole Statistics grid of a run: one column per shown channel after the heading column, 13 rows, and 7
// more rows per threshold after a "Thresholds" row when there are thresholds. progress gets the per cent of
// reading sets done whenever it changes.
CellTexts runStatistics(const TDATFile1000& dat, int run, const StatisticsWindow& window,
                        const std::vector<ThresholdLine>& thresholds, const std::function<void(int)>& progress = {});
