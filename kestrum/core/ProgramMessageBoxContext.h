#pragma once
// The running program as the message boxes see it: the main window's Automated choice and metering timer,
// the logger model's refresh timer, the connection mode and the two metering windows.

#include "kestrum/core/services/TMsgBox.h"

class ProgramMessageBoxContext : public MessageBoxContext {
public:
    bool automatedSelected() const override;
    bool loggerConnected() const override;
    bool meteringActive() const override;
    void stopRefreshTimer() override;
    void startRefreshTimer() override;
    void stopMeterTimer() override;
    void startMeterTimer() override;
};
