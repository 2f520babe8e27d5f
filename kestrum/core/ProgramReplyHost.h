#pragma once
// The program around the reply decoders, the reply dispatcher and the offline processor: the core's
// connection mode and settings-sent flag, the comms window's task word, the debug window's trace, the message
// boxes, the beep, and the main window's logger-settings controls and meter timer. The configuration chain's
// steps and the software-alarm file go to the logger model. The download window gets its replies, the
// transmitter window its list, the meter window and the online graph the live readings; energy loggers go to
// the energy-logger model. Windows that do not exist yet (during start-up) are left alone.

#include "kestrum/link/MarlotReplyHost.h"

class ProgramReplyHost : public MarlotReplyHost {
public:
    int connectionMode() const override;
    int taskWord() const override;
    void setTaskWord(int task) override;
    void clearSettingsSent() override;
    bool quitPending() const override;
    void beep() override;
    int showMessage(const QString& text, int flags) override;
    bool tracing() const override;
    void traceOfflineCommand(const QString& line) override;
    void dispatchTaskStep(const uint8_t* data, int count) override;
    void loadDasFile() override;

    bool downloadFileOpen() const override;
    bool awaitingIdent() const override;
    bool awaitingRunHeader() const override;
    void writeDownloadHeader(const uint8_t* data, int count) override;
    void startRun(const uint8_t* data, int count) override;
    void addRunRow(int run) override;
    void writeBlock(const uint8_t* data, int count) override;

    void showMeteringWindows() override;
    bool meterWindowMetering() const override;
    bool meterGraphMetering() const override;
    void updateMeters() override;
    bool energyMode() const override;
    void energyLoggerIdentified() override;
    void leaveEnergyMode() override;
    void startEnergyDownload(const uint8_t* data, int count) override;

    void addGraphReadings() override;
    void enableMeterTimer() override;
    void showTransmitters(int count, const TransmitterStruct* table) override;
    void enableLoggerSettings() override;
    void updateInfo() override;
};
