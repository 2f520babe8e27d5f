#pragma once
// The global header of a DAT file, as far as the translation reads it.

#include <cstdint>
#include <string>

namespace palix {

class DatSource;

class DatHeader {
public:
    // Reads the header at the start of the source: 0, 13 (cut short), 16 (no runs) or 17 (not a DAT file).
    int read(DatSource& source);

    // The logger's number as the exports print it: type, model, two parts and the sequence ("K10512345").
    std::string loggerNumber() const;

    char typeLetter = 0;
    char model = 0;
    std::uint8_t serialPart1 = 0;
    std::uint8_t serialPart2 = 0;
    std::uint16_t sequence = 0;
    int channelsLogged = 0;
    std::uint8_t timeExponent = 0; // the raw byte; TimeScale interprets it
    int recordLength = 0;
    int runs = 0;

    static constexpr std::uint8_t Mark = 'J';
    static constexpr int MinimumLength = 20; // up to the run count
};

} // namespace palix
