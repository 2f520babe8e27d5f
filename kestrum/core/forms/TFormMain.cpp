#include "TFormMain.h"

#include "MainWindowCommsHost.h"
#include "StatusPanels.h"
#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/NetworkHistory.h"
#include "kestrum/core/ShellFileTypes.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormPhoneList.h"
#include "kestrum/metering/forms/TFormEnergyMeter.h"
#include "kestrum/metering/forms/ReadingsQuestion.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "kestrum/metering/forms/TFormMultSetup.h"
#include "kestrum/setup/forms/TFormAlarms.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "kestrum/setup/forms/TFormTxRelAndBat.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/IntervalTimer.h"
#include "platform/ui/MnemonicPrecedence.h"
#include "platform/ui/ModalInFront.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QToolButton>

TFormMain* FormMain = nullptr;

namespace {

constexpr int DesignWidth = 560;
constexpr int DesignHeight = 420;

constexpr int MainHelpContext = 100;
constexpr int ExitHelpContext = 1350;
constexpr int DisconnectHelpContext = 950;

// String ids of the window's own texts.
constexpr int TextCommsIdle = 71;
constexpr int TextWorkingOffline = 293;
constexpr int TextNetworkHistoryInvalid = 320;
constexpr int TextUntitled = 416;
constexpr int TextConnected = 910;
constexpr int TextDisconnected = 918;
constexpr int TextRetries = 960;

const QString MainFormTopValue = QStringLiteral("MainFormTop");
const QString MainFormLeftValue = QStringLiteral("MainFormLeft");
const QString MeterTimerValue = QStringLiteral("MeterTimer");
const QString MeterOpenValue = QStringLiteral("MeterOpen");
const QString UseCalendarValue = QStringLiteral("UseCalendar");
const QString FullPathValue = QStringLiteral("FullPath");


void setMenuShown(QMenu* menu, bool shown) { menu->menuAction()->setVisible(shown); }

} // namespace

TFormMain::TFormMain(QWidget* parent)
    : QMainWindow(parent)
    , MeterTimer(new platform::ui::IntervalTimer(this))
    , TimerQuit(new platform::ui::IntervalTimer(this))
    , TimerRefreshLog(new platform::ui::IntervalTimer(this))
    , commsWindow_(std::make_unique<MainWindowCommsHost>())
{
    MeterTimer->setEnabled(false);
    MeterTimer->setInterval(DefaultMeterTimerMs);
    resize(DesignWidth, DesignHeight);
    CreateTimers();
    CreateControls();
    ConnectHandlers();
    // The wizard's buttons share letters with the menus; as on the system the captions were written for,
    // the buttons come first.
    platform::ui::MnemonicPrecedence::install(this);
    FormCreate();
}

TFormMain::~TFormMain() { FormDestroy(); }

void TFormMain::FormCreate()
{
    ReadPosition();
    ReadSettings();
    RegisterFileTypes();
    StartPanel = PanelDefaultStart;
    ConnectedPanel = PanelDefaultConnected;
    SetCaption();
    setApplicationHelpFile(JoinPath(Core->ProgramDir, Langs->GetLanguageName() + QStringLiteral(".hlp")));
    QuitPending = false;
    CheckNetwork->setChecked(MarlotModel->Network != 0);
    SetHelpContexts();
    UseButtonTextColour();
    CheckLexenPresent();
    AddDeleteUsers1->setVisible(false);
    ViewAuditTrail1->setVisible(false);
    N11->setVisible(false);
    CheckBoxAutoRestartClick();
    MainStatusBar->setPanelWidths(width());
    RestoreIdleStatusBar();
    LoadNetworkHistory();
    setAcceptDrops(true);
    ShowPanel(StartPanel);
}

void TFormMain::SetHelpContexts()
{
    platform::ui::setHelpContext(this, MainHelpContext);
    platform::ui::setHelpContext(ButtonExit, ExitHelpContext);
    platform::ui::setHelpContext(ButtonDisconnect, DisconnectHelpContext);
}

