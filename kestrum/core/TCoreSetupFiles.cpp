// Setup files: saving the model's setup, sending a saved setup to the logger, and the logger type check that
// keeps a setup away from a logger of another kind.

#include "TCore.h"

#include "LoggerTypeFiles.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/CommandRing.h"
#include "kestrum/link/SetupFile.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/TaskWord.h"
#include "kestrum/link/forms/TFormComms.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "platform/SaveFile.h"

#include <QRadioButton>
#include <QSaveFile>

namespace {

constexpr int TextSetupMissing = 267;
constexpr int TextOtherLoggerType = 268;

// Read in place of a missing range key or EUAllowed, so a type file without the key differs from
// any model value other than this one.
constexpr int DefaultTableValue = 9999;
// Far more than the records of the largest logger; a longer file is damaged.
constexpr qsizetype MaxSetupRecordBytes = CommandRing::MaximumSize / 2;
// Read in place of a missing Units key.
const QString DefaultUnits = QStringLiteral("xxxxxxxx");

// False while there is no main window.
bool automatedContact() { return FormMain && FormMain->RadioAutomated->isChecked(); }

// Each channel from 0 to NoChannels-1 must agree with its "Channel n" section, and missing
// hardware range keys read 0. No channels gives true; channels counted but no table gives false.
bool channelTableMatches(const platform::IniFile& type, const TMarlot& model)
{
    for (int n = 0; n < model.NoChannels; ++n) {
        if (!model.Channels)
            return false;
        const QString section = QStringLiteral("Channel %1").arg(n);
        const channelmodel& channel = model.Channels[n];
        if (type.readInteger(section, QStringLiteral("MaxHdwRange"), 0) != channel.MaxHdwRange
            || type.readInteger(section, QStringLiteral("MinHdwRange"), 0) != channel.MinHdwRange
            || type.readInteger(section, QStringLiteral("EUAllowed"), DefaultTableValue) != channel.EUAllowed)
            return false;
    }
    return true;
}

// Ranges FirstRange to LastRange inclusive are each checked against their "Range n" section; an
// index at or past RangeCount fails instead of reading past the model's table.
bool rangeTableMatches(const platform::IniFile& type, const TMarlot& model)
{
    for (int n = model.FirstRange; n <= model.LastRange; ++n) {
        if (n >= RangeCount)
            return false;
        const QString section = QStringLiteral("Range %1").arg(n);
        const RangeInfoStruct& range = model.Ranges[n];
        const auto value = [&](const char* key) { return type.readInteger(section, QLatin1String(key), DefaultTableValue); };
        if (value("Type") != range.Type || value("Decimal") != range.Decimal || value("Span") != range.Span
            || value("Min") != range.Min || value("MaxVal") != range.MaxVal
            || type.readString(section, QStringLiteral("Units"), DefaultUnits) != platform::fromCp1252(std::string_view(range.Units)))
            return false;
    }
    return true;
}

} // namespace

// Builds the file from the model and writes it whole; on failure the message names the file and
// the system's reason, and SetupModified keeps its value.
bool TCore::SaveSetupFile()
{
    QSaveFile file(JoinPath(SetupDir, SetupFileName));
    if (!platform::saveWhole(file, setupfile::build(*MarlotModel))) {
        MsgBox->ShowAlways(QStringLiteral("Cannot create file \"") + file.fileName() + QStringLiteral("\". ")
                               + file.errorString(),
                           MsgBoxStyle::MB_ICONERROR);
        return false;
    }
    MarlotModel->SetupModified = 0;
    return true;
}

bool TCore::SendSetupFile()
{
    // Nothing is done unless the comms window lets the logger's readings change.
    if (!FormComms->LoggerMayChange(LoggerChange::Readings))
        return false;
    // The clock is set before the file is looked for, so it is set even when the send is refused
    // below.
    MarlotModel->SetLoggerClockAndRefresh();
    const QString path = JoinPath(SetupDir, SetupFileName);
    if (!QFile::exists(path)) {
        MsgBox->Show(langText(TextSetupMissing), MsgBoxStyle::MB_ICONWARNING);
        return false;
    }
    const std::optional<QByteArray> content = ReadSetupFile(path);
    if (!content)
        return false;
    // The name stored in the file must lead to a logger type file that agrees with the connected
    // model.
    if (!SetupMatchesLogger(setupfile::storedName(*content))) {
        RefuseSetup(langText(TextOtherLoggerType));
        return false;
    }
    // The records are what follows the name part; more than MaxSetupRecordBytes of them is treated
    // as damage without being parsed.
    const QByteArray recordBytes = content->mid(setupfile::recordsOffset(*content));
    const auto records = recordBytes.size() <= MaxSetupRecordBytes
                             ? setupfile::readRecords(recordBytes)
                             : std::nullopt;
    if (!records) {
        RefuseSetup(QStringLiteral("The setup file \"") + path + QStringLiteral("\" is damaged; nothing was sent."));
        return false;
    }
    // Each record becomes one buffered command whose length counts 3 bytes beyond its data, so 5
    // data bytes give 8.
    for (const setupfile::Record& record : *records)
        FormComms->BufferCommand(int(record.data.size()) + 3, record.letter,
                                 reinterpret_cast<const uint8_t*>(record.data.constData()));
    // After the records come a status request, the task word for a newly opened setup and a 3-byte
    // 'G' command; then all buffered commands are flushed.
    MarlotModel->RequestStatus();
    FormComms->TaskWord = TaskWord::NewSetupOpened;
    FormComms->BufferCommand(3, 'G', nullptr);
    FormComms->FlushCommands();
    return true;
}

// The whole file; nothing, after a message, when it cannot be read.
std::optional<QByteArray> TCore::ReadSetupFile(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MsgBox->ShowAlways(QStringLiteral("Cannot open file \"") + path + QStringLiteral("\". ") + file.errorString(),
                           MsgBoxStyle::MB_ICONERROR);
        return std::nullopt;
    }
    // Reads at most one byte past the largest accepted size, so a file longer than that is still
    // seen as too long rather than cut to fit.
    return file.read(setupfile::NameFieldBytes + 1 + MaxSetupRecordBytes + 1);
}

// A setup that may not go to this logger: during an automated contact its step fails, and the status request
// lets the end of that exchange drive the contact on; otherwise the user is told why.
void TCore::RefuseSetup(const QString& reason)
{
    if (automatedContact()) {
        FormComms->autoStepFailed();
        MarlotModel->RequestStatus();
        return;
    }
    MsgBox->Show(reason, MsgBoxStyle::MB_ICONWARNING);
}

// False when no type file is found for the name. Otherwise the general counts are compared first,
// and the channel and range tables only when all three agree.
bool TCore::SetupMatchesLogger(const QString& name) const
{
    const QString fileName = findLoggerTypeFile(MarlotsPath, name);
    if (fileName.isEmpty())
        return false;
    const platform::IniFile type(JoinPath(MarlotsPath, fileName));
    const QString general = QStringLiteral("General");
    const TMarlot& model = *MarlotModel;
    return type.readInteger(general, QStringLiteral("NoChannels"), 0) == model.NoChannels
           && type.readInteger(general, QStringLiteral("FirstRange"), 0) == model.FirstRange
           && type.readInteger(general, QStringLiteral("LastRange"), 0) == model.LastRange
           && channelTableMatches(type, model) && rangeTableMatches(type, model);
}
