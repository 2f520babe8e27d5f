#pragma once
// What the reply decoders, the reply dispatcher and the offline processor need of the program around the
// logger model: the core's connection mode and settings-sent flag, the comms window's task word and debug
// trace, the next step of the configuration chain, the software-alarm file, the energy logger, and the
// download, meter, transmitter, status and main windows. Those live above the link library, so the program
// installs one host that forwards these calls. Every call has a neutral default; tests and tools override
// only what they watch.

#include "TransmitterStruct.h"

#include <QString>
#include <cstdint>

class MarlotReplyHost {
public:
    virtual ~MarlotReplyHost() = default;

    // Core and comms window.
    virtual int connectionMode() const { return 0; } // 0 idle, 1 offline, 2 connected
    virtual int taskWord() const { return 0; }
    virtual void setTaskWord(int task) {}
    virtual void clearSettingsSent() {}
    virtual bool quitPending() const { return false; }
    virtual void beep() {} // the information beep
    // A message box that leaves the timers running; returns the button pressed.
    virtual int showMessage(const QString& text, int flags) { return 1; }
    // True while the comms debug window is shown; offline commands are then traced to it.
    virtual bool tracing() const { return false; }
    virtual void traceOfflineCommand(const QString& line) {}

    // Model work of the configuration chain and the software alarms: the program hands them to the model.
    virtual void dispatchTaskStep(const uint8_t* data, int count) {}
    virtual void loadDasFile() {}

    // Energy loggers.
    virtual bool energyMode() const { return false; }
    // An energy logger identified itself: load its meter information and enter energy mode.
    virtual void energyLoggerIdentified() {}
    virtual void leaveEnergyMode() {}
    virtual void startEnergyDownload(const uint8_t* data, int count) {}

    // Download window.
    virtual bool downloadFileOpen() const { return false; }
    virtual bool awaitingIdent() const { return false; }
    virtual bool awaitingRunHeader() const { return false; }
    virtual void writeDownloadHeader(const uint8_t* data, int count) {}
    virtual void startRun(const uint8_t* data, int count) {}
    virtual void addRunRow(int run) {}
    virtual void writeBlock(const uint8_t* data, int count) {}

    // Live readings: the meter window and the online graph.
    virtual void showMeteringWindows() {} // shows each one that is hidden but marked as metering
    virtual bool meterWindowMetering() const { return false; }
    virtual bool meterGraphMetering() const { return false; }
    virtual void updateMeters() {}
    virtual void addGraphReadings() {}
    virtual void enableMeterTimer() {}

    // Other windows.
    // Shows the transmitter window when hidden and lists the transmitters in it.
    virtual void showTransmitters(int count, const TransmitterStruct* table) {}
    virtual void enableLoggerSettings() {} // the main window's settings button and menu item
    virtual void updateInfo() {}           // the status window and every control that follows the logger state
};
