#pragma once
// The automated contact's steps as the program runs them: the main window's commands and automated panel,
// the core's download and setup sending, the logger model, the export dialog and the message boxes.

#include "kestrum/link/forms/AutoContactHost.h"

class MainWindowAutoHost : public AutoContactHost {
public:
    char logStatus() const override;
    int runCount() const override;
    std::optional<uint32_t> networkAddress() const override;
    bool connected() const override;
    bool downloadCompleted() const override;

    bool autoRestartChecked() const override;
    bool sendTimeChecked() const override;
    bool sendSetupChecked() const override;
    bool autoExport() const override;
    bool startedFromCommandLine() const override;
    QString setupFolder() const override;

    void disconnect() override;
    void startOrStopLogging() override;
    void clearMemory() override;
    void startDownload() override;
    void setLoggerClock() override;
    bool sendSetupFile(const QString& folder, const QString& fileName) override;
    void startExport() override;
    bool copyExportedFile(const QString& copyName, QString* failure) override;

    void cancelDownload() override;
    void stopComms() override;
    void contactEnded() override;
    void closeMainWindow() override;
    void showMessage(const QString& text, int flags) override;
    void showMessageAlways(const QString& text, int flags) override;
    void traceToDebug(const QString& text) override;
};
