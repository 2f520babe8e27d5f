#pragma once
// The program around the energy-logger model: the comms window's command buffer, the main window's energy
// mode, commands and meter timer, the download window, the core's folders and the message boxes. Windows that
// do not exist (during start-up and exit) are left alone.

#include "kestrum/metering/EnergyLoggerHost.h"

class ProgramEnergyLoggerHost : public EnergyLoggerHost {
public:
    void bufferCommand(int length, char letter, const uint8_t* data) override;
    bool quitPending() const override;
    bool meterReadingsMetering() const override;
    void enableMeterTimer() override;
    void stopMeterTimer() override;
    void meterConfigsComplete() override;
    void metersKnown() override;
    void refreshMeterSetup() override;
    void fillMeterValues() override;
    void probeNextAddress() override;
    void showMeterSetup() override;
    void showMeterReadings() override;
    void enableMeterSearch(bool enabled) override;

    void setEnergyMode(bool on) override;
    void disconnect() override;
    void showEnergyCommands() override;
    void enableStart(bool enabled) override;
    bool automated() const override;
    void automatedStepFailed() override;

    QString programFolder() const override;
    QString loggerFilesFolder() const override;
    QString setupFilePath() const override;
    void showWarning(const QString& text) override;
    void showError(const QString& text) override;
    int ask(const QString& text, int flags) override;

    void setDownloadFileTemplate(const QByteArray& items) override;
    void writeDownloadHeader(const uint8_t* data, int count, const QList<QByteArray>& records) override;
};
