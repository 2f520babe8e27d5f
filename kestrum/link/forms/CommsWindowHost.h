#pragma once
// What the comms window needs of the main window and the application core: the status bar and the cursor,
// the contact wizard's controls (the telephone number, the connecting panel, Disconnect, the network box),
// the start of a contact once a modem call is connected, what the end of an exchange changes, and the
// automated contact. The main window installs one with TFormComms::SetWindowHost; every call has a neutral
// default, so the comms window works without one (tests install their own).

#include <QString>

class CommsWindowHost {
public:
    virtual ~CommsWindowHost() = default;

    // Status bar and cursor.
    virtual void showPanel(int panel, const QString& text) {}
    virtual void setCommsCursor(bool busy) {} // unless the online graph is placing a note

    // The contact wizard.
    virtual QString telephoneNumber() const { return {}; } // EditTelephone
    // There is no number to dial: enable the contact menus, show the connect-method panel, focus the number.
    virtual void askForTelephoneNumber() {}
    virtual void setConnectingCaption(const QString& text) {} // PanelConnecting
    virtual void enableDisconnect(bool enabled) {}           // the Disconnect button and menu item
    virtual void setCheckNetwork(bool checked) {}
    virtual void beginContact() {} // a modem contact begins at its dial
    virtual void startContact(bool modemConnected) {}        // TCore::StartContact
    virtual void resetToIdle() {}

    // Main window state.
    virtual bool automated() const { return false; } // RadioAutomated is checked
    virtual bool quitPending() const { return false; }
    virtual void closeMainWindow() {}
    virtual bool meteringActive() const { return false; } // the meter window or the online graph
    virtual int meterTimerMs() const { return 3000; }

    // The end of an exchange: see CommsHost.
    virtual void channelsConfirmed() {}
    virtual void exchangeSucceeded() {}
    virtual void prepareDisconnect() {}
    virtual void closeDownloadWindow() {}

    // The automated contact.
    virtual void autoStepSucceeded() {}
    virtual void autoStepFailed() {}
    virtual void autoRunStep() {}
    virtual void autoTell(const QString& text) {} // a failure the contact's log tells, even after a stop
};
