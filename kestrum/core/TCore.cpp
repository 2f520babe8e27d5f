#include "TCore.h"

#include "ApplicationHelpFile.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/link/AutoContactSettings.h"
#include "kestrum/link/AutoLog.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/setup/forms/TFormType.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/ui/ModalDialog.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/HelpContext.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <functional>

TCore* Core = nullptr;

namespace {

std::optional<QStringList>& parametersOverride()
{
    static std::optional<QStringList> parameters;
    return parameters;
}

// Registry value names of the options, in the order they are read and written.
const QString RoundingIndexValue = QStringLiteral("RoundingIndex");
const QString SetupPathValue = QStringLiteral("SetupPath");
const QString MarlotsPathValue = QStringLiteral("MarlotsPath");
const QString PromptForRunTextValue = QStringLiteral("PromptForRunText");
const QString KeepAsleepValue = QStringLiteral("KeepAsleep");
const QString ConfirmationsValue = QStringLiteral("Confirmations");

// String ids of the remaining-time words.
constexpr int TextOneHour = 249;
constexpr int TextOneMinute = 250;
constexpr int TextAlmostDone = 251;
constexpr int TextHours = 262;
constexpr int TextMinutes = 271;
constexpr int TextRemaining = 276;
constexpr int TextSeconds = 280;
constexpr int TextUntitled = 416;
constexpr int TextUnknown = 972;
constexpr int TextExternalAutomationRequest = 124;

// Options of the command line. Switches match whole, value options on their first characters; both compare
// the upper-cased parameter, and a value keeps its letter case.
const QString MinimizeOption = QStringLiteral("/MINIMIZE");
const QString NoModemOption = QStringLiteral("/NO_MODEM");
const QString SetupFileOption = QStringLiteral("/SETUP_FILE:");
const QString ExportPathOption = QStringLiteral("/EXPORT_PATH:");
const QString DataPathOption = QStringLiteral("/DATA_PATH:");
const QString NetworkOption = QStringLiteral("/NETWORK:");
const QString AutoDirectOption = QStringLiteral("/AUTO_DIRECT");
const QString AutoModemOption = QStringLiteral("/AUTO_MODEM:");
const QString OpenOption = QStringLiteral("/OPEN:");

bool isOption(const QString& parameter, const QString& literal) { return parameter.toUpper() == literal; }

bool hasPrefix(const QString& parameter, const QString& literal) { return parameter.left(literal.size()).toUpper() == literal; }

// The value of the first parameter that begins with the option.
std::optional<QString> firstValue(const QStringList& parameters, const QString& option)
{
    for (const QString& parameter : parameters) {
        if (hasPrefix(parameter, option))
            return parameter.mid(option.size());
    }
    return std::nullopt;
}

// Checks the button; its click handler runs when it was not checked before, as a click would run it.
void checkAsClicked(QAbstractButton* button, const std::function<void()>& clickHandler)
{
    if (button->isChecked())
        return;
    button->setChecked(true);
    clickHandler();
}


// A count of minutes or seconds rounded up to the quarter that it has passed: "45", "30", "15" or nothing.
QString quarterPart(int value, int unitTextId)
{
    if (value >= 38)
        return QStringLiteral("45") + langText(unitTextId);
    if (value >= 23)
        return QStringLiteral("30") + langText(unitTextId);
    if (value >= 8)
        return QStringLiteral("15") + langText(unitTextId);
    return {};
}

} // namespace

TCore::TCore()
{
    ProgramDir = platform::programDir();
    setApplicationHelpFile(JoinPath(ProgramDir, QStringLiteral("Kestrum.hlp")));
    platform::ui::installHelpKey(showApplicationHelp);
    ReadSettings();
    SetupFileName = langText(TextUntitled) + QStringLiteral(".dss");
    SetupDir = SetupPath;
    AwaitCommandLineContact();
}

TCore::~TCore() { WriteSettings(); }

