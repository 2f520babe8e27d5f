#pragma once
// The commands an energy logger answers in its own way: the meter search, the meters' configurations,
// selections, readings and error counts, and the logger's name. Other letters it answers as any logger.

#include "SimCommands.h"

#include <optional>

class SimEnergyCommands {
public:
    // The logger becomes an energy logger with the sample bus.
    static void makeEnergyLogger(SimLogger& logger);
    static std::optional<std::vector<SimReply>> answer(SimLogger& logger, char letter, const QByteArray& data);
};
