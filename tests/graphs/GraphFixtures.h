#pragma once
// DAT files for the graph tests: channel records by range type and units, runs of given readings, and the
// file loaded into a model with the string table in place.

#include "DatBuilder.h"

#include "kestrum/data/TDATFile1000.h"
#include "kestrum/graphs/UserEnteredRangeStruct.h"

#include <QByteArray>
#include <memory>
#include <vector>

namespace graphfixtures {

// A channel of the given range type and units; raw 0 .. 1000 reads -20.0 .. 80.0 unless changed.
datbuilder::ChannelRecord channel(uint8_t number, uint8_t type = 31, const QByteArray& units = "'C");
// A file of these channels and runs; the logger has one channel more than the file records.
datbuilder::DatFile file(std::vector<datbuilder::ChannelRecord> channels, std::vector<datbuilder::RunRecord> runs);
// A run of reading sets given channel by channel: sets[g][c] is channel c's raw reading in set g.
datbuilder::RunRecord run(const std::vector<std::vector<uint16_t>>& sets, uint32_t logIntervalSeconds = 60);
// A run of `sets` sets in which every channel reads `raw`.
datbuilder::RunRecord flatRun(int sets, int channels, uint16_t raw = 500);

// The file written to the test's folder and loaded; null when it does not load.
std::unique_ptr<TDATFile1000> load(const datbuilder::DatFile& file);

// A custom range list holding copies of these ranges.
CustomRangeList rangeList(const std::vector<UserEnteredRangeStruct>& ranges);

} // namespace graphfixtures
