#pragma once
// What the online graph holds, written as a one-run DAT file of the 1000 series: a record per plotted channel
// and the time channel, and one reading set per reading the graph took, rebuilt from the lines; and its notes
// as the notes file that goes beside it.

#include "kestrum/graphs/TNote.h"

#include <QByteArray>
#include <QString>
#include <vector>

class MeterGraphModel;
class TMarlot;

namespace meterrecording {

// Channels 0 to NoChannels - 2 with a range and a place on a chart.
std::vector<int> plottedChannels(const MeterGraphModel& graph, const TMarlot& logger);

// The whole file. runText is cut to 40 characters; meterTimerMs gives the log interval in whole seconds.
QByteArray meteredRunFile(const MeterGraphModel& graph, const TMarlot& logger, const QString& runText, int meterTimerMs);

// A value back to the raw reading it was drawn from: rounded to whole units of the range's last decimal.
uint16_t valueToRaw(double value, int decimal, int min, int span, int maxVal);

// One line per note: seconds from axisStart with three decimals, ", ", the text, CR LF.
QByteArray notesFile(const NoteList& notes, double axisStart);

// The notes file's name: the DAT file's with its last four characters replaced by ".not".
QString notesFileName(const QString& datFileName);

} // namespace meterrecording
