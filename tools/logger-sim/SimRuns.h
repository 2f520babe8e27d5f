#pragma once
// Recorded runs for the simulated logger, over the channels it has in use: one reading set per log interval
// from the run's start, its end the time of the last set. The interval is the one the logger is set to (in
// its time units), the first run starts at the logger's start time and date, and each later run one interval
// after the run before ends. The memory in use grows to hold the runs. A channel reads a slow wave within its
// range (1000 + 10 x channel + the set for the first thousand sets, plus 100 x (k - 1) in run k); the time
// channel reads the time since the set before.

#include "SimLogger.h"

#include <QDateTime>

namespace SimRuns {

// Run k (from 1) of a number of reading sets from a start, with the default run's text.
SimRun recordedRun(const SimLogger& logger, int k, int readingSets, const QDateTime& start);
// The one run a logger holds by default: 50 reading sets with the text "Run".
void setSampleRun(SimLogger& logger);
// n runs, run k with the text "Run k".
void setRuns(SimLogger& logger, int count, int readingSets = SimGuesses::SampleRunReadingSets);

} // namespace SimRuns
