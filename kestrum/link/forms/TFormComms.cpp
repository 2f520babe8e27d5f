/*
 * Holds the communications options dialog and serves as the host of the link and of the modem
 * call. The dialog edits the direct port, each port's device, the baud rate, the modem and the
 * network flag, and OK writes them into Link.Settings and the logger model. A modem call starts in
 * Dial, which asks Modem to make it. Each CallState event then reaches LineCallback, which turns
 * it into a caption, a connection or an end of the call. DropCall, EndCall and ShutdownModem
 * unwind a call in that nesting, guarded by CallMade, CallActive, HangingUp, EndingCall and
 * ShuttingDown. The host methods forward to the logger model, the core or the main window host,
 * falling back on CommsHost's own where no model exists.
 */
#include "TFormComms.h"

#include "TFormDebug.h"
#include "TFormModemSettings.h"
#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/TCore.h"
#include "platform/SettingsWriteFailure.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/CommsLog.h"
#include "kestrum/link/OfflineProcessor.h"
#include "kestrum/link/ReplyDispatcher.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "platform/HelpFile.h"
#include "platform/ui/SerialDeviceBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

TFormComms* FormComms = nullptr;

namespace {

using namespace MsgBoxStyle;
using CallEvent = ModemLine::CallEvent;

// String ids.
constexpr int TextBps = 69;
constexpr int TextConnectedAt = 72;
constexpr int TextDialling = 73;
constexpr int TextLineReplyOk = 74;
constexpr int TextNoDialTone = 75;
constexpr int TextRinging = 76;
constexpr int TextCouldNotInitiate = 77;
constexpr int TextHangingUp = 78;
constexpr int TextLineBusy = 79;
constexpr int TextInvalidHandle = 91;
constexpr int TextNoNumber = 115;
constexpr int TextNoAnswer = 116;
constexpr int TextNoDialToneMessage = 117;
constexpr int TextHangUpProblem = 118;
constexpr int TextModemConnection = 490;

constexpr int CommsHelpContext = 780;
constexpr int ConnectionPanel = 0;

// The baud combo lists these rates first and the Auto item after them. FormShow shows 9600 for a
// stored rate that is not in this list.
const QStringList BaudRates = {QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                               QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("28800"),
                               QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")};
const QString AutoBaudItem = QStringLiteral("Auto");
const QString DefaultBaudItem = QStringLiteral("9600");

// The return after the switch covers a value outside the enumeration, which then gets the error
// icon.
int flagsOf(CommsHost::MessageKind kind)
{
    switch (kind) {
    case CommsHost::MessageKind::Error:
        return MB_ICONERROR;
    case CommsHost::MessageKind::Warning:
        return MB_ICONWARNING;
    case CommsHost::MessageKind::WarningYesNo:
        return MB_YESNO | MB_ICONWARNING;
    }
    return MB_ICONERROR;
}

// Without a message box service nothing is shown and IDOK is returned, so a yes/no question then
// reads as OK.
int showMessageBox(const QString& text, int flags) { return MsgBox ? MsgBox->Show(text, flags) : IDOK; }

int showPausingTimers(const QString& text, int flags) { return MsgBox ? MsgBox->ShowPausingTimers(text, flags) : IDOK; }

// Events of a call that is still wanted; after a drop they are stale and the modem's Idle follows.
bool isCallProgress(CallEvent event) { return event != CallEvent::Idle && event != CallEvent::HangUpFailed; }

} // namespace

// Link is built with this dialog as its host, and Modem works on Link's port, so Link must already
// be constructed when Modem's initializer runs. Connecting CallState routes every modem event to
// LineCallback.
TFormComms::TFormComms(QWidget* parent) : QDialog(parent), Link(*this), Modem(Link.Port())
{
    CreateControls();
    connect(&Modem, &ModemLine::CallState, this, &TFormComms::LineCallback);
}

// The modem is shut down before the link whose port it uses.
TFormComms::~TFormComms()
{
    Link.Settings.Write();
    Modem.Shutdown();
    Link.Shutdown();
}

// A null host restores the neutral one, so windowHost_ is never null.
void TFormComms::SetWindowHost(CommsWindowHost* host) { windowHost_ = host ? host : &neutralWindowHost_; }

// The same holds for replyHost_.
void TFormComms::SetReplyHost(MarlotReplyHost* host) { replyHost_ = host ? host : &neutralReplyHost_; }

// ---- The window ----

void TFormComms::CreateControls()
{
    setWindowTitle(langText(907));

    GroupDirect = new QGroupBox(langText(917), this);
    LabelBaud = new QLabel(langText(900), GroupDirect);
    ComboDirectBaud = new QComboBox(GroupDirect);
    ComboDirectBaud->addItems(BaudRates);
    ComboDirectBaud->addItem(AutoBaudItem);
    LabelPort = new QLabel(langText(963), GroupDirect);
    ComboDirectPort = new QComboBox(GroupDirect);
    // The items are COM1 to COM<PortCount>; ButtonOKClick reads the port number back by dropping
    // the first three letters.
    for (int port = 1; port <= PortCount; ++port)
        ComboDirectPort->addItem(QStringLiteral("COM%1").arg(port));
    LabelPortDevice = new QLabel(QStringLiteral("De&vice:"), GroupDirect);
    auto* directLayout = new QFormLayout(GroupDirect);
    directLayout->addRow(LabelBaud, ComboDirectBaud);
    directLayout->addRow(LabelPort, ComboDirectPort);
    // The box lists the serial devices present, which the window lists again each time it is shown.
    ComboPortDevice.makeWhenNeeded(this, [this, directLayout, row = directLayout->rowCount()] {
        auto* box = new platform::ui::SerialDeviceBox(GroupDirect);
        LabelPortDevice->setBuddy(box);
        directLayout->insertRow(row, LabelPortDevice, box);
        connect(box, &QComboBox::currentTextChanged, this, &TFormComms::KeepPortDevice);
        return box;
    });
    CheckBoxFlowControl = new QCheckBox(langText(489), GroupDirect);
    // The flow control box cannot be changed here: FormShow sets it from the settings and OK
    // writes that same state back.
    CheckBoxFlowControl->setEnabled(false);
    directLayout->addRow(CheckBoxFlowControl);

    GroupModem = new QGroupBox(langText(TextModemConnection), this);
    LabelModem = new QLabel(langText(948), GroupModem);
    ComboBoxModem = new QComboBox(GroupModem);
    // The modem controls stay disabled until InitModem succeeds.
    ComboBoxModem->setEnabled(false);
    ButtonModemSettings = new QPushButton(langText(488), GroupModem);
    ButtonModemSettings->setEnabled(false);
    auto* modemLayout = new QHBoxLayout(GroupModem);
    modemLayout->addWidget(LabelModem);
    modemLayout->addWidget(ComboBoxModem, 1);
    modemLayout->addWidget(ButtonModemSettings);

    CheckBoxNetwork = new QCheckBox(langText(486), this);

    auto* buttons = new QDialogButtonBox(this);
    ButtonOK = buttons->addButton(langText(954), QDialogButtonBox::AcceptRole);
    ButtonCancel = buttons->addButton(langText(902), QDialogButtonBox::RejectRole);
    ButtonHelp = buttons->addButton(langText(925), QDialogButtonBox::HelpRole);
    ButtonOK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupDirect);
    layout->addWidget(GroupModem);
    layout->addWidget(CheckBoxNetwork);
    layout->addWidget(buttons);

