#pragma once
// Which commands change the logger: its memory, its logging, its clock and settings, its channels and alarms,
// its transmitter tables, its run text and name, and an energy logger's list of meters and error counts.
// Reads, the download's own requests, waking, selecting and sleep are not changes, nor is the pulse-count reset
// that metering sends with its readings requests.

#include <cstdint>

bool ChangesLogger(char letter, const uint8_t* data, int dataLength, bool energyMode);
