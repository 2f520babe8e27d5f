#pragma once
// The windows around the logger model as the model sees them: commands go into the comms window's ring,
// texts into the main window's status bar, messages through the message boxes, the caches into the core's
// folders; the meter window follows new channel settings and alarm levels while it meters. The automated
// contact keeps the neutral behaviour until it exists. Windows that do not exist yet (during start-up) are
// left alone.

#include "kestrum/link/MarlotHost.h"

class ProgramMarlotHost : public MarlotHost {
public:
    void bufferCommand(int length, char letter, const uint8_t* data) override;
    void flushCommands() override;
    void showPanel(int panel, const QString& text) override;
    bool refreshHeldBack() const override;
    int showPausingTimers(const QString& text, int flags) override;

    QString marlotsPath() const override;
    QString setupPath() const override;
    void addDebugLine(const QString& line) override;
    void enableChannelCommands(bool alarmPrograms) override;
    void nameNewLogger() override;
    void channelsKnown() override;
    void channelInfoUpdated() override;
    void alarmProgramsUpdated() override;
    void alarmLevelsChanged() override;
};
