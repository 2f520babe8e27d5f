#pragma once
// The Communications window: a small dialog for the link settings, and the owner of the link. It keeps the
// link (settings, serial port, command ring, status word, thread flags) and offers it under its own names,
// opens the port of a direct contact, and makes modem calls: it initialises an AT-command modem, dials the
// number of the main window, follows the call into the connecting panel and its messages, hands the
// connected line to the link, and hangs up.
//
// It serves the link's host: the logger model, the debug window and the message boxes directly, the main
// window through the CommsWindowHost that the main window installs.

#include "CommsWindowHost.h"
#include "kestrum/link/CommsHost.h"
#include "kestrum/link/LoggerChanges.h"
#include "kestrum/link/MarlotReplyHost.h"
#include "kestrum/link/ModemLine.h"
#include "kestrum/link/TCommsLink.h"
#include "platform/ui/LazyPart.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
namespace platform::ui { class SerialDeviceBox; }

class TFormComms : public QDialog, public CommsHost {
    Q_OBJECT
    // First, so that the host is there before the link that calls it.
    CommsWindowHost neutralWindowHost_;
    CommsWindowHost* windowHost_ = &neutralWindowHost_;
    MarlotReplyHost neutralReplyHost_;
    MarlotReplyHost* replyHost_ = &neutralReplyHost_;

public:
    static constexpr int PortCount = 8;
    // The one modem of the modem list: the AT-command modem that the modem settings dialog describes.
    static constexpr const char* ModemListName = "AT command modem";

    explicit TFormComms(QWidget* parent = nullptr);
    ~TFormComms() override;

    // The main window; null goes back to the neutral host. It must outlive this window or be reset first.
    void SetWindowHost(CommsWindowHost* host);
    // What the reply decoders and the offline processor need of the program; null goes back to the neutral
    // host. It must outlive this window or be reset first.
    void SetReplyHost(MarlotReplyHost* host);

    // The link and the modem. The modem works on the link's serial port.
    TCommsLink Link;
    ModemLine Modem;

    bool ModemFound = false; // the modem was initialised at start-up
    uint8_t TaskWord = 0;    // the current step of the configuration chain

    // The state of the modem line and of its call.
    bool ModemReady = false;
    bool LineOpen = false;
    bool CallMade = false;
    bool CallActive = false;
    bool HangingUp = false;
    bool EndingCall = false;
    bool ShuttingDown = false;

    // The link under the window's names.
    bool OpenPort();
    void ClosePort();
    void HangUp();
    // Every command of the program is queued here. One that changes the logger is refused while a transfer
    // reads it (LoggerMayChange).
    bool BufferCommand(int length, char letter, const uint8_t* data);
    // False while a transfer would be spoilt by the change: a download by any change, readings being recorded by
    // a change of what they mean. The user is then told why, once for all that one action asked (the box follows
    // the action). A command asks here before it changes anything of its own, and so leaves its window as it was.
    bool LoggerMayChange(LoggerChange change);
    void FlushCommands() { Link.FlushCommands(); }
    void StartComms() { Link.StartComms(); }
    void StopComms() { Link.StopComms(); }
    void ResetRetryCounters() { Link.ResetRetryCounters(); }
    void ReportCommsError(CommsStatus status) { Link.ReportCommsError(status); }

    // Modem calls.
    bool InitModem();
    void EnableModemControls(bool enabled);
    void Dial();
    void LineCallback(ModemLine::CallEvent event, int rate);
    bool ShutdownModem();

    // Handlers.
    void ButtonOKClick();
    void ButtonCancelClick();
    void ButtonHelpClick();
    void ComboBoxModemChange();
    void ButtonModemSettingsClick();

    // Controls.
    QGroupBox* GroupDirect;
    QLabel* LabelBaud;
    QComboBox* ComboDirectBaud;
    QLabel* LabelPort;
    QComboBox* ComboDirectPort;
    QLabel* LabelPortDevice;
    // The device that the chosen port opens; made when the window is first shown or the box first used.
    platform::ui::LazyPart<platform::ui::SerialDeviceBox> ComboPortDevice;
    QCheckBox* CheckBoxFlowControl;
    QGroupBox* GroupModem;
    QLabel* LabelModem;
    QComboBox* ComboBoxModem;
    QPushButton* ButtonModemSettings;
    QCheckBox* CheckBoxNetwork;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QPushButton* ButtonHelp;

    // The link's host.
    bool loggerAwake() const override;
    void restartAwakeTimer() override;
    void stopAwakeTimer() override;
    void restartRefreshTimer() override;
    bool network() const override;
    uint32_t networkAddress() const override;
    char logStatus() const override;
    int multiBlockState() const override;
    void setMultiBlockState(int state) override;
    void stopRefreshTimer() override;
    CommsStatus dispatchReply(const CommsReply& reply) override;
    void processOfflineCommand(char letter, const QByteArray& data) override;
    void showPanel(int panel, const QString& text) override;
    void setCommsCursor(bool busy) override;
    int connectionMode() const override;
    bool keepAsleep() const override;
    bool meteringActive() const override;
    int meterTimerMs() const override;
    bool automated() const override;
    bool quitPending() const override;
    void closeMainWindow() override;
    void resetToIdle() override;
    void channelsConfirmed() override;
    void exchangeSucceeded() override;
    void prepareDisconnect() override;
    void autoStepSucceeded() override;
    void autoStepFailed() override;
    void autoRunStep() override;
    void closeDownloadWindow() override;
    bool hangUpModemCall() override;
    bool modemHangingUp() const override;
    void releaseLine() override;
    int showMessage(const QString& text, MessageKind kind) override;
    void showHelp(int context) override;
    void addDebugLine(const QString& line, DebugColour colour) override;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void FormShow();
    void FormClose();
    void ShowPortDevice();
    void KeepPortDevice();
    void StorePortDevices() const; // the devices chosen, for the ports whose device changed
    bool ListModems();
    bool OpenLine();
    bool CloseLine();
    bool GetModemPort();
    bool DropCall();
    bool EndCall();
    void CallConnected(int rate);
    void CallFailed();
    void CallNotStarted(const QString& portFailure);
    void CallDisconnected(int messageId);
    void CallDropped(bool onHook);
    void StopLinkThread();
    CommsWindowHost& Window() const { return *windowHost_; }

    std::array<QString, PortCount> portDevices_; // the devices of COM1 to COM8 while the window is shown
    bool changeRefusalTold_ = false;              // the box for the action now refused is on its way
    bool dropPending_ = false; // the modem hangs up; its end closes the line
};

extern TFormComms* FormComms;
