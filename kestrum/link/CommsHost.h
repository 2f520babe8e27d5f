#pragma once
// What the comms link needs of the program around it: the main window (status bar, cursor, closing, the
// automated contact), the logger model (awake state, network settings, log status, block-transfer state, the
// reply decoders), the debug window and the message boxes. The comms window installs a host that forwards
// these calls; tests install their own. Every call has a neutral default, so a host overrides what it serves.
//
// Calls marked "any thread" are also made by the comms thread and must be safe there; all others run on the
// thread that owns the link.

#include "AwakeDeadline.h"
#include "CommsStatus.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>

// One reply accepted by the comms thread, as the reply dispatcher receives it.
struct CommsReply {
    char letter = 0;
    uint8_t firstParameter = 0; // first data byte of the command that was answered (0 when it had none)
    QByteArray data;            // the data bytes after the letter; data.constData() is NUL-terminated
    int dataCount() const { return int(data.size()); }
};

class CommsHost {
public:
    enum class DebugColour { Aqua, Yellow, Red, Lime };
    enum class MessageKind { Error, Warning, WarningYesNo };
    static constexpr int AnswerYes = 6;

    virtual ~CommsHost() = default;

    // Logger model: any thread.
    virtual bool loggerAwake() const { return awake_.isRunning(); }
    virtual void restartAwakeTimer() { awake_.restart(); }
    virtual void stopAwakeTimer() { awake_.stop(); }
    virtual void restartRefreshTimer() {}
    virtual bool network() const { return false; }
    virtual uint32_t networkAddress() const { return 0; }
    virtual char logStatus() const { return '1'; }
    virtual int multiBlockState() const { return multiBlockState_.load(); }
    virtual void setMultiBlockState(int state) { multiBlockState_.store(state); }

    // Logger model, main thread.
    virtual void stopRefreshTimer() {}
    // The decoder for the reply's letter (in energy mode the energy logger's); its result becomes the status.
    virtual CommsStatus dispatchReply(const CommsReply& reply) { return CommsResult::Success; }
    // Offline work: runs one queued command against the model at once.
    virtual void processOfflineCommand(char letter, const QByteArray& data) {}

    // Main window and core.
    virtual void showPanel(int panel, const QString& text) {}
    virtual void setCommsCursor(bool busy) {} // the busy cursor, unless the online graph is placing a note
    virtual int connectionMode() const { return 0; } // 0 idle, 1 offline, 2 connected
    virtual bool keepAsleep() const { return false; }
    virtual bool meteringActive() const { return false; } // the meter window or the online graph
    virtual int meterTimerMs() const { return 3000; }
    virtual bool automated() const { return false; }
    virtual bool quitPending() const { return false; }
    virtual void closeMainWindow() {}
    virtual void resetToIdle() {}

    // The end of an exchange. exchangeSucceeded: the status window, the settings-change report and, on the
    // first good exchange of a contact, the connected state. prepareDisconnect: what a disconnect saves or
    // cancels before the line is hung up.
    virtual void channelsConfirmed() {}
    virtual void exchangeSucceeded() {}
    virtual void prepareDisconnect() {}
    virtual void autoStepSucceeded() {}
    virtual void autoStepFailed() {}
    virtual void autoRunStep() {}
    virtual void closeDownloadWindow() {} // when it is shown, dropping an unfinished file
    // Starts hanging up a modem call and returns true when one is up; the call's end closes the port later.
    virtual bool hangUpModemCall() { return false; }
    // A modem call is being hung up: the modem has the line, and nothing more goes over it.
    virtual bool modemHangingUp() const { return false; }
    // A modem call is being dialled: the modem has the line, and a stop ends the call.
    virtual bool modemDialling() const { return false; }
    // Before the port closes: a modem still holding a call is left on hook.
    virtual void releaseLine() {}

    // Messages (they pause the timers), help and the debug window.
    virtual int showMessage(const QString& text, MessageKind kind) { return 0; }
    virtual void showHelp(int context) {}
    virtual void addDebugLine(const QString& line, DebugColour colour) {}

private:
    AwakeDeadline awake_;
    std::atomic<int> multiBlockState_{0};
};
