#pragma once
// The names of a DAT file's log mode (header byte 17) and trigger (header byte 16); "Unknown" for other values.

#include <QString>

QString LogModeName(int logMode);
QString TriggerName(int trigger);