// A missing key and a missing value give different defaults for the run-text prompt.
void TCore::ReadSettings()
{
    platform::Registry registry;
    if (!registry.openKeyReadOnly(QString::fromLatin1(SettingsKey))) {
        RoundingIndex = 0;
        SetupPath = ProgramDir;
        MarlotsPath = ProgramDir;
        PromptForRunText = false;
        KeepAsleep = false;
        Confirmations = true;
        return;
    }
    RoundingIndex = static_cast<std::uint8_t>(registry.readInteger(RoundingIndexValue, 0));
    SetupPath = registry.readString(SetupPathValue, ProgramDir);
    MarlotsPath = registry.readString(MarlotsPathValue, ProgramDir);
    PromptForRunText = registry.readBool(PromptForRunTextValue, true);
    KeepAsleep = registry.readBool(KeepAsleepValue, false);
    Confirmations = registry.readBool(ConfirmationsValue, true);
}

// Failures are not reported here: at exit the program is ending, and the preferences tell their own.
void TCore::WriteSettings() const
{
    platform::Registry registry;
    if (!registry.openKey(QString::fromLatin1(SettingsKey), true))
        return;
    registry.writeInteger(RoundingIndexValue, RoundingIndex);
    registry.writeString(SetupPathValue, SetupPath);
    registry.writeString(MarlotsPathValue, MarlotsPath);
    registry.writeBool(PromptForRunTextValue, PromptForRunText);
    registry.writeBool(KeepAsleepValue, KeepAsleep);
    registry.writeBool(ConfirmationsValue, Confirmations);
    registry.closeKey();
}

QStringList TCore::Parameters() const
{
    if (parametersOverride())
        return *parametersOverride();
    return QCoreApplication::arguments().mid(1);
}

bool TCore::CommandLineStartsContact() const
{
    const QStringList parameters = Parameters();
    return std::any_of(parameters.begin(), parameters.end(), [](const QString& p) {
        return isOption(p, AutoDirectOption) || hasPrefix(p, AutoModemOption);
    });
}

// A program started for a contact is unattended from its start, until the command line has been applied and
// proves to start none.
void TCore::AwaitCommandLineContact()
{
    if (CommandLineStartsContact())
        Activity.contactStarts(UnderWay::Contact::FromCommandLine);
}

// The passes of the command line, one per option, in this order: a later pass sees what the earlier ones did.
void TCore::ProcessCommandLine()
{
    AwaitCommandLineContact();
    const QStringList parameters = Parameters();
    if (std::any_of(parameters.begin(), parameters.end(), [](const QString& p) { return isOption(p, MinimizeOption); }))
        FormMain->showMinimized();
    StartModemUnlessTold(parameters);
    ApplyContactSwitches(parameters);
    ApplySetupFileOption(parameters);
    ApplyFolderOptions(parameters);
    ApplyNetworkOptions(parameters);
    TakeCommandLineAction(parameters);
}

// Without the modem start no modem contact could be made and the Modem command would stay off after the first
// contact.
void TCore::StartModemUnlessTold(const QStringList& parameters)
{
    const bool noModem = std::any_of(parameters.begin(), parameters.end(),
                                     [](const QString& p) { return isOption(p, NoModemOption); });
    if (!noModem)
        FormComms->ModemFound = FormComms->InitModem();
    if (noModem || !FormComms->ModemFound) {
        FormMain->EnableModemUI(false);
        FormComms->EnableModemControls(false);
    }
}

// OFF before ON, each word in its own pass: ON wins whatever the order. The scheduler writes its send-setup
// choice as "/SEND_SETUP:", taken like "/SETUP:".
void TCore::ApplyContactSwitches(const QStringList& parameters)
{
    struct Switch {
        QStringList words;
        bool* target;
    };
    const Switch switches[] = {
        {{QStringLiteral("/DOWNLOAD_ALL:")}, &FormAuto->AutoAllRuns},
        {{QStringLiteral("/CLEAR_RESTART:")}, &FormAuto->AutoRestart},
        {{QStringLiteral("/UPDATE_TIME:")}, &FormAuto->SendTime},
        {{QStringLiteral("/SETUP:"), QStringLiteral("/SEND_SETUP:")}, &FormAuto->SendSetup},
    };
    for (const Switch& option : switches) {
        for (const bool on : {false, true}) {
            for (const QString& word : option.words) {
                const QString literal = word + (on ? QStringLiteral("ON") : QStringLiteral("OFF"));
                for (const QString& parameter : parameters) {
                    if (isOption(parameter, literal))
                        *option.target = on;
                }
            }
        }
    }
}

