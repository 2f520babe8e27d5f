#pragma once
// What the stand-in translation library records of its last call; StandInLastCall() returns it.

#include <string>

struct StandInCall {
    std::string library; // "Palix1000" or "PalixEnergy"
    std::string source;
    std::string destination;
    char typeLetter, language, dateFormat;
    int linesPerFile, modeBits, reserved;
    char separator;
    bool buffersGiven; // progress, status text, abort flag, busy flag and file name
    char decimalSeparator;
    bool customPrefixGiven;
    int customLines;
};
