#pragma once
// The simulator's event log for tests and manual runs: one line per event, "wake N" for a wake string of N
// NULs, or the frame's letter and its data bytes in hex ("x 00 03"); a damaged frame is marked "bad". Behind a
// modem, what the modem does too: its commands and results, and its hook.

#include "LoggerSim.h"

#include <QByteArray>

namespace SimEventLog {

QByteArray line(const LoggerSim::Event& event);
// What the modem in front of the logger did: "modem ATH", "modem on hook".
QByteArray modemLine(const QByteArray& what);

} // namespace SimEventLog
