#pragma once
// One of the logger's range definitions. The wire replies and the DAT channel descriptors carry the leading
// fields in the same order; the reading conversions use Type, Decimal, Span, Min and MaxVal.

#include <array>
#include <cstdint>

struct RangeInfoStruct {
    uint8_t Type = 0;       // range type code (RangeTypeName)
    uint8_t Decimal = 0;    // decimal places of the value
    uint16_t Span = 0;
    int16_t Min = 0;
    uint16_t MaxVal = 0;    // raw reading at full scale
    char Units[7] = {};     // up to six characters and a NUL, degree sign as byte 176
    uint8_t Read = 0;       // read from the logger or the configuration cache
};

constexpr int RangeCount = 100;
using RangeTable = std::array<RangeInfoStruct, RangeCount>;

// Range types the program treats specially. The codes are also the characters '=' and 'F'.
constexpr uint8_t RangeTypeBinary = 61;      // eight event bits, shown as binary digits
constexpr uint8_t RangeTypeElapsedTime = 70; // the logger's time channel; carries no alarm levels
