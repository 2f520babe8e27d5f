#pragma once
// The running program as the message boxes see it: the main window's Automated choice and metering timer,
// the logger model's refresh timer, the connection mode, the two metering windows, and whether an automated
// contact runs unattended, whose log is told what no box shows, and whether the system asked the program to end.

#include "kestrum/core/services/TMsgBox.h"

class ProgramMessageBoxContext : public MessageBoxContext {
public:
    bool automatedSelected() const override;
    bool unattended() const override;
    bool systemClosing() const override;
    void tellUnattended(const QString& text) override;
    bool loggerConnected() const override;
    bool meteringActive() const override;
    void stopRefreshTimer() override;
    void startRefreshTimer() override;
    void stopMeterTimer() override;
    void startMeterTimer() override;
};
