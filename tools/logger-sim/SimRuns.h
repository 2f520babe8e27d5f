#pragma once
// Recorded runs for the simulated logger: n runs of a number of reading sets each, run k with the text
// "Run k" and readings by the default run's rule (1000 + 10 x channel + set, plus 100 x (k - 1)).

#include "SimLogger.h"

namespace SimRuns {

void setRuns(SimLogger& logger, int count, int readingSets = SimGuesses::SampleRunReadingSets);

} // namespace SimRuns