void TCore::ApplySetupFileOption(const QStringList& parameters)
{
    const std::optional<QString> value = firstValue(parameters, SetupFileOption);
    if (!value)
        return;
    QString folder;
    QString fileName;
    SplitPath(*value, &folder, &fileName);
    FormAuto->SetupFile = folder == SetupPath ? fileName : *value;
}

// A folder that does not exist is passed over, and so are the later options of its kind.
void TCore::ApplyFolderOptions(const QStringList& parameters)
{
    if (const std::optional<QString> folder = firstValue(parameters, ExportPathOption); folder && FolderExists(*folder))
        FormExport->ExportPath = *folder;
    if (const std::optional<QString> folder = firstValue(parameters, DataPathOption); folder && FolderExists(*folder))
        FormDownload->SetDataFilePath(*folder);
}

// The serial number is the four characters after the colon; the last option decides.
void TCore::ApplyNetworkOptions(const QStringList& parameters)
{
    for (const QString& parameter : parameters) {
        if (!hasPrefix(parameter, NetworkOption))
            continue;
        bool isNumber = false;
        const int serial = parameter.mid(NetworkOption.size(), 4).toInt(&isNumber);
        if (isNumber && FormMain->RememberNetworkSerial(serial)) {
            FormMain->CheckNetwork->setChecked(true);
            MarlotModel->Network = 1;
            MarlotModel->NetworkAddress = static_cast<std::uint32_t>(serial);
        } else {
            FormMain->CheckNetwork->setChecked(false);
            MarlotModel->Network = 0;
        }
    }
}

// At most one action: a direct contact, else a modem contact when a modem is usable, else the first file to open
// with a known ending.
void TCore::TakeCommandLineAction(const QStringList& parameters)
{
    if (std::any_of(parameters.begin(), parameters.end(), [](const QString& p) { return isOption(p, AutoDirectOption); })) {
        checkAsClicked(FormMain->RadioDirect, [] { FormMain->RadioDirectClick(); });
        StartAutomatedContact(true, firstValue(parameters, SetupFileOption));
        return;
    }
    if (const std::optional<QString> telephone = firstValue(parameters, AutoModemOption)) {
        if (FormMain->Modem1->isEnabled()) {
            checkAsClicked(FormMain->RadioModem, [] { FormMain->RadioModemClick(); });
            FormMain->EditTelephone->setText(*telephone);
            StartAutomatedContact(true, firstValue(parameters, SetupFileOption));
            return;
        }
    }
    Activity.contactGivenBack(); // a modem contact without a modem: the program is the user's
    for (const QString& parameter : parameters) {
        if (hasPrefix(parameter, OpenOption) && OpenFromCommandLine(parameter.mid(OpenOption.size()), parameter.right(4).toUpper()))
            return;
    }
}

// By the ending: a DAT file is exported, a setup file opened, a logger type opened offline; false for any other.
bool TCore::OpenFromCommandLine(const QString& value, const QString& ending)
{
    if (ending == QLatin1String(".DAT")) {
        SplitPath(value, &FormExport->OpenDialogExport.InitialDir, &FormExport->OpenDialogExport.FileName);
        FormExport->StartExport(TFormExport::ExportGivenFile);
    } else if (ending == QLatin1String(".DSS")) {
        SplitPath(value, &SetupDir, &SetupFileName);
        OpenSetupFile();
    } else if (ending == QLatin1String(".DST")) {
        OpenLoggerTypeOffline(value);
    } else {
        return false;
    }
    return true;
}

