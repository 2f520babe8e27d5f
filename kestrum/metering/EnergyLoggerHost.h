#pragma once
// What the energy-logger model needs of the program around it: the comms window's command buffer, the main
// window's meter timer and quit flag, and the energy windows. Those live above the model, so the program
// installs one host that forwards these calls. Every call has a neutral default; tests override only what
// they watch.

#include <cstdint>

class EnergyLoggerHost {
public:
    virtual ~EnergyLoggerHost() = default;

    // Appends one command (length = 3 + data bytes) to the comms window's ring and starts the comms.
    virtual void bufferCommand(int length, char letter, const uint8_t* data) {}

    virtual bool quitPending() const { return false; }
    virtual bool meterReadingsMetering() const { return false; } // the Meter Readings window is metering
    virtual void enableMeterTimer() {}
    virtual void stopMeterTimer() {}

    virtual void refreshMeterSetup() {}    // the Meter Setup grid, when that window is visible
    virtual void fillMeterValues() {}      // the values of the Meter Readings grid
    virtual void probeNextAddress() {}     // the meter search goes on with the next bus address
    virtual void meterConfigsComplete() {} // the last meter's configuration came: Save, Save As, Meter, Start
};
