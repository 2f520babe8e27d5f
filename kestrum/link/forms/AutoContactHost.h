#pragma once
// What the automated contact reads and starts around it: the logger's state, the main window's automated
// choices, the command each step sends, the export after the disconnect, and the messages. The program's host
// drives the real windows (TFormAuto makes one for itself); tests put a recording one in its place.

#include <QString>
#include <cstdint>
#include <optional>

class AutoContactHost {
public:
    virtual ~AutoContactHost() = default;

    // The logger and the connection.
    virtual char logStatus() const = 0;
    virtual int runCount() const = 0;
    virtual std::optional<uint32_t> networkAddress() const = 0; // only for a logger on a network
    virtual bool connected() const = 0;
    virtual bool downloadCompleted() const = 0; // the last download received its end block

    // The main window's automated panel, the export setting and how the contact was started.
    virtual bool autoRestartChecked() const = 0;
    virtual bool sendTimeChecked() const = 0;
    virtual bool sendSetupChecked() const = 0;
    virtual bool autoExport() const = 0;
    virtual bool startedFromCommandLine() const = 0;
    virtual QString setupFolder() const = 0;

    // The actions of the steps. Each but the copy ends with the comms pass (or the export) it starts.
    virtual void disconnect() = 0;
    virtual void startOrStopLogging() = 0;
    virtual void clearMemory() = 0;
    virtual void startDownload() = 0;
    virtual void setLoggerClock() = 0;
    virtual bool sendSetupFile(const QString& folder, const QString& fileName) = 0; // false: nothing was sent
    virtual void startExport() = 0;
    virtual bool copyExportedFile(const QString& copyName, QString* failure) = 0; // failure: the files and why

    // Cancel and the end of a contact.
    virtual void cancelDownload() = 0; // the download window's Cancel, while that window is shown
    virtual void stopComms() = 0;
    virtual void contactEnded() = 0; // before the contact's end closes its window: nothing is unattended now
    virtual void closeMainWindow() = 0;
    virtual void showMessage(const QString& text, int flags) = 0;       // suppressed while Automated is chosen
    virtual void showMessageAlways(const QString& text, int flags) = 0;
    virtual void traceToDebug(const QString& text) = 0; // in aqua, while the debug window is shown
};
