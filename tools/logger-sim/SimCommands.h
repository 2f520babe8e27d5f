#pragma once
// The logger's answers: for each command letter it knows, the replies it sends and what it changes. A letter
// it does not know gets the error reply 'E'. Later commands join the table in SimCommands.cpp.

#include "SimLogger.h"

#include <QByteArray>
#include <QDateTime>
#include <vector>

struct SimReply {
    char letter = 0;
    QByteArray data;
};

class SimCommands {
public:
    // Replies of an awake logger to one command, in order (a multi-block request has several).
    static std::vector<SimReply> answer(SimLogger& logger, char letter, const QByteArray& data, const QDateTime& now);
};
