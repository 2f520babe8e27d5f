#pragma once
// A logger for the online graph's tests: channels 0 to 3 plus its time channel, on ranges made here.

#include "kestrum/graphs/ColumnDecimator.h"
#include "kestrum/link/TMarlot.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace metergraphtest {

// Range indexes of the fixture's range table.
constexpr uint8_t DegC = 2;     // -20.0 to 80.0 degC, raw 0..4000
constexpr uint8_t Humidity = 3; // 0.0 to 100.0 %RH, raw 0..1000
constexpr uint8_t Pressure = 4; // 0.00 to 10.00 kPa, raw 0..1000
constexpr uint8_t Events = 5;   // eight inputs
constexpr uint8_t Percent = 6;  // 0 to 100 %, raw 0..100
constexpr uint8_t DegC2 = 7;    // 0 to 50 degC, raw 0..500
constexpr uint8_t Time = 8;

// Channel n takes ranges[n]; the last channel is the time channel. Idents are "Ch1", "Ch2"...
void setUpLogger(TMarlot& logger, std::initializer_list<uint8_t> ranges);
void setReadings(TMarlot& logger, std::initializer_list<uint16_t> raws);

// Readings for long runs: a DegC wave with High, Low and Open readings and a run of Open ones from reading
// 4000 to 4149; event words whose inputs change every 37 readings, with Dummy words; a Humidity sawtooth with a
// gap every 89 readings.
uint16_t waveReading(int i);
uint16_t eventReading(int i);
uint16_t sawtoothReading(int i);

// The points a line draws for a view over `columns` pixel columns, worked out by plain scans over every point of
// the line: per column its first and last point, the lowest and highest point between them, and its gaps.
std::vector<PlotPoint> plainScanPoints(const PlotPointSource& line, double lower, double upper, int columns);
void expectSamePoints(const std::vector<PlotPoint>& drawn, const std::vector<PlotPoint>& expected, const std::string& what);

constexpr double Minute = 1.0 / (24 * 60);
constexpr double Second = Minute / 60;
constexpr double Start = 46000.5; // midday, 9 Dec 2025

} // namespace metergraphtest
