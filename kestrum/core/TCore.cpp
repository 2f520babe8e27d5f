#include "TCore.h"

#include "ApplicationHelpFile.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/setup/forms/TFormType.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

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
    ReadSettings();
    SetupFileName = langText(TextUntitled) + QStringLiteral(".dss");
    SetupDir = SetupPath;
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

// Failures are not reported: the program is ending.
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
    for (const QString& parameter : Parameters()) {
        const QString upper = parameter.toUpper();
        if (upper == QLatin1String("/AUTO_DIRECT") || upper.startsWith(QLatin1String("/AUTO_MODEM:")))
            return true;
    }
    return false;
}

// The modem start: without it no modem contact could be made and the Modem command would stay off after the
// first contact.
void TCore::ProcessCommandLine()
{
    const bool noModem = Parameters().contains(QStringLiteral("/NO_MODEM"));
    if (!noModem)
        FormComms->ModemFound = FormComms->InitModem();
    if (noModem || !FormComms->ModemFound) {
        FormMain->EnableModemUI(false);
        FormComms->EnableModemControls(false);
    }
}

void TCore::ExternalAutomationRequest() {}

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
    if (dialog.exec() == QDialog::Accepted)
        MarlotModel->Name = dialog.EditType->text();
}

QString TCore::BrowseForFolder(const QString& title, const QString& startFolder) const
{
    QString start = startFolder;
    if (start.size() > 3 && start.endsWith(u'/'))
        start.chop(1);
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start);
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
