#pragma once
// Turns one run of a DAT file into the points of a graph's series: the value channels reduced by the graph
// style, the eight bits of each event channel, and the wind rose's sector shares; and the time window to show.
// Times are day-based date-times, or days since the run's start with elapsed time.

#include "ChanGraphSettings.h"
#include "ColumnDecimator.h"

#include <array>
#include <functional>
#include <vector>

class TDATFile1000;

namespace PlotStyle {
constexpr int AllPoints = 0;
constexpr int MaxMin = 1;
constexpr int Average = 2;
constexpr int Quick = 3;
} // namespace PlotStyle

struct GraphPlotOptions {
    int PlotStyle = PlotStyle::AllPoints; // a value outside 0..3 plots all points
    int Maxpoints = 500;                  // below 1 counts as 1
    bool ElapsedTime = false;
    bool HasTimeChannel = false;          // the file's last channel record gives the readings' times
    // The period chosen in the calendar chooser, when this graph's file came from it.
    bool FromCalendar = false;
    double CalendarStart = 0;
    double CalendarEnd = 0;
};

constexpr int SectorCount = 16;
constexpr int EventBits = 8;

struct EventSeriesSet {
    int channel = 0;
    std::array<ColumnDecimator, EventBits> bits; // bit i drawn at i + 0.6 when off, i + 1.4 when on
};

struct WindRoseShares {
    int directionChannel = -1;   // the last channel with the direction code, -1 without one
    int speedChannel = -1;       // the last channel with the speed code, -1 without one
    std::array<double, SectorCount> directionPercent{}; // sector s lies at bearing 22.5 x s
    std::array<double, SectorCount> speedPercent{};     // each sector's mean speed as a share of all means
};

struct GraphRunPlot {
    std::vector<ColumnDecimator> channels; // one per entry of the settings; empty off the value axes
    std::vector<EventSeriesSet> events;    // one set per event channel, in channel order
    WindRoseShares windRose;
    double WindowStart = 0;
    double WindowEnd = 0;
    // The run's first and last reading times, whatever window the calendar chose.
    double RunStart = 0;
    double RunEnd = 0;
};

// Progress of the plot from 0 to 100 over the plotted channels; false stops the plot, whose result is then
// incomplete.
using PlotProgress = std::function<bool(int percent)>;

GraphRunPlot PlotGraphRun(const TDATFile1000& file, int run, const std::vector<ChanGraphSettings>& settings,
                          const GraphPlotOptions& options, const PlotProgress& progress = {});

// The wind-direction sector (0 to 15) of a bearing in degrees: north is sector 0, sectors run clockwise.
int WindSector(double degrees);
