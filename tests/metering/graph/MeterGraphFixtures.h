#pragma once
// A logger for the online graph's tests: channels 0 to 3 plus its time channel, on ranges made here.

#include "kestrum/link/TMarlot.h"

#include <cstdint>
#include <initializer_list>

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

constexpr double Minute = 1.0 / (24 * 60);
constexpr double Second = Minute / 60;
constexpr double Start = 46000.5; // midday, 9 Dec 2025

} // namespace metergraphtest