    connect(ButtonOK, &QPushButton::clicked, this, &TFormComms::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormComms::ButtonCancelClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormComms::ButtonHelpClick);
    connect(ButtonModemSettings, &QPushButton::clicked, this, &TFormComms::ButtonModemSettingsClick);
    // activated fires only on the user's choice, not on setCurrentIndex, so FormClose calls
    // ComboBoxModemChange itself.
    connect(ComboBoxModem, &QComboBox::activated, this, &TFormComms::ComboBoxModemChange);
    connect(ComboDirectPort, &QComboBox::currentIndexChanged, this, &TFormComms::ShowPortDevice);
}

// A spontaneous show, such as a restore from the taskbar, does not reload the options, so edits in
// progress survive it.
void TFormComms::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFormComms::FormShow()
{
    const LinkSettings& settings = Link.Settings;
    for (int port = 1; port <= PortCount; ++port)
        portDevices_[size_t(port - 1)] = LinkSettings::DeviceForPort(port);
    {
        // Signals are blocked so that relisting the devices does not reach KeepPortDevice and
        // overwrite the current port's device.
        const QSignalBlocker quiet(ComboPortDevice);
        ComboPortDevice->listDevices();
    }
    // A stored port outside 1..PortCount leaves the combo with no selection (index -1).
    ComboDirectPort->setCurrentIndex(settings.ComPort >= 1 && settings.ComPort <= PortCount ? settings.ComPort - 1 : -1);
    ShowPortDevice();
    const QString baudItem = settings.AutoBaud ? AutoBaudItem : QString::number(settings.BaudRate);
    // Example: a stored rate of 14400 is not in the list, so 9600 is shown; with AutoBaud set,
    // Auto is shown whatever the rate.
    ComboDirectBaud->setCurrentText(BaudRates.contains(baudItem) || settings.AutoBaud ? baudItem : DefaultBaudItem);
    CheckBoxNetwork->setChecked(MarlotModel && MarlotModel->Network.load() != 0);
    CheckBoxFlowControl->setChecked(settings.FlowControl);
}

