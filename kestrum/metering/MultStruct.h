#pragma once
// One energy meter on the logger's bus, and one of the parameters every meter offers.

#include <QString>
#include <array>
#include <cstdint>

constexpr int MaxMeters = 12;
constexpr int ParameterCount = 40;
constexpr int ExponentCount = 5;
constexpr int SelectionMaskCount = 5; // bit b of mask t selects parameter 8 * t + b

constexpr float NoReadingYet = -2.0f;
constexpr float AllBitsReading = -1.0f; // the meter answered with all bits set

struct MultStruct {
    int32_t Address = 0;
    std::array<bool, ParameterCount> Selected{};
    std::array<float, ParameterCount> Value{};
    // Exponent[0] and Exponent[4] hold the received byte minus 3, the others the byte unchanged.
    std::array<int32_t, ExponentCount> Exponent{};
    QString Name;
    int32_t CommErrors = 0;
    bool Matched = false; // scratch flag while a setup file is sent

    void SetSelection(const uint8_t* masks);
    std::array<uint8_t, SelectionMaskCount> SelectionMasks() const;
    bool AnySelected() const;
};

struct ChanStruct {
    QString Units;
    int32_t ScalingFactor = -1; // which exponent scales the reading (0 to 4), -1 for none
    int32_t Bytes = 2;          // width of the reading in a readings reply: 2 or 4
};
