#pragma once
// The logger's answers to the commands that read and change its setup: status and clock settings, start,
// stop and clear, the run text, channels, ranges, engineering-unit ranges, alarms, the scan window and the
// transmitters. A letter it does not know gets the error reply 'E'.

#include "SimCommands.h"

class SimSetupCommands {
public:
    static std::vector<SimReply> answer(SimLogger& logger, char letter, const QByteArray& data, const QDateTime& now);
};