// Each port keeps its own device; a port without a stored device opens /dev/ttyS<n-1>.
void TFormComms::ShowPortDevice()
{
    const int index = ComboDirectPort->currentIndex();
    const QSignalBlocker quiet(ComboPortDevice);
    // With no port selected, the device box is cleared and both it and its label are disabled.
    // Blocking signals keeps this display from counting as the user's choice.
    ComboPortDevice->setDevice(index >= 0 ? portDevices_[size_t(index)] : QString());
    ComboPortDevice->setEnabled(index >= 0);
    LabelPortDevice->setEnabled(index >= 0);
}

void TFormComms::KeepPortDevice()
{
    // The user's pick is held in memory only, for the port now selected; OK stores it.
    const int index = ComboDirectPort->currentIndex();
    if (index >= 0)
        portDevices_[size_t(index)] = ComboPortDevice->device();
}

// The ports' devices are stored at once; devices the store cannot take keep the dialog open with them.
void TFormComms::ButtonOKClick()
{
    // When storeOrAsk returns false, nothing else is applied and the dialog stays open.
    if (!settingswrite::storeOrAsk([this] { StorePortDevices(); }))
        return;
    LinkSettings& settings = Link.Settings;
    // A stored port outside the list leaves it without a selection; the stored port is then kept.
    if (ComboDirectPort->currentIndex() >= 0)
        settings.ComPort = ComboDirectPort->currentText().mid(3).toInt();
    settings.AutoBaud = ComboDirectBaud->currentText() == AutoBaudItem;
    // With Auto chosen, BaudRate is stored as 9600 next to AutoBaud.
    settings.BaudRate = settings.AutoBaud ? DefaultBaudItem.toInt() : ComboDirectBaud->currentText().toInt();
    settings.ModemName = ComboBoxModem->currentText();
    if (MarlotModel)
        MarlotModel->Network = CheckBoxNetwork->isChecked() ? 1 : 0;
    settings.FlowControl = CheckBoxFlowControl->isChecked();
    Window().setCheckNetwork(CheckBoxNetwork->isChecked());
    accept();
}

void TFormComms::StorePortDevices() const
{
    // A port with no device chosen gets its default device. Only ports whose device differs from
    // the stored one are written.
    for (int port = 1; port <= PortCount; ++port) {
        const QString& chosen = portDevices_[size_t(port - 1)];
        const QString device = chosen.isEmpty() ? LinkSettings::DefaultDeviceForPort(port) : chosen;
        if (device != LinkSettings::DeviceForPort(port))
            LinkSettings::SetDeviceForPort(port, device);
    }
}

void TFormComms::ButtonCancelClick() { reject(); }

void TFormComms::ButtonHelpClick() { showHelp(CommsHelpContext); }

void TFormComms::done(int result)
{
    // Every close through accept or reject, including Escape, runs FormClose after the dialog has
    // closed.
    QDialog::done(result);
    FormClose();
}

