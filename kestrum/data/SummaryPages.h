#pragma once
// The texts of the summary's Summary, Channels and Runs grids for a loaded DAT file.

#include "kestrum/data/CellTexts.h"
#include "kestrum/data/TDATFile1000.h"

// Serial number, firmware, name, runs, used channels, trigger and log mode: 2 columns, 8 rows.
CellTexts summaryFacts(const TDATFile1000& dat);

// Heading row of the Channels grid (9 columns) and of the Runs grid (6 columns).
CellTexts channelHeadings();
CellTexts runHeadings();

// One row per shown channel below the headings: name, input, range, units, and the alarm pairs with the
// delay. The grid has the 4 columns without alarms when a shown channel has neither pair set.
CellTexts channelRows(const TDATFile1000& dat);

// One row per run below the headings: run byte 4, start, stop, run text, readings per channel, log interval.
CellTexts runRows(const TDATFile1000& dat);
