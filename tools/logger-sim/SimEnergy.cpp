/*
 * Looks meters up on the simulated bus by address or by slot in the known list, and builds a
 * three-meter sample bus.
 */
#include "SimEnergy.h"

#include <algorithm>

SimMeter* SimEnergyBus::meter(uint8_t address)
{
    const auto found = std::ranges::find(bus, address, &SimMeter::address);
    return found == bus.end() ? nullptr : &*found;
}

SimMeter* SimEnergyBus::knownMeter(int slot)
{
    // Null for a slot out of range or for an address not on the bus.
    return slot >= 0 && slot < int(known.size()) ? meter(known[size_t(slot)]) : nullptr;
}

SimEnergyBus SimEnergyBus::sample()
{
    SimEnergyBus energy;
    energy.bus = {
        {5, {5, 3, 2, 1, 4}, {0x81, 0x01, 0, 0, 0}, 7},
        {7, {3, 3, 3, 3, 3}, {0, 0, 0, 0, 0}, 0},
        {11, {4, 2, 3, 3, 4}, {0, 0x02, 0, 0, 0}, 1},
    };
    energy.known = {5, 7, 11};
    return energy;
}