// A modem chosen and then cancelled is undone.
void TFormComms::FormClose()
{
    // After OK this reselects the modem just stored; after Cancel it reverts the user's pick. A
    // name not in the list gives index -1. The line is then closed and reopened for the selection.
    ComboBoxModem->setCurrentIndex(ComboBoxModem->findText(Link.Settings.ModemName));
    ComboBoxModemChange();
}

void TFormComms::ComboBoxModemChange()
{
    // OpenLine sets LineOpen again only while ModemReady is set.
    CloseLine();
    OpenLine();
}

void TFormComms::ButtonModemSettingsClick()
{
    TFormModemSettings dialog(Modem.Settings, this);
    dialog.exec();
}

// ---- The port ----

bool TFormComms::OpenPort() { return Link.OpenPort(); }

bool TFormComms::BufferCommand(int length, char letter, const uint8_t* data)
{
    // ChangeMadeBy judges the command from its letter and length - 3 data bytes. A command that
    // changes nothing is always queued; a refused one is logged in red and returns false.
    const LoggerChange change = ChangeMadeBy(letter, data, length - 3, replyHost_->energyMode());
    if (change != LoggerChange::None && !LoggerMayChange(change)) {
        Link.AddDebugLine(QStringLiteral("Command %1 not queued: a transfer is under way.").arg(QChar(letter)),
                          DebugColour::Red);
        return false;
    }
    return Link.BufferCommand(length, letter, data);
}

// The box is shown once the action has returned, so that an action that queues several changes is told once
// and nothing it queues waits on the box.
bool TFormComms::LoggerMayChange(LoggerChange change)
{
    // Without Core no transfer is known, so every change is allowed.
    const QString transfer = Core ? Core->TransferUnderWay(change) : QString();
    if (transfer.isEmpty())
        return true;
    // Only the first refusal schedules a box, and later refusals before it shows add none. The
    // flag is cleared before the box opens, so a refusal made while it is up gets a box of its
    // own.
    if (!std::exchange(changeRefusalTold_, true)) {
        QTimer::singleShot(0, this, [this, transfer] {
            changeRefusalTold_ = false;
            MsgBox->Show(transfer, MsgBoxStyle::MB_ICONINFORMATION);
        });
    }
    return false;
}

void TFormComms::ClosePort() { Link.ClosePort(); }

void TFormComms::HangUp() { Link.HangUp(); }

// ---- The modem line ----

bool TFormComms::InitModem()
{
    // ModemReady is set first because ListModems and OpenLine both require it. On failure
    // ShutdownModem clears it again.
    ModemReady = true;
    const bool ready = ListModems() && OpenLine();
    ComboBoxModem->setEnabled(ready);
    ButtonModemSettings->setEnabled(ready);
    if (!ready)
        ShutdownModem();
    return ready;
}

void TFormComms::EnableModemControls(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{LabelModem, ComboBoxModem, ButtonModemSettings, GroupModem})
        control->setEnabled(enabled);
    // A disabled modem group also loses its title.
    GroupModem->setTitle(enabled ? langText(TextModemConnection) : QString());
}

bool TFormComms::ListModems()
{
    if (!ModemReady)
        return false;
    ComboBoxModem->clear();
    // The list holds the single entry ModemListName; a stored name that differs from it is
    // replaced by it.
    ComboBoxModem->addItem(QString::fromLatin1(ModemListName));
    const int stored = ComboBoxModem->findText(Link.Settings.ModemName);
    ComboBoxModem->setCurrentIndex(stored >= 0 ? stored : 0);
    if (stored < 0)
        Link.Settings.ModemName = ComboBoxModem->currentText();
    return true;
}

bool TFormComms::OpenLine()
{
    if (!ModemReady)
        return false;
    // Opening and closing the line only set LineOpen; no device is touched.
    LineOpen = true;
    return true;
}

bool TFormComms::CloseLine()
{
    LineOpen = false;
    return true;
}

bool TFormComms::ShutdownModem()
{
    // A modem that is not ready, or a shutdown already under way, counts as shut down.
    if (!ModemReady || ShuttingDown)
        return true;
    ShuttingDown = true;
    // Clearing CallMade first makes DropCall return at once without a hang-up, so EndCall only
    // closes the line and its port.
    CallMade = false;
    const bool ended = EndCall();
    if (ended) {
        Modem.Shutdown();
        ModemReady = false;
    }
    ShuttingDown = false;
    return ended;
}