// The command captions of the start and connected panels and the two logging buttons are drawn in the
// system's button-text colour.
void TFormMain::UseButtonTextColour()
{
    const QColor buttonText = QApplication::palette().color(QPalette::ButtonText);
    for (QWidget* control : std::initializer_list<QWidget*>{SpButtonExport, SpButtonFileView, SpButtonSettings,
                                                            SpButtonConnect, SpButtonDownload, SpButtonMeter,
                                                            SpButtonConfig, SpButtonChans, BitBtnLog, BitBtnClear}) {
        QPalette palette = control->palette();
        palette.setColor(QPalette::ButtonText, buttonText);
        palette.setColor(QPalette::WindowText, buttonText);
        control->setPalette(palette);
    }
}

// A missing stored place centres the window that way; on the first start, with no Positions key at all, the
// window is centred both ways rather than left at a corner of the screen.
void TFormMain::ReadPosition()
{
    platform::Registry registry;
    const bool stored = registry.openKeyReadOnly(QString::fromLatin1(PositionsKey));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int top = stored && registry.valueExists(MainFormTopValue) ? registry.readInteger(MainFormTopValue)
                                                                     : screen.height() / 2 - height() / 2;
    const int left = stored && registry.valueExists(MainFormLeftValue) ? registry.readInteger(MainFormLeftValue)
                                                                       : screen.width() / 2 - width() / 2;
    move(left, top);
}

// Other programs (the scheduler) start this one through FullPath. It is written only once the Settings key
// exists, that is from the second start on.
void TFormMain::ReadSettings()
{
    platform::Registry registry;
    if (!registry.openKey(QString::fromLatin1(TCore::SettingsKey), false))
        return;
    MeterTimer->setInterval(registry.readInteger(MeterTimerValue, DefaultMeterTimerMs));
    MeterOpen = static_cast<std::uint8_t>(registry.readInteger(MeterOpenValue, DefaultMeterOpen));
    UseCalendar = registry.readBool(UseCalendarValue, false);
    registry.writeString(FullPathValue, QCoreApplication::applicationFilePath());
}

