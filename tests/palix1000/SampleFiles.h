#pragma once
// The DAT files the translation tests share.

#include "DatBuilder.h"

namespace sample_files {

// Channel 1 (number 0): type 31, -20.0 to 80.0 in tenths, units 'C, high alarm pair 500/480, low pair not set.
dat_builder::Channel temperatureChannel();
// Channel 3 (number 2): type 5, EU range, 0 to 100 in whole numbers, units %RH, no alarms.
dat_builder::Channel humidityChannel();
// Both channels, one run "Cold store" of three sets a minute apart from 1 Feb 2003 04:05:06:
// (400, 45), (50, High), (Low, Open).
dat_builder::File coldStoreFile();
// Both channels, one run per entry of `setsPerRun`, each of pattern readings.
dat_builder::File multiRunFile(const std::vector<int>& setsPerRun);

} // namespace sample_files