// ---- A call ----

void TFormComms::Dial()
{
    const QString number = Window().telephoneNumber();
    const QByteArray dialString = ModemLine::DialString(number);
    // An empty dial string shows the error and asks for a number; no line or port state changes.
    if (dialString.isEmpty()) {
        showMessageBox(langText(TextNoNumber), MB_ICONERROR);
        Window().askForTelephoneNumber();
        return;
    }
    // A line closed after a failed dial stays closed until the window reopens it.
    if (!LineOpen || !Modem.MakeCall(dialString, Link.Settings.BaudRate)) {
        CallNotStarted(QString());
        return;
    }
    // CallMade stays set until the call is shut down, while CallActive is cleared as soon as the
    // call is dropped or fails.
    CallMade = true;
    CallActive = true;
}

void TFormComms::LineCallback(ModemLine::CallEvent event, int rate)
{
    // Once CallActive is false, late progress events of the old call are ignored. Idle and
    // HangUpFailed always pass, since they finish a drop.
    if (isCallProgress(event) && !CallActive)
        return;
    switch (event) {
    case CallEvent::Accepted:
        Window().enableDisconnect(true);
        Window().setConnectingCaption(langText(TextLineReplyOk));
        break;
    case CallEvent::Dialling:
        Window().setConnectingCaption(langText(TextDialling));
        break;
    case CallEvent::Ringing:
        Window().setConnectingCaption(langText(TextRinging));
        break;
    case CallEvent::Connected:
        CallConnected(rate);
        break;
    case CallEvent::Busy:
        CallDisconnected(TextLineBusy);
        break;
    case CallEvent::NoAnswer:
        CallDisconnected(TextNoAnswer);
        break;
    case CallEvent::NoDialtone:
        Window().setConnectingCaption(langText(TextNoDialTone));
        CallDisconnected(TextNoDialToneMessage);
        break;
    case CallEvent::NoCarrier:
        DropCall(); // an ordinary end of the call: nothing to tell
        break;
    case CallEvent::Failed:
        CallFailed();
        break;
    case CallEvent::Idle:
    case CallEvent::HangUpFailed:
        CallDropped(event == CallEvent::Idle);
        break;
    }
}

// The line closes once the modem is on hook, or has failed to say so; an exit that waited for it goes on.
void TFormComms::CallDropped(bool onHook)
{
    // Either end event finishes a pending drop. Idle hangs up the link; HangUpFailed tells the
    // problem and closes the port directly.
    HangingUp = false;
    dropPending_ = false;
    if (onHook) {
        HangUp();
    } else {
        showPausingTimers(langText(TextHangUpProblem), MB_ICONERROR);
        ClosePort();
    }
    // An exit that waited for the hang-up closes the main window now.
    if (quitPending())
        closeMainWindow();
}

void TFormComms::CallConnected(int rate)
{
    // The connection rate becomes the link's rate.
    Link.LinkRate = uint32_t(rate);
    Window().setConnectingCaption(langText(TextConnectedAt) + QString::number(rate) + langText(TextBps));
    // When the port is not open, GetModemPort has already told the user and the call is dropped
    // instead of starting a contact.
    if (GetModemPort())
        Window().startContact(true);
    else
        DropCall();
}

// The modem could not start the call; when its device did not open, the reason is told.
void TFormComms::CallFailed()
{
    CallMade = false;
    CallActive = false;
    // An empty PortFailure gives the plain could-not-initiate message.
    CallNotStarted(Link.PortFailure());
}

// The line is closed with a call that never started, and the main window goes back to idle, also when the
// line was closed already and there is nothing for the hang-up to close.
void TFormComms::CallNotStarted(const QString& portFailure)
{
    if (portFailure.isEmpty()) {
        showMessageBox(langText(TextCouldNotInitiate), MB_ICONERROR);
    } else {
        showMessageBox(langText(TextCouldNotInitiate) + u'\n' + portFailure, MB_ICONERROR);
        CommsLog::Append(portFailure);
    }
    // EndCall closes the port itself only when the line was open, so the port is closed here in
    // the other case.
    const bool lineWasOpen = LineOpen;
    EndCall();
    if (!lineWasOpen)
        ClosePort();
}

