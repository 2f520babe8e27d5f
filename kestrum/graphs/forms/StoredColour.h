#pragma once
// Colours as the graph settings store them: 0x00BBGGRR.

#include <QColor>
#include <cstdint>

inline QColor colourOfStored(uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline uint32_t storedColourOf(const QColor& colour)
{
    return uint32_t(colour.red()) | uint32_t(colour.green()) << 8 | uint32_t(colour.blue()) << 16;
}
