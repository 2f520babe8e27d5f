// The energy logger's files: the parameter table supplied with the program (MulticubeInfo.ini), the logger's
// own file named by its serial number (meter names, logger name, a snapshot at each disconnect), and the
// energy setup file that Save Setup writes and Open sends.

#include "TEnergyLogger.h"

#include "EnergyLoggerHost.h"
#include "kestrum/core/TCore.h"
#include "platform/SettingsWriteFailure.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/SetupFile.h"
#include "kestrum/link/TMarlot.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace {

constexpr int TextSetupMissing = 267;
constexpr int TextOtherLoggerType = 268;

const QString General = QStringLiteral("General");
const QString NameKey = QStringLiteral("Name");
const QString LoggerNameKey = QStringLiteral("Logger Name");

// An energy setup file's records after the name: the setting records, the meter count, one address per meter
// and one 's' record per meter.
constexpr qsizetype MeterCountAt = setupfile::EnergySettingRecordsLength;
constexpr qsizetype AddressesAt = MeterCountAt + 1;
constexpr int SelectionRecordLength = 3 + 1 + SelectionMaskCount;
constexpr int SelectionRecordBytes = SelectionRecordLength - 1; // a record takes its length less one byte
constexpr int SettingRecordCount = 4;
// More than the name, the settings and 255 meters take.
constexpr qint64 MaxSetupFileBytes = 4096;

QString meterSection(int address) { return QStringLiteral("MultAddress%1").arg(address); }

// Letters, digits and '-' stand; anything else in the serial text becomes '_'.
QString serialFileName(const char* serialNo)
{
    QString name = QString::fromLatin1(serialNo);
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-';
        if (!kept)
            c = u'_';
    }
    return name + QStringLiteral(".ini");
}

// An integer key of the parameter table; text that is not an integer reads as the fallback.
int tableInteger(const platform::IniFile& ini, const QString& section, const QString& key, int fallback)
{
    bool ok = false;
    const int value = ini.readString(section, key).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

bool allSelectionRecords(const std::vector<setupfile::Record>& records)
{
    return std::ranges::all_of(records, [](const setupfile::Record& r) { return r.data.size() == 1 + SelectionMaskCount; });
}

QString joinedList(const QStringList& items) { return items.join(QStringLiteral(", ")); }

} // namespace

QString TEnergyLogger::LoggerIniPath() const
{
    return JoinPath(Host->loggerFilesFolder(), serialFileName(Model ? Model->SerialNo : ""));
}

QString TEnergyLogger::StoredMeterName(int address, int position) const
{
    return platform::IniFile(LoggerIniPath()).readString(meterSection(address), NameKey, QString::number(position + 1));
}

void TEnergyLogger::ReadMeterNames()
{
    const platform::IniFile ini(LoggerIniPath());
    for (int i = 0; i < MeterCount; ++i)
        Meters[i].Name = ini.readString(meterSection(Meters[i].Address), NameKey, QString::number(i + 1));
}

void TEnergyLogger::SaveMeterNames()
{
    platform::IniFile ini(LoggerIniPath());
    for (int i = 0; i < MeterCount; ++i)
        ini.writeString(meterSection(Meters[i].Address), NameKey, Meters[i].Name);
    UpdateLoggerIni(ini);
}

void TEnergyLogger::WriteLoggerName()
{
    platform::IniFile ini(LoggerIniPath());
    ini.writeString(General, LoggerNameKey, Model->Name);
    UpdateLoggerIni(ini);
}

// A file the folder cannot take is told with the reason; the user may make room and try again.
void TEnergyLogger::UpdateLoggerIni(platform::IniFile& ini)
{
    settingswrite::writeOrAsk(
        ini.fileName(), [&ini](QString& reason) { return ini.updateFile(&reason); }, {},
        [this](const QString& text, int flags) { return Host->ask(text, flags); });
}

// Energy mode starts; the first time in the run the meter table is reset and the parameter table read. A file
// that cannot be read is not tried again: the warning comes once and the contact ends.
void TEnergyLogger::LoadMulticubeInfo()
{
    Host->setEnergyMode(true);
    if (!ParamInfoPending)
        return;
    ParamInfoPending = false;
    ResetMeters();
    if (!ReadMulticubeInfo()) {
        Host->showWarning(QStringLiteral("Couldn't find a valid Multicube.ini file. Contact your vendor."));
        Host->disconnect();
    }
}