void TFormComms::CallDisconnected(int messageId)
{
    showPausingTimers(langText(messageId), MB_ICONERROR);
    // An automated contact records the failed step and runs its next step before the call is
    // dropped.
    if (Window().automated()) {
        Window().autoStepFailed();
        Window().autoRunStep();
    }
    DropCall();
}

// The connected call's line becomes the link's, with the modem link's per-byte time-out.
bool TFormComms::GetModemPort()
{
    if (!Link.Port().isOpen()) {
        showMessageBox(langText(TextInvalidHandle), MB_ICONERROR);
        return false;
    }
    // The modem link's time-out replaces the port's per-byte time-out for this call.
    Link.Port().setByteTimeoutMs(int(Link.Settings.ModemTimeout));
    return true;
}

// True when no drop is pending afterwards; false when the modem is hanging up and Idle will follow.
bool TFormComms::DropCall()
{
    // HangingUp guards against reentry while the link thread stops or the modem drops: a nested
    // call returns true at once. With no call made, there is nothing to drop.
    if (HangingUp || !CallMade)
        return true;
    HangingUp = true;
    Window().enableDisconnect(false);
    if (CallActive) {
        StopLinkThread();
        // When Modem.Drop starts a hang-up, dropPending_ stays set and false is returned until
        // Idle or HangUpFailed reaches CallDropped.
        const bool dropping = Modem.Drop();
        dropPending_ = dropping;
        CallActive = false;
        HangingUp = false;
        return !dropping;
    }
    // A call already dropped (CallActive false) needs no hang-up.
    HangingUp = false;
    return true;
}

bool TFormComms::EndCall()
{
    // With a drop still pending, LineOpen and the port stay as they are; CallDropped closes them
    // later.
    if (!LineOpen || EndingCall)
        return true;
    EndingCall = true;
    const bool dropped = DropCall();
    if (dropped) {
        LineOpen = false;
        ClosePort();
    }
    EndingCall = false;
    return dropped;
}

// The modem needs the line to hang up: an exchange still on it is stopped at once.
void TFormComms::StopLinkThread()
{
    if (!Link.ThreadRunning())
        return;
    // Shutting the link down also clears the busy cursor it showed.
    Link.Shutdown();
    Window().setCommsCursor(false);
}

// True from the moment Modem.Drop starts a hang-up until Idle or HangUpFailed arrives.
bool TFormComms::modemHangingUp() const { return dropPending_; }

// Every close of the line passes here: the modem is on hook before its port closes.
void TFormComms::releaseLine()
{
    // Besides releasing the modem, any pending drop and the active call are forgotten, so late
    // events of that call are ignored.
    Modem.Release();
    CallActive = false;
    dropPending_ = false;
}

bool TFormComms::hangUpModemCall()
{
    if (!CallActive)
        return dropPending_; // the hang-up under way closes the line when it has ended
    Window().showPanel(ConnectionPanel, langText(TextHangingUp));
    // DropCall returning true means no Idle will follow, so the problem is told and the port
    // closed here. The method still returns true because the close has been handled.
    if (DropCall()) {
        showPausingTimers(langText(TextHangUpProblem), MB_ICONERROR);
        ClosePort();
    }
    return true;
}

// ---- The link's host ----

bool TFormComms::loggerAwake() const { return MarlotModel ? MarlotModel->IsAwake() : CommsHost::loggerAwake(); }

// With a logger model the timer calls go to it; without one the awake timer uses CommsHost's
// version, while the refresh timer calls do nothing.
void TFormComms::restartAwakeTimer()
{
    if (MarlotModel)
        MarlotModel->RestartAwakeTimer();
    else
        CommsHost::restartAwakeTimer();
}

void TFormComms::stopAwakeTimer()
{
    if (MarlotModel)
        MarlotModel->StopAwakeTimer();
    else
        CommsHost::stopAwakeTimer();
}

void TFormComms::restartRefreshTimer()
{
    if (MarlotModel)
        MarlotModel->RestartRefreshTimer();
}

bool TFormComms::network() const { return MarlotModel && MarlotModel->Network.load() != 0; }

