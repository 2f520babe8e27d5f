#pragma once
// The five looks of a meter tile: the tile's size, where its meter sits and how it draws, and where its five
// labels go. Every meter of a style shows its value and units on the labels, not on itself, and alerts in red.

#include "TMeter.h"

#include <QRect>
#include <QSize>
#include <array>

struct MeterLabelPlace {
    QRect box;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool visible = true;
    bool bold = false;
};

struct MeterTileStyle {
    QSize tile;
    QRect meter;
    TMeterStyle meterStyle;
    TBevelType bevel;
    bool showErrors;
    MeterLabelPlace name, value, min, units, max;
};

// Indexed by the window's MeterStyle: 0 horizontal bar, 1 needle, 2 horizontal lamps, 3 vertical bar,
// 4 vertical lamps. The lamp styles share the size of their bar or needle counterparts.
inline const std::array<MeterTileStyle, 5>& MeterTileStyles()
{
    constexpr auto left = Qt::AlignLeft | Qt::AlignVCenter;
    constexpr auto right = Qt::AlignRight | Qt::AlignVCenter;
    constexpr auto centre = Qt::AlignHCenter | Qt::AlignVCenter;
    const MeterLabelPlace hidden{QRect(0, 0, 0, 0), left, false};
    const MeterLabelPlace horizontalName{QRect(8, 5, 120, 15), left};
    const MeterLabelPlace horizontalValue{QRect(100, 6, 62, 15), right, true, true};
    const MeterLabelPlace verticalName{QRect(2, 5, 71, 15), centre};
    static const std::array<MeterTileStyle, 5> styles{{
        {QSize(170, 75), QRect(16, 28, 137, 25), msHorizontalBar, btLowered, true, horizontalName, horizontalValue,
         {QRect(8, 55, 50, 15), left}, {QRect(61, 55, 48, 15), centre}, {QRect(103, 55, 50, 15), right}},
        {QSize(170, 75), QRect(40, 24, 90, 45), msNeedle, btLowered, false, horizontalName, horizontalValue,
         {QRect(2, 57, 36, 15), right}, {QRect(56, 41, 58, 15), centre}, {QRect(133, 57, 36, 15), left}},
        {QSize(170, 75), QRect(24, 24, 120, 42), msHorizontalDigital, btNone, false, horizontalName, hidden, hidden,
         {QRect(114, 6, 48, 15), right}, hidden},
        {QSize(75, 170), QRect(8, 32, 25, 102), msVerticalBar, btLowered, true, verticalName,
         {QRect(0, 148, 75, 15), centre, true, true}, {QRect(35, 127, 38, 15), left}, {QRect(35, 78, 38, 15), centre},
         {QRect(35, 26, 38, 15), left}},
        {QSize(75, 170), QRect(17, 26, 42, 120), msVerticalDigital, btNone, false, verticalName, hidden, hidden,
         {QRect(0, 150, 75, 15), centre}, hidden},
    }};
    return styles;
}
