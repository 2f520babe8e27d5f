#pragma once
// The configuration checksums a logger reports in its identification: an 8-bit sum and an 8-bit exclusive or
// over its configuration as the program can read it (see SimGuesses::ReportsChecksums). Written from the
// protocol, apart from the program's own computation, so that a match proves both read the same bytes.

#include "SimLogger.h"

#include <cstdint>

namespace SimChecksums {

struct Pair {
    uint8_t add = 0;
    uint8_t exclusive = 0;
};

Pair rangePair(const SimLogger& logger);

} // namespace SimChecksums