// Without a logger model the network address reads as 0.
uint32_t TFormComms::networkAddress() const { return MarlotModel ? MarlotModel->NetworkAddress.load() : 0; }

char TFormComms::logStatus() const { return MarlotModel ? MarlotModel->LogStatus.load() : CommsHost::logStatus(); }

int TFormComms::multiBlockState() const { return MarlotModel ? MarlotModel->MultiBlockState.load() : CommsHost::multiBlockState(); }

void TFormComms::setMultiBlockState(int state)
{
    if (MarlotModel)
        MarlotModel->MultiBlockState = state;
    else
        CommsHost::setMultiBlockState(state);
}

void TFormComms::stopRefreshTimer()
{
    if (MarlotModel)
        MarlotModel->RefreshTimer->stop();
}

// In energy mode the energy logger decodes the replies; its status reply shares the logger model's decoding.
CommsStatus TFormComms::dispatchReply(const CommsReply& reply)
{
    // Without a logger model the reply goes to CommsHost's own dispatch.
    if (!MarlotModel)
        return CommsHost::dispatchReply(reply);
    // In energy mode the energy logger gets the raw bytes, the first parameter, the letter, the
    // data count and the link's status. Otherwise a ReplyDispatcher is built for this one reply
    // over the model and the reply host.
    if (replyHost_->energyMode() && EnergyLogger)
        return EnergyLogger->DispatchReply(reinterpret_cast<const uint8_t*>(reply.data.constData()),
                                           reply.firstParameter, reply.letter, reply.dataCount(), Link.Status());
    return ReplyDispatcher(*MarlotModel, *replyHost_).DispatchReply(reply);
}

// Offline, the status word takes each decoder's result.
void TFormComms::processOfflineCommand(char letter, const QByteArray& data)
{
    // Without a logger model an offline command is dropped and the link's status is left
    // unchanged.
    if (!MarlotModel)
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    Link.SetStatus(OfflineProcessor(*MarlotModel, *replyHost_).ProcessOfflineCommand(letter, bytes, int(data.size())));
}

void TFormComms::showPanel(int panel, const QString& text) { Window().showPanel(panel, text); }

void TFormComms::setCommsCursor(bool busy) { Window().setCommsCursor(busy); }

// Without Core the connection mode reads as 0.
int TFormComms::connectionMode() const { return Core ? Core->ConnectionMode : 0; }

bool TFormComms::keepAsleep() const { return Core && Core->KeepAsleep; }

bool TFormComms::meteringActive() const { return Window().meteringActive(); }

int TFormComms::meterTimerMs() const { return Window().meterTimerMs(); }

bool TFormComms::automated() const { return Window().automated(); }

bool TFormComms::quitPending() const { return Window().quitPending(); }

void TFormComms::closeMainWindow() { Window().closeMainWindow(); }

void TFormComms::resetToIdle() { Window().resetToIdle(); }

void TFormComms::channelsConfirmed() { Window().channelsConfirmed(); }

void TFormComms::exchangeSucceeded() { Window().exchangeSucceeded(); }

void TFormComms::prepareDisconnect() { Window().prepareDisconnect(); }

void TFormComms::autoStepSucceeded() { Window().autoStepSucceeded(); }

void TFormComms::autoStepFailed() { Window().autoStepFailed(); }

void TFormComms::autoRunStep() { Window().autoRunStep(); }

void TFormComms::closeDownloadWindow() { Window().closeDownloadWindow(); }

// Messages asked for by the link pause the timers while they show, and WarningYesNo returns the
// user's yes or no.
int TFormComms::showMessage(const QString& text, MessageKind kind) { return showPausingTimers(text, flagsOf(kind)); }

void TFormComms::showHelp(int context)
{
    const QString helpFile = applicationHelpFile();
    // Only a missing help file is reported; other results of opening it pass silently.
    if (platform::openHelpFile(helpFile, context) == platform::HelpResult::Missing)
        showMessageBox(QStringLiteral("The help file %1 is missing.").arg(helpFile), MB_ICONERROR);
}

void TFormComms::addDebugLine(const QString& line, DebugColour colour)
{
    // Without the debug window, debug lines are dropped.
    if (FormDebug)
        FormDebug->AddLine(line, colour);
}
