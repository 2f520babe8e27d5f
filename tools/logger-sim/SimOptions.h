#pragma once
// The logger-sim program's command line: its options, their checks, the usage text, and the logger they make.

#include "SimCard.h"
#include "SimLogger.h"

#include <QDateTime>
#include <map>
#include <string>
#include <vector>

struct SimOptions {
    bool modem = false;
    bool checksums = false;
    bool trace = false;
    std::string logFile;
    std::string linkPath;
    std::string cardFolder;
    SimCardOptions card;
    int runs = -1; // -1: the default run
    int readingSets = SimGuesses::SampleRunReadingSets;
    int intervalTenths = 0; // 0: the logger's interval, 10 minutes
    bool intervalInTenths = false;
    QDateTime start;        // invalid: the logger's, 16 Mar 2024 08:00
    char status = 0;
    int alarmLayout = 0;
    int channels = 0; // 0: the default count
    bool allInUse = false;
    std::vector<size_t> eventChannels;
    std::map<size_t, std::vector<uint16_t>> meterScript;
    bool energy = false;
    uint8_t specialCode = 0;
    std::vector<uint32_t> addresses;
};

struct SimCommandLine {
    enum class Outcome { Serve, Help, Refused };
    Outcome outcome = Outcome::Serve;
    SimOptions options;
    std::string refusal; // one line: what was wrong with the command line
};

namespace SimCommandLineParser {

SimCommandLine parse(const std::vector<std::string>& arguments);
const char* usage();
// Gives a logger what the options ask for: its channels first, then its runs over the channels in use.
void configure(SimLogger& logger, const SimOptions& options);

} // namespace SimCommandLineParser