// Checking Automated takes the setup file of the main window's box; a setup file given with the contact's
// command line wins over it for this contact, split the way the box is. Nobody watches the contact.
void TCore::StartAutomatedContact(bool fromCommandLine, const std::optional<QString>& setupFile)
{
    Activity.contactStarts(fromCommandLine ? UnderWay::Contact::FromCommandLine : UnderWay::Contact::HandedOver);
    unattendedContactStarted_ = false;
    restoreContactKind_ = ContactKindRestorer();
    QObject::disconnect(contactEnd_);
    contactEnd_ = QObject::connect(FormAuto, &TFormAuto::Ended, FormMain, [this] { AutomatedContactEnded(); },
                                   Qt::SingleShotConnection);
    FormMain->ShowPanel(FormMain->PanelConnecting);
    FormMain->PanelBlanking->hide();
    checkAsClicked(FormMain->RadioAutomated, [] { FormMain->RadioAutomatedClick(); });
    if (setupFile) {
        QString folder;
        SplitPath(*setupFile, &folder, &FormAuto->SetupFile);
        if (!folder.isEmpty())
            SetupPath = folder;
    }
    FormMain->ButtonNext2Click();
    if (!FormComms->CallMade) // no number to dial, or a dial that failed at once
        ContactWentIdle();
}

// Only the first copy's own options and its choice of direct or modem contact apply. A request comes here once
// nothing holds it (an automated contact holds every request). Connected, it never takes over a download under
// way (being prepared, its run list or its transfer), which only a request that never waited meets: it is
// dropped and traced.
void TCore::ExternalAutomationRequest()
{
    switch (ConnectionMode) {
    case 0: StartAutomatedContact(false, std::nullopt); break;
    case 1:
        MsgBox->Show(langText(TextExternalAutomationRequest), MsgBoxStyle::MB_ICONINFORMATION);
        TellContactRequestDropped(QStringLiteral("Kestrum is working offline."));
        break;
    case 2:
        if (FormDownload->DownloadUnderWay())
            TellContactRequestDropped(QStringLiteral("a download is under way."));
        else
            DownloadForRequest();
        break;
    default: break;
    }
}

// The contact that is connected is the user's: the request takes only its download from it, and says so, since
// whoever asked for the contact expects its export and program too.
void TCore::DownloadForRequest()
{
    if (StartDownload(true))
        TellContactRequest(QStringLiteral("The request was made as a download of the connected Marlot, without the "
                                          "automated contact's export and program."));
    else if (MarlotModel->RunCount == 0)
        TellContactRequestDropped(QStringLiteral("the connected Marlot holds no runs to download."));
    else
        TellContactRequestDropped(QStringLiteral("the download of the connected Marlot could not start."));
}

// A scheduled contact that silently does not happen would leave nobody knowing why: it is told where the
// user of contacts looks, the automated contact's log when it is kept, else standard error. A second copy has
// no automated-contact window, and reads whether the log is kept.
void TCore::TellContactRequestDropped(const QString& reason) const
{
    TellContactRequest(QStringLiteral("The contact was not made: ") + reason);
}

// Told as the request begins to wait, so that a log read before the wait ends tells it.
void TCore::TellContactRequestWaits(const QString& until) const
{
    TellContactRequest(QStringLiteral("The contact waits until ") + until);
}

void TCore::TellContactRequest(const QString& outcome) const
{
    AutoContactSettings stored;
    if (!FormAuto)
        stored.ReadAutoContactSettings();
    const bool logKept = FormAuto ? FormAuto->CreateAutoLog : stored.CreateAutoLog;
    const QString text = langText(TextExternalAutomationRequest) + QStringLiteral(". ") + outcome;
    if (logKept)
        AutoLog::AppendLine(AutoLog::Stamp(platform::now()) + u' ' + text);
    else
        qWarning("%s", qPrintable(text));
}

// Clicks the kind of contact chosen now back, unless it is Automated.
std::function<void()> TCore::ContactKindRestorer() const
{
    const std::pair<QRadioButton*, void (TFormMain::*)()> choices[] = {
        {FormMain->RadioManual, &TFormMain::RadioManualClick},
        {FormMain->RadioOffline, &TFormMain::RadioOfflineClick},
    };
    for (const auto& choice : choices) {
        if (choice.first->isChecked())
            return [choice] { checkAsClicked(choice.first, [choice] { (FormMain->*choice.second)(); }); };
    }
    return {};
}

