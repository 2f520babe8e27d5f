#pragma once
// The main window and the application core as the comms window sees them: the status bar, the cursor, the
// contact wizard's controls, the start of a contact once a modem call is up, and what the end of an exchange
// changes in the windows. Installed into the comms window once both windows exist.

#include "kestrum/link/forms/CommsWindowHost.h"

class MainWindowCommsHost : public CommsWindowHost {
public:
    void showPanel(int panel, const QString& text) override;
    void setCommsCursor(bool busy) override;

    QString telephoneNumber() const override;
    void askForTelephoneNumber() override;
    void setConnectingCaption(const QString& text) override;
    void enableDisconnect(bool enabled) override;
    void setCheckNetwork(bool checked) override;
    void startContact(bool modemConnected) override;
    void beginContact() override;
    void autoTell(const QString& text) override;
    void resetToIdle() override;

    bool automated() const override;
    bool quitPending() const override;
    void closeMainWindow() override;
    bool meteringActive() const override;
    int meterTimerMs() const override;

    void exchangeSucceeded() override;
    void prepareDisconnect() override;
    void closeDownloadWindow() override;

    void autoStepSucceeded() override;
    void autoStepFailed() override;
    void autoRunStep() override;

private:
    void FirstExchangeSucceeded();
    void FirstEnergyExchangeSucceeded();
    bool busyCursor_ = false;
};