void TFormMain::RegisterFileTypes()
{
    const QString programPath = QCoreApplication::applicationFilePath();
    shellfiletypes::registerInClassesRoot(programPath);
    shellfiletypes::registerOnDesktop(programPath, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

// The string table file travels with the program; without it the installation is incomplete. The end takes
// effect when the message loop starts.
void TFormMain::CheckLexenPresent()
{
    if (QFileInfo::exists(platform::programFile(QString::fromLatin1(LexenFile))))
        return;
    MsgBox->Show(QStringLiteral("Can't find ") + QString::fromLatin1(LexenFile)
                     + QStringLiteral(". Please contact Corvane for the latest version."),
                 MsgBoxStyle::MB_ICONERROR);
    if (auto* application = qobject_cast<platform::ui::Application*>(QCoreApplication::instance()))
        application->terminate();
}

// The first line of the history is the address of the networked logger contacted last. A damaged history is
// only dropped from the list here; the file keeps its lines until the next accepted serial number.
void TFormMain::LoadNetworkHistory()
{
    const std::optional<QStringList> lines = networkhistory::read(networkhistory::fileName());
    if (!lines) {
        ForgetNetworkSerial();
        return;
    }
    ComboSerial->clear();
    ComboSerial->addItems(*lines);
    const std::optional<int> serial = networkhistory::defaultSerial(*lines);
    if (serial) {
        MarlotModel->NetworkAddress = static_cast<uint32_t>(*serial);
    } else {
        QApplication::beep();
        MsgBox->Show(langText(TextNetworkHistoryInvalid), MsgBoxStyle::MB_ICONERROR);
        ForgetNetworkSerial();
        ComboSerial->clear();
    }
    ComboSerial->setCurrentIndex(0);
}

void TFormMain::ForgetNetworkSerial()
{
    MarlotModel->Network = 0;
    CheckNetwork->setChecked(false);
    MarlotModel->NetworkAddress = 0;
}

bool TFormMain::RememberNetworkSerial(int serial)
{
    if (serial < networkhistory::LowestSerial || serial > networkhistory::HighestSerial)
        return false;
    QStringList lines;
    for (int i = 0; i < ComboSerial->count(); ++i)
        lines << ComboSerial->itemText(i);
    lines = networkhistory::withSerialFirst(lines, networkhistory::serialText(serial));
    ComboSerial->clear();
    ComboSerial->addItems(lines);
    ComboSerial->setCurrentIndex(0);
    SaveNetworkHistory(lines);
    return true;
}

// An unattended contact remembers its serial number twice, once from the command line and again at its Next:
// a history that cannot be saved is told once, until a save goes through.
void TFormMain::SaveNetworkHistory(const QStringList& lines)
{
    QString reason;
    if (networkhistory::write(networkhistory::fileName(), lines, reason)) {
        networkHistoryFailureTold_ = false;
        return;
    }
    if (networkHistoryFailureTold_)
        return;
    networkHistoryFailureTold_ = true;
    MsgBox->Show(QStringLiteral("The history of network Marlot serial numbers could not be saved in \"%1\". %2")
                     .arg(QDir::toNativeSeparators(networkhistory::fileName()), reason),
                 MsgBoxStyle::MB_ICONWARNING);
}

void TFormMain::ShowPanel(QWidget* panel)
{
    Panels->setCurrentWidget(panel);
    Core->Activity.contactWizardShown(panel == PanelConnectType || panel == PanelConnectMethod);
}

QWidget* TFormMain::VisiblePanel() const { return Panels->currentWidget(); }

// The contact wizard adds its step to the caption: a second copy asking for the program's title finds this
// window then too, and its request waits for the user's contact instead of being lost.
bool TFormMain::BearsTitle(const QString& title) const
{
    return windowTitle() == title || (title == QLatin1String(Title) && Core->Activity.userInContactWizard());
}

void TFormMain::SetCaption(const QString& suffix)
{
    const QString title = QString::fromLatin1(Title);
    setWindowTitle(suffix.isEmpty() ? title : title + QStringLiteral(" - ") + suffix);
}

// A contact that ends while the user is asked about the online graph's readings goes idle once they have
// answered, so that nothing the answer needs is taken away under the question.
void TFormMain::ResetToIdle()
{
    if (FormMeterGraph->Question->HoldContactEnd([this] { ResetToIdle(); }))
        return;
    OfferToSaveLiveReadings();
    FormMetering->FreeMeters();
    CloseMeterWindows();
    ShowLoggerCommands();
    MarlotModel->FreeTables();
    MarlotModel->ResetModel();
    setMenuShown(MarlotMenu, false);
    setMenuShown(ViewMenu, false);
    RestoreIdleStatusBar();
    SetCaption();
    Core->SetupFileName = langText(TextUntitled) + QStringLiteral(".dss");
    Core->SettingsSent = false;
    FormComms->ResetRetryCounters();
    CloseLoggerWindows();
    EnableContactMenus();
    for (QAction* item : {ChannelSetup1, Meter1, Save1, SaveAs1, Download1})
        item->setEnabled(false);
    SpButtonChans->setEnabled(false);
    SpButtonMeter->setEnabled(false);
    AlarmPrograms1->setVisible(false);
    ShowPanel(StartPanel);
    PanelBlanking->hide();
    PanelConnecting->clear();
    unsetCursor();
    FormAuto->close();
    Core->ContactWentIdle();
    Core->Activity.contactMadeOrFailed();
    Core->Activity.disconnectEnded();
}

// Asked before the meter windows close, when Disconnect or the exit did not ask already. The link has ended,
// so nothing can be called off, and the metering cycle stops first and asks for nothing while the question is
// open.
void TFormMain::OfferToSaveLiveReadings()
{
    MeterTimer->setEnabled(false);
    FormMeterGraph->LetReadingsGo(false);
}

void TFormMain::CloseMeterWindows()
{
    for (QWidget* window : std::initializer_list<QWidget*>{FormMetering, FormMeterGraph, FormEnergyMeter, FormMultSetup})
        window->close();
}

void TFormMain::CloseLoggerWindows()
{
    for (QWidget* window : std::initializer_list<QWidget*>{FormInfo, FormChannels, FormAlarms, FormChannelEdit,
                                                           FormTxRelAndBat})
        window->close();
}

void TFormMain::RestoreIdleStatusBar()
{
    MainStatusBar->setPanelText(0, langText(TextDisconnected));
    MainStatusBar->setPanelText(1, langText(TextCommsIdle));
    MainStatusBar->setPanelText(2, QString());
    MainStatusBar->setPanelText(3, langText(TextRetries) + QStringLiteral(" 0,0"));
}

void TFormMain::EnableContactMenus()
{
    Core->ConnectionMode = 0;
    for (QAction* item : {New1, Open1, Direct1, Automated1, Communication1, ContactWizard1})
        item->setEnabled(true);
    SpButtonConnect->setEnabled(true);
    if (FormComms->ModemFound) {
        Modem1->setEnabled(true);
        EnablePhoneListConnect(true);
    }
    Disconnect1->setEnabled(false);
    ButtonDisconnect->setEnabled(false);
}

void TFormMain::DisableContactMenus()
{
    for (QAction* item : {Direct1, Modem1, New1, ContactWizard1, Automated1, Open1, Communication1})
        item->setEnabled(false);
    SpButtonConnect->setEnabled(false);
    EnablePhoneListConnect(false);
}

void TFormMain::EnablePhoneListConnect(bool enabled)
{
    if (!FormPhoneList)
        return;
    FormPhoneList->ButtonConnect->setEnabled(enabled);
    FormPhoneList->Connect1->setEnabled(enabled);
}

void TFormMain::EnableModemUI(bool enabled)
{
    for (QAction* item : {Modem1, PhoneList1})
        item->setEnabled(enabled);
    for (QWidget* control : std::initializer_list<QWidget*>{RadioModem, EditTelephone, ButtonPhoneList, LabelPhone})
        control->setEnabled(enabled);
}

void TFormMain::EnterConnectedState()
{
    MainStatusBar->setPanelText(0, langText(TextConnected));
    Download1->setEnabled(true);
    setMenuShown(MarlotMenu, true);
    setMenuShown(ViewMenu, true);
    Core->ConnectionMode = 2;
    Core->Activity.contactMadeOrFailed();
    ShowPanel(ConnectedPanel);
    PanelBlanking->hide();
}

void TFormMain::EnterOfflineState()
{
    Core->ConnectionMode = 1;
    Close1->setEnabled(true);
    MainStatusBar->setPanelText(0, langText(TextWorkingOffline));
    for (QAction* item : {Direct1, Modem1, ContactWizard1, Automated1})
        item->setEnabled(false);
    SpButtonConnect->setEnabled(false);
    EnablePhoneListConnect(false);
    Disconnect1->setEnabled(true);
    ButtonDisconnect->setEnabled(true);
    FormComms->Link.DisconnectRequested = false;
    setMenuShown(MarlotMenu, true);
    setMenuShown(ViewMenu, true);
    ShowStatusWindow();
    for (QAction* item : {ChannelSetup1, Save1, SaveAs1})
        item->setEnabled(true);
    SpButtonChans->setEnabled(true);
    FormInfo->Update();
}

void TFormMain::RefreshStatusWindow() { FormInfo->Update(); }

void TFormMain::ShowStatusWindow() { platform::ui::bringForward(*FormInfo); }

CommsWindowHost* TFormMain::CommsWindow() const { return commsWindow_.get(); }

void TFormMain::Dispatch(int message)
{
    switch (message) {
    case WM_SECOND_INSTANCE: WMSecondInstance(); break;
    case WM_RESTORE_APP: WMRestoreApp(); break;
    case WM_EXTERNAL_AUTOMATION: WMExternalAutomation(); break;
    default: break;
    }
}

void TFormMain::WMSecondInstance() { FormAuto->LogSecondInstance(); }

// The copy that sent this cannot raise another program's window, so the restore also brings it to the front:
// the window the user works in keeps the keyboard, and the one the user must answer first is above it.
void TFormMain::WMRestoreApp() { platform::ui::bringProgramForward(*this); }

void TFormMain::WMExternalAutomation() { Core->ExternalAutomationRequest(); }