void TEnergyLogger::ResetMeters()
{
    for (int i = 0; i < MaxMeters; ++i) {
        Meters[i].Address = 0;
        Meters[i].Name = QString::number(i + 1);
        Meters[i].Selected.fill(false);
    }
}

// Every key of every parameter must be there; the present ones are taken even when others are missing.
bool TEnergyLogger::ReadMulticubeInfo()
{
    const platform::IniFile ini(JoinPath(Host->programFolder(), QStringLiteral("MulticubeInfo.ini")));
    bool valid = true;
    const auto present = [&](const QString& section, const QString& key) {
        valid = valid && ini.valueExists(section, key);
        return ini.valueExists(section, key);
    };
    for (int p = 0; p < ParameterCount; ++p) {
        const QString section = QStringLiteral("param%1").arg(p);
        ChanStruct& param = Params[p];
        if (present(section, QStringLiteral("Units")))
            param.Units = ini.readString(section, QStringLiteral("Units"));
        if (present(section, QStringLiteral("ScalingFactor")))
            param.ScalingFactor = tableInteger(ini, section, QStringLiteral("ScalingFactor"), -1);
        if (present(section, QStringLiteral("Bytes")))
            param.Bytes = tableInteger(ini, section, QStringLiteral("Bytes"), 0);
    }
    return valid;
}

void TEnergyLogger::SaveLoggerIni()
{
    platform::IniFile ini(LoggerIniPath());
    const TMarlot& m = *Model;
    ini.writeInteger(General, QStringLiteral("NoChannels"), m.NoChannels);
    ini.writeString(General, QStringLiteral("Name"), m.Name);
    ini.writeFloat(General, QStringLiteral("Firmware Version"), m.Firmware);
    ini.writeInteger(General, QStringLiteral("Total Memory"), m.TotalMemory);
    ini.writeInteger(General, QStringLiteral("Memory In Use"), m.MemoryInUse);
    ini.writeFloat(General, QStringLiteral("BatVolts"), m.BatVolts);
    ini.writeFloat(General, QStringLiteral("StartTime"), m.StartTime);
    ini.writeFloat(General, QStringLiteral("StartDate"), m.StartDate);
    ini.writeFloat(General, QStringLiteral("LogInt"), m.LogInt);
    ini.writeFloat(General, QStringLiteral("ScanInt"), m.ScanInt);
    ini.writeInteger(General, QStringLiteral("UsedChans"), m.UsedChans);
    ini.writeInteger(General, QStringLiteral("MemMode"), uint8_t(m.MemMode));
    ini.writeInteger(General, QStringLiteral("ExtTrig"), uint8_t(m.ExtTrig));
    ini.writeInteger(General, QStringLiteral("LogMode"), uint8_t(m.LogMode));
    ini.writeInteger(General, QStringLiteral("SensorOn"), m.SensorOn);
    ini.writeInteger(General, QStringLiteral("DateFormat"), m.DateFormat);
    ini.writeFloat(General, QStringLiteral("ExtSupp"), m.ExtSupp);
    ini.writeInteger(General, QStringLiteral("NoOfMults"), MeterCount);
    for (int i = 0; i < MeterCount; ++i) {
        const MultStruct& meter = Meters[i];
        const QString section = QStringLiteral("Multicube %1").arg(i);
        ini.writeInteger(section, QStringLiteral("Address"), meter.Address);
        for (int e = 0; e < ExponentCount; ++e)
            ini.writeInteger(section, QStringLiteral("ScalingFactor %1").arg(e), meter.Exponent[e]);
        for (int p = 0; p < ParameterCount; ++p)
            ini.writeBool(section, QStringLiteral("Channel %1").arg(p), meter.Selected[p]);
    }
    if (!ini.updateFile())
        Host->showError(QStringLiteral("The logger's file \"%1\" could not be written.").arg(ini.fileName()));
}

QByteArray TEnergyLogger::SetupFileBytes() const
{
    QByteArray file = platform::toCp1252(Model->Name);
    file.append('\0');
    file.append(setupfile::buildEnergySettingRecords(*Model));
    file.append(char(MeterCount));
    for (int i = 0; i < MeterCount; ++i)
        file.append(char(Meters[i].Address));
    for (int i = 0; i < MeterCount; ++i) {
        const auto masks = Meters[i].SelectionMasks();
        file.append(char(SelectionRecordLength)).append('s').append(char(i));
        file.append(reinterpret_cast<const char*>(masks.data()), SelectionMaskCount);
    }
    return file;
}

