#pragma once
// An energy logger: a logger that polls a bus of energy meters. It keeps a table of the meters it knows (the
// slots its commands number), and the bus holds the meters that answer at their addresses.

#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

struct SimMeter {
    uint8_t address = 0;
    std::array<uint8_t, 5> exponents{}; // as the meter reports them
    std::array<uint8_t, 5> masks{};     // bit b of mask t: parameter 8 t + b is logged
    uint8_t errors = 0;                 // the logger's count of communication errors with it
    bool allOnes = false;               // its readings come back with every bit set
};

struct SimEnergyBus {
    std::vector<SimMeter> bus;
    std::vector<uint8_t> known; // the logger's table: bus addresses by slot
    QByteArray name = "Energy Sim";

    SimMeter* meter(uint8_t address);
    SimMeter* knownMeter(int slot);

    // Meters at 5 (logging kWh, PF and frequency, 7 errors), 7 (logging nothing) and 11 (logging phase 1
    // volts), all three known.
    static SimEnergyBus sample();
};
