#pragma once
// What the logger model needs from the windows and the link around it. The model library has no widgets:
// the program installs a host that forwards these calls to the comms window, the main window, the download
// window and the message boxes. Without a host (tests, tools) the calls do nothing.

#include <QString>
#include <cstdint>

class MarlotHost {
public:
    virtual ~MarlotHost() = default;

    // Appends one command record (length = data bytes + 3) to the command ring and starts the comms.
    virtual void bufferCommand(int length, char letter, const uint8_t* data) = 0;
    virtual void flushCommands() = 0;

    // Sets the text of a panel of the main window's status bar and repaints it.
    virtual void showPanel(int panel, const QString& text) = 0;

    // True while the status refresh must wait: a download has its file open, or the main window is about to
    // re-read the logger after logging started.
    virtual bool refreshHeldBack() const = 0;

    // A message box that pauses the refresh and meter timers while it is up; returns the button pressed.
    virtual int showPausingTimers(const QString& text, int flags) = 0;

    // Where the configuration chain and the caches reach the program. Each has a neutral default.
    virtual QString marlotsPath() const { return {}; } // the logger-files folder: configuration caches
    virtual QString setupPath() const { return {}; }   // the setup folder: software-alarm files
    virtual void addDebugLine(const QString& line) {}   // the comms debug window, while it is shown
    // The main window's channel-setup, meter and save commands become usable; the alarm-programs item shows
    // when the logger has alarm programs.
    virtual void enableChannelCommands(bool alarmPrograms) {}
    // The logger's channels are known: the channel window is current, and an automated contact waiting for
    // them (step 2) goes on (step 3).
    virtual void channelsKnown() {}
    virtual void nameNewLogger() {} // asks the user to name a logger still called "Unknown"
    // New channel settings were read back: the channel window is refilled and the meter window re-arranged.
    virtual void channelInfoUpdated() {}
    virtual void alarmProgramsUpdated() {} // the alarm programs window is refilled
    // Software alarm levels changed: the meter window and the online graph redraw them when metering.
    virtual void alarmLevelsChanged() {}
};