bool TEnergyLogger::SaveSetupFile()
{
    QSaveFile file(Host->setupFilePath());
    if (!platform::saveWhole(file, SetupFileBytes())) {
        Host->showError(QStringLiteral("Cannot create file \"") + file.fileName() + QStringLiteral("\". ")
                        + file.errorString());
        return false;
    }
    Model->SetupModified = 0;
    return true;
}

// During an automated contact the step fails and the status request drives the contact on; otherwise the
// user is told why.
void TEnergyLogger::RefuseSetup(const QString& reason)
{
    if (Host->automated()) {
        Host->automatedStepFailed();
        RequestStatus();
        return;
    }
    Host->showWarning(reason);
}

void TEnergyLogger::RequestStatus()
{
    Host->bufferCommand(3, 'O', nullptr);
    Host->bufferCommand(3, 'X', nullptr);
}

// The file's settings go to the logger as they stand; each stored meter's selection goes to the connected
// meter at the same bus address, wherever it now stands in the table. Meters on one side only are listed.
bool TEnergyLogger::SendSetupFile()
{
    const QString path = Host->setupFilePath();
    QFile file(path);
    if (!file.exists()) {
        Host->showWarning(langText(TextSetupMissing));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Host->showError(QStringLiteral("Cannot open file \"") + path + QStringLiteral("\". ") + file.errorString());
        return false;
    }
    const QByteArray content = file.read(MaxSetupFileBytes);
    if (setupfile::storedName(content.left(setupfile::NameFieldBytes)) != Model->Name) {
        RefuseSetup(langText(TextOtherLoggerType));
        return false;
    }
    const QByteArray records = content.mid(setupfile::recordsOffset(content));
    const int meters = records.size() > MeterCountAt ? uint8_t(records[MeterCountAt]) : 0;
    const qsizetype selectionsAt = AddressesAt + meters;
    const auto settings = setupfile::readRecords(records.left(MeterCountAt));
    const auto selections = setupfile::readRecords(records.mid(selectionsAt, qsizetype(meters) * SelectionRecordBytes));
    if (records.size() < selectionsAt + qsizetype(meters) * SelectionRecordBytes || !settings
        || settings->size() != SettingRecordCount || !selections || int(selections->size()) != meters || !allSelectionRecords(*selections)) {
        Host->showWarning(QStringLiteral("The setup file \"") + path + QStringLiteral("\" is damaged; nothing was sent."));
        return false;
    }

    for (const setupfile::Record& record : *settings)
        Host->bufferCommand(int(record.data.size()) + 3, record.letter, reinterpret_cast<const uint8_t*>(record.data.constData()));
    for (int i = 0; i < MeterCount; ++i)
        Meters[i].Matched = false;
    QStringList removed;
    for (int k = 0; k < meters; ++k) {
        const int address = uint8_t(records[AddressesAt + k]);
        const int meter = FindMeter(address);
        if (meter < 0) {
            removed << QString::number(address);
            continue;
        }
        Meters[meter].Matched = true;
        uint8_t data[1 + SelectionMaskCount] = {uint8_t(meter)};
        const QByteArray masks = (*selections)[size_t(k)].data.mid(1, SelectionMaskCount);
        std::copy(masks.begin(), masks.end(), data + 1);
        Host->bufferCommand(SelectionRecordLength, 's', data);
    }
    RequestStatus();
    RequestMeterConfigs();

    QStringList added;
    for (int i = 0; i < MeterCount; ++i) {
        if (!Meters[i].Matched)
            added << QString::number(Meters[i].Address);
    }
    if (!added.isEmpty() || !removed.isEmpty()) {
        QString text = QStringLiteral("The Setup File contained data for a different configuration of Meters than "
                                      "the ones which are connected to the logger.\r\n");
        if (!added.isEmpty())
            text += QStringLiteral("The following Meter(s) have been added: ") + joinedList(added) + QStringLiteral(".\r\n");
        if (!removed.isEmpty())
            text += QStringLiteral("The following Meter(s) have been removed: ") + joinedList(removed) + u'.';
        Host->showWarning(text);
    }
    return true;
}
