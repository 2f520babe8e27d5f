#pragma once
// What the energy-logger model needs of the program around it: the comms window's command buffer, the main
// window's meter timer, quit flag and commands, the download window, the folders of its files, the message
// boxes and the energy windows. Those live above the model, so the program installs one host that forwards
// these calls. Every call has a neutral default; tests override only what they watch.

#include <QByteArray>
#include <QList>
#include <QString>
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
    // Every meter's configuration is known (or there is no meter): an automated contact goes on.
    virtual void metersKnown() {}
    virtual void showMeterSetup() {}
    virtual void showMeterReadings() {}

    // Energy mode and the main window.
    virtual void setEnergyMode(bool on) {}
    virtual void disconnect() {} // the main window's Disconnect, once the reply being handled is done
    // The main window's commands take their energy-logger labels and items; the meter search can show more.
    virtual void showEnergyCommands() {}
    virtual void enableStart(bool enabled) {}
    // The Meter Setup window's search group and the Parameter Selection window's OK.
    virtual void enableMeterSearch(bool enabled) {}
    virtual bool automated() const { return false; } // an automated contact is under way
    virtual void automatedStepFailed() {}

    // Files: the program folder (MulticubeInfo.ini), the logger-files folder (<serial>.ini) and the open setup
    // file's path.
    virtual QString programFolder() const { return {}; }
    virtual QString loggerFilesFolder() const { return {}; }
    virtual QString setupFilePath() const { return {}; }
    virtual void showWarning(const QString& text) {}
    virtual void showError(const QString& text) {}
    // A box with the message box's style flags; the button pressed, or 0 when nobody answered.
    virtual int ask(const QString& text, int flags) { return 0; }

    // The download window: its name template, its choice of runs, and the DAT file's header with one record per
    // meter; the run asked for follows from the window.
    virtual void setDownloadFileTemplate(const QByteArray& items) {}
    virtual void writeDownloadHeader(const uint8_t* data, int count, const QList<QByteArray>& records) {}
};
