/*
 * Converts a meter's parameter selection between per-parameter flags and packed bit masks, and
 * tests whether any parameter is selected.
 */
#include "MultStruct.h"

#include <algorithm>

void MultStruct::SetSelection(const uint8_t* masks)
{
    // Parameter 13 reads bit 5 of masks[1]; masks must hold at least SelectionMaskCount bytes.
    for (int p = 0; p < ParameterCount; ++p)
        Selected[p] = (masks[p / 8] >> (p % 8)) & 1;
}

std::array<uint8_t, SelectionMaskCount> MultStruct::SelectionMasks() const
{
    std::array<uint8_t, SelectionMaskCount> masks{};
    for (int p = 0; p < ParameterCount; ++p) {
        if (Selected[p])
            masks[p / 8] |= uint8_t(1 << (p % 8));
    }
    return masks;
}

bool MultStruct::AnySelected() const { return std::ranges::any_of(Selected, [](bool on) { return on; }); }
