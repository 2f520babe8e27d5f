#pragma once
// The DAT files the translation tests share, and the reading codes they hold.

#include "DatBuilder.h"

#include <cstdint>
#include <vector>

namespace sample_files {

// Reading codes and unset alarm levels.
constexpr std::uint16_t High = 0xFFA1;
constexpr std::uint16_t Low = 0xFFA2;
constexpr std::uint16_t Unset = 0xFFA3;
constexpr std::uint16_t Open = 0xFFA4;
constexpr std::uint16_t Dummy = 0xFFFC;
constexpr std::uint16_t MaxTime = 0xFD20;
constexpr std::uint16_t NotSet = 0xFFFF;

// The readings of these sets, set after set, as a run stores them.
std::vector<std::uint16_t> interleaved(const std::vector<std::vector<std::uint16_t>>& sets);

// Channel 1 (number 0): type 31, -20.0 to 80.0 in tenths, units 'C, high alarm pair 500/480, low pair not set.
datbuilder::ChannelRecord temperatureChannel();
// Channel 3 (number 2): type 5, EU range, 0 to 100 in whole numbers, units %RH, no alarms.
datbuilder::ChannelRecord humidityChannel();
// An 8-channel logger with a 34-byte header and 24-byte records, logging both channels; one run "Cold store"
// of three sets a minute apart from 1 Feb 2003 04:05:06: (400, 45), (50, High), (Low, Open).
datbuilder::DatFile coldStoreFile();
// The same logger and channels, one run per entry of `setsPerRun`, each of pattern readings.
datbuilder::DatFile multiRunFile(const std::vector<int>& setsPerRun);

} // namespace sample_files