// A contact the command line started ends the program, unattended to its end.
void TCore::AutomatedContactEnded()
{
    if (!Activity.contactEndsProgram())
        HandContactBack();
}

// A call that was never made, or one that ended before the automated contact ran. A contact the command line
// started ends the program however it ends.
void TCore::ContactWentIdle()
{
    if (!Activity.unattended() || unattendedContactStarted_)
        return;
    if (!Activity.contactEndsProgram())
        HandContactBack();
    else if (!Activity.isEndDecided())
        FormMain->close();
}

void TCore::HandContactBack()
{
    Activity.contactGivenBack();
    QObject::disconnect(contactEnd_);
    if (const std::function<void()> restore = std::exchange(restoreContactKind_, {}))
        restore();
}

QString TCore::DescribeTimeRemaining(platform::DayTime remaining) const
{
    const platform::DayTimeParts parts = platform::decodeDateTime(remaining);
    const int hours = parts.hour;
    const int minutes = parts.minute;
    const int seconds = parts.second;
    QString words;
    if (60 * hours + minutes >= 53) {
        if (hours == 0)
            words = langText(TextOneHour);
        else
            words = (hours == 1 ? langText(TextOneHour) : QString::number(hours) + langText(TextHours))
                    + quarterPart(minutes, TextMinutes);
    } else if (minutes >= 11) {
        words = QString::number((minutes / 5 + 1) * 5) + langText(TextMinutes);
    } else if (minutes >= 4) {
        words = QString::number(minutes) + langText(TextMinutes);
    } else if (60 * minutes + seconds >= 53) {
        if (minutes == 0)
            words = langText(TextOneMinute);
        else
            words = (minutes == 1 ? langText(TextOneMinute) : QString::number(minutes) + langText(TextMinutes))
                    + quarterPart(seconds, TextSeconds);
    } else {
        words = quarterPart(seconds, TextSeconds);
    }
    return words.isEmpty() ? langText(TextAlmostDone) : words + langText(TextRemaining);
}

void TCore::NameNewLogger()
{
    if (FormMain->RadioAutomated->isChecked()) {
        MarlotModel->Name = langText(TextUnknown);
        return;
    }
    TFormType dialog;
    if (platform::ui::execModal(dialog) == QDialog::Accepted)
        MarlotModel->Name = dialog.EditType->text();
}

QString TCore::BrowseForFolder(const QString& title, const QString& startFolder) const
{
    QString start = startFolder;
    if (start.size() > 3 && start.endsWith(u'/'))
        start.chop(1);
    const QString chosen = platform::ui::getExistingDirectory(QApplication::activeWindow(), title, start);
    return chosen.isEmpty() ? startFolder : chosen;
}

void TCore::setParametersForTesting(const std::optional<QStringList>& parameters) { parametersOverride() = parameters; }


// The folder is everything before the last "/", except that a lone leading "/" gives no folder and a drive
// root ("C:/") keeps its "/"; the name is everything after it.
void SplitPath(const QString& path, QString* folder, QString* fileName)
{
    const qsizetype delimiter = path.lastIndexOf(u'/') + 1; // 1-based, 0 when there is none
    if (fileName)
        *fileName = path.mid(delimiter);
    if (!folder)
        return;
    if (delimiter <= 1)
        folder->clear();
    else if (path[delimiter - 2] == u':')
        *folder = path.left(delimiter);
    else
        *folder = path.left(delimiter - 1);
}

// An empty folder gives "/" and the name: a path from the root.
QString JoinPath(const QString& folder, const QString& fileName)
{
    return folder.endsWith(u'/') ? folder + fileName : folder + u'/' + fileName;
}

// Whether the folder can be entered; the process's current folder is not touched.
bool FolderExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isDir() && info.isExecutable();
}

QString FormatHms(platform::DayTime value) { return platform::formatHms(value); }
