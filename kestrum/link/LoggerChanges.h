#pragma once
// What a command changes on the logger. Its memory, its logging, its clock and settings, its run text and name,
// and an energy logger's error counts change what a download reads; its channels, ranges, engineering-unit ranges
// and alarm levels, its coefficient tables, and an energy logger's meters and their parameters change, as well,
// what its readings mean. Reads, the download's own requests, waking, selecting and sleep are not changes,
// nor is the pulse-count reset that metering sends with its readings requests.

#include <cstdint>

enum class LoggerChange { None, Settings, Readings };

LoggerChange ChangeMadeBy(char letter, const uint8_t* data, int dataLength, bool energyMode);
