#include "LoggerChanges.h"

#include <cstring>

namespace {

// Start and stop logging, clear, the status record, the intervals, times and dates, the scan window and the run
// text (an energy logger's name).
constexpr const char* SettingsLetters = "BDFaijklmnoy";
// Channel ranges, engineering-unit ranges and alarm levels (which the meters show, and which may change the scan
// interval); for an energy logger a meter's parameters. A channel setup's sends are thus refused or made whole.
constexpr const char* ReadingsLetters = "qsw";
// Reset Errors.
constexpr const char* EnergySettingsLetters = "r";
// Find (the logger forgets its meters) and a meter probe (the logger keeps a meter found).
constexpr const char* EnergyReadingsLetters = "SW";
// The transmitter list is read with '$' 'V'; '$' 'A' and '$' 'B' store the coefficient tables.
constexpr char TransmitterList = 'V';

bool oneOf(const char* letters, char letter) { return letter != '\0' && std::strchr(letters, letter) != nullptr; }

} // namespace

LoggerChange ChangeMadeBy(char letter, const uint8_t* data, int dataLength, bool energyMode)
{
    if (letter == '$')
        return dataLength > 0 && data && data[0] != TransmitterList ? LoggerChange::Readings : LoggerChange::None;
    if (oneOf(ReadingsLetters, letter) || (energyMode && oneOf(EnergyReadingsLetters, letter)))
        return LoggerChange::Readings;
    if (oneOf(SettingsLetters, letter) || (energyMode && oneOf(EnergySettingsLetters, letter)))
        return LoggerChange::Settings;
    return LoggerChange::None;
}
