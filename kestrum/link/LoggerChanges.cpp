#include "LoggerChanges.h"

#include <cstring>

namespace {

// Start and stop logging, clear, the status record, the intervals, times and dates, the scan window, channel
// ranges and engineering-unit ranges, alarm levels and the run text (an energy logger's name).
constexpr const char* ChangingLetters = "BDFaijklmnoqswy";
// Find (the logger forgets its meters), a meter probe (the logger keeps a meter found) and Reset Errors.
constexpr const char* EnergyChangingLetters = "SWr";
// The transmitter list is read with '$' 'V'; '$' 'A' and '$' 'B' store the coefficient tables.
constexpr char TransmitterList = 'V';

bool oneOf(const char* letters, char letter) { return letter != '\0' && std::strchr(letters, letter) != nullptr; }

} // namespace

bool ChangesLogger(char letter, const uint8_t* data, int dataLength, bool energyMode)
{
    if (letter == '$')
        return dataLength > 0 && data && data[0] != TransmitterList;
    return oneOf(ChangingLetters, letter) || (energyMode && oneOf(EnergyChangingLetters, letter));
}
