// The logger's configuration cache: an INI file per logger, named by its serial number, that spares the
// configuration read at the next contact when the firmware and checksums match, and that serves as a logger
// type for offline work.

#include "TMarlot.h"

#include "LoggerFileName.h"
#include "MarlotHost.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/Cp1252.h"
#include "platform/DayTime.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// ChannelTextId is prefixed to the one-based channel number when a channel has no stored Ident.
constexpr int ChannelTextId = 903;
constexpr int UnknownTextId = 972;
// Six characters of units; the seven-byte Units arrays keep their last byte as the terminator.
constexpr int UnitsLength = 6;
// MaxVal for a standard range record that lacks the key; engineering-unit records use 0 instead.
constexpr int DefaultMaxVal = 9999;
constexpr char DefaultUnits[] = "xxxxxxxx";
// The LogStatus value the header lists as Offline.
constexpr char OfflineStatus = '4';

const QString General = QStringLiteral("General");
const QString OfflineInfo = QStringLiteral("Offline Info");

// Channel indexes in section names are zero-based, so the first channel's keys are under "Channel
// 0".
QString channelSection(int channel) { return QStringLiteral("Channel %1").arg(channel); }
// The second batch of channel keys goes under this spelling; sections compare without regard to case.
QString channelSettingsSection(int channel) { return QStringLiteral("channel %1").arg(channel); }
// Range indexes are the table's own, e.g. "Range 5" for Ranges[5].
QString rangeSection(int range) { return QStringLiteral("Range %1").arg(range); }

// Reads keys, noting whether every key that had to be there was.
class CacheReader {
public:
    // The integer, real, flag, text and units readers record any missing key, while reads made
    // through ini() record nothing. They are used for keys that decide completeness in their own
    // way. complete() stays true only if every recorded key was present.
    explicit CacheReader(const QString& fileName) : ini_(fileName) {}

    int integer(const QString& section, const QString& key, int fallback = 0)
    {
        note(section, key);
        // A missing key gives the fallback but still makes the load incomplete.
        return ini_.readInteger(section, key, fallback);
    }
    double real(const QString& section, const QString& key)
    {
        note(section, key);
        return ini_.readFloat(section, key);
    }
    bool flag(const QString& section, const QString& key, bool fallback = false)
    {
        note(section, key);
        return ini_.readBool(section, key, fallback);
    }
    QString text(const QString& section, const QString& key, const QString& fallback)
    {
        note(section, key);
        return ini_.readString(section, key, fallback);
    }
    // Six characters of units, in the logger's single-byte text.
    void units(const QString& section, const QString& key, char (&destination)[7])
    {
        // The text is converted to the logger's single-byte code and cut to six bytes, so a degree
        // sign takes one byte. The array is cleared first, so shorter units leave zeros behind and
        // byte 7 always ends the string.
        const QByteArray bytes = platform::toCp1252(text(section, key, QLatin1String(DefaultUnits))).left(UnitsLength);
        std::fill(std::begin(destination), std::end(destination), '\0');
        std::copy(bytes.begin(), bytes.end(), destination);
    }
    const platform::IniFile& ini() const { return ini_; }
    void markIncomplete() { complete_ = false; }
    bool complete() const { return complete_; }

private:
    void note(const QString& section, const QString& key)
    {
        if (!ini_.valueExists(section, key))
            complete_ = false;
    }

    platform::IniFile ini_;
    bool complete_ = true;
};

// Reads up to the first '\0', so the six-byte units of a seven-byte array always end within it.
QString unitsText(const char* units) { return platform::fromCp1252(std::string_view(units)); }

// Each value is cut to its low byte, added modulo 256 into one sum and XORed into the other.
// rangePair chooses the range pair or the channel pair. Bytes {2, 3} give add 5 and xor 1, and the
// value 300 counts as 44.
void addBytes(TMarlot::CfgChecksums& sums, bool rangePair, std::initializer_list<int> bytes)
{
    for (const int value : bytes) {
        const auto byte = uint8_t(value);
        uint8_t& add = rangePair ? sums.rangeAdd : sums.chanAdd;
        uint8_t& exclusive = rangePair ? sums.rangeXor : sums.chanXor;
        add = uint8_t(add + byte);
        exclusive ^= byte;
    }
}

// High byte first, then low: 0x1234 adds 0x12 and 0x34, and -1 adds 0xFF twice.
void addWord(TMarlot::CfgChecksums& sums, bool rangePair, int value) { addBytes(sums, rangePair, {value >> 8, value}); }

// Units are counted as they would be sent, always six bytes: "mV" counts 'm', 'V' and four spaces,
// and a degree sign counts as an apostrophe.
void addUnits(TMarlot::CfgChecksums& sums, bool rangePair, const char* units)
{
    char field[UnitsLength];
    TMarlot::CopyCommandText(UnitsLength, field, units);
    for (const char c : field)
        addBytes(sums, rangePair, {uint8_t(c)});
}

// Two hex bytes for the debug trace, e.g. add 10 and xor 255 give "0x0A 0xFF".
QString pairText(uint8_t add, uint8_t exclusive)
{
    return QString::asprintf("0x%02X 0x%02X", add, exclusive);
}

// The keys of a range record; an engineering-unit range's carry the prefix "EU".
RangeInfoStruct readRangeKeys(CacheReader& cache, const QString& section, const QString& prefix, int defaultMaxVal)
{
    // Each integer key is cast to its field's width. Missing keys make the load incomplete, with
    // MaxVal falling back to defaultMaxVal.
    RangeInfoStruct range;
    range.Type = uint8_t(cache.integer(section, prefix + QStringLiteral("Type")));
    range.Decimal = uint8_t(cache.integer(section, prefix + QStringLiteral("Decimal")));
    range.Span = uint16_t(cache.integer(section, prefix + QStringLiteral("Span")));
    range.Min = int16_t(cache.integer(section, prefix + QStringLiteral("Min")));
    range.MaxVal = uint16_t(cache.integer(section, prefix + QStringLiteral("MaxVal"), defaultMaxVal));
    cache.units(section, prefix + QStringLiteral("Units"), range.Units);
    return range;
}

// Writes the same keys that readRangeKeys reads, with the same prefix, so a saved range loads back
// field for field.
void writeRangeKeys(platform::IniFile& ini, const QString& section, const QString& prefix, const RangeInfoStruct& range)
{
    ini.writeInteger(section, prefix + QStringLiteral("Type"), range.Type);
    ini.writeInteger(section, prefix + QStringLiteral("Decimal"), range.Decimal);
    ini.writeInteger(section, prefix + QStringLiteral("Span"), range.Span);
    ini.writeInteger(section, prefix + QStringLiteral("Min"), range.Min);
    ini.writeInteger(section, prefix + QStringLiteral("MaxVal"), range.MaxVal);
    ini.writeString(section, prefix + QStringLiteral("Units"), unitsText(range.Units));
}

RangeInfoStruct euRangeOf(const channelmodel& channel)
{
    // Puts the channel's engineering-unit fields into a range record so the shared key writer can
    // store them under the "EU" prefix; Read stays 0.
    RangeInfoStruct range{channel.EUType, channel.EUDecimal, channel.EUSpan, channel.EUMin, channel.EUMaxVal, {}, 0};
    std::copy(std::begin(channel.EUUnits), std::end(channel.EUUnits), range.Units);
    return range;
}

void loadChannelSettings(TMarlot& marlot, CacheReader& cache, int channel)
{
    channelmodel& model = marlot.Channels[channel];
    const QString section = channelSection(channel);
    // Read through ini(), so a missing key is not recorded. Only a value outside 0 to RangeCount -
    // 1 makes the load incomplete.
    const int range = cache.ini().readInteger(section, QStringLiteral("Range"));
    if (range < 0 || range >= RangeCount) {
        cache.markIncomplete(); // no range the table can hold: the logger is read instead
        model.Range = 0;
    } else {
        model.Range = uint8_t(range);
    }
    // EUAllowed must already be loaded, so LoadCfgCache reads it in an earlier loop before calling
    // this.
    if (model.EUAllowed) {
        model.EUHWRange = uint8_t(cache.integer(section, QStringLiteral("EUHWRange")));
        const RangeInfoStruct eu = readRangeKeys(cache, section, QStringLiteral("EU"), 0);
        model.EUType = eu.Type;
        model.EUDecimal = eu.Decimal;
        model.EUSpan = eu.Span;
        model.EUMin = eu.Min;
        model.EUMaxVal = eu.MaxVal;
        std::copy(std::begin(eu.Units), std::end(eu.Units), model.EUUnits);
    }
    // The range index 1 is the one that marks a channel as using engineering units.
    model.UsingEU = model.Range == 1;
    // Without alarms no alarm keys are read or recorded, so their absence does not count against
    // completeness.
    if (!marlot.AlarmsAvailable)
        return;
    const int32_t unset = marlot.AlarmUnsetValue();
    // Alarm type 2 keeps no stop levels, the same rule used when saving and in the checksums.
    if (marlot.AlarmType != 2) {
        // A missing level gives the unset value for the current AlarmType and makes the load
        // incomplete.
        model.HighStop = cache.integer(section, QStringLiteral("Alarm HighStop"), unset);
        model.LowStop = cache.integer(section, QStringLiteral("Alarm LowStop"), unset);
    }
    model.HighStart = cache.integer(section, QStringLiteral("Alarm HighStart"), unset);
    model.LowStart = cache.integer(section, QStringLiteral("Alarm LowStart"), unset);
    model.HighSet = cache.flag(section, QStringLiteral("Alarm HighSet"));
    model.LowSet = cache.flag(section, QStringLiteral("Alarm LowSet"));
    // Marks the channel's alarms as known, whether or not every key was present.
    model.AlarmRead = 1;
}

void loadOfflineState(TMarlot& marlot, CacheReader& cache)
{
    marlot.TotalMemory = cache.integer(OfflineInfo, QStringLiteral("Total Memory"));
    marlot.MemoryInUse = cache.integer(OfflineInfo, QStringLiteral("Memory In Use"));
    marlot.BatVolts = float(cache.real(OfflineInfo, QStringLiteral("BatVolts")));
    marlot.StartTime = cache.real(OfflineInfo, QStringLiteral("StartTime"));
    marlot.StartDate = cache.real(OfflineInfo, QStringLiteral("StartDate"));
    marlot.LogInt = cache.real(OfflineInfo, QStringLiteral("LogInt"));
    marlot.ScanInt = cache.real(OfflineInfo, QStringLiteral("ScanInt"));
    marlot.UsedChans = uint8_t(cache.integer(OfflineInfo, QStringLiteral("UsedChans")));
    marlot.MemMode = char(cache.integer(OfflineInfo, QStringLiteral("MemMode")));
    marlot.ExtTrig = char(cache.integer(OfflineInfo, QStringLiteral("ExtTrig")));
    marlot.LogMode = char(cache.integer(OfflineInfo, QStringLiteral("LogMode")));
    marlot.SensorOn = cache.integer(OfflineInfo, QStringLiteral("SensorOn"));
    marlot.DateFormat = uint8_t(cache.integer(OfflineInfo, QStringLiteral("DateFormat")));
    marlot.ExtSupp = float(cache.real(OfflineInfo, QStringLiteral("ExtSupp")));
    // The logger clock is taken from the current time, not the file. Free memory is set to the
    // whole memory, and the status becomes Offline with no pending setup change.
    const double now = platform::now();
    marlot.RealTime = platform::timePart(now);
    marlot.RealDate = platform::datePart(now);
    marlot.MemoryFree = marlot.TotalMemory;
    marlot.LogStatus = OfflineStatus;
    marlot.SetupModified = 0;
}

// Writes every key that loadOfflineState reads, on every save, so any saved cache can open at
// level 2.
void saveOfflineState(const TMarlot& marlot, platform::IniFile& ini)
{
    ini.writeInteger(OfflineInfo, QStringLiteral("Total Memory"), marlot.TotalMemory);
    ini.writeInteger(OfflineInfo, QStringLiteral("Memory In Use"), marlot.MemoryInUse);
    ini.writeFloat(OfflineInfo, QStringLiteral("BatVolts"), marlot.BatVolts);
    ini.writeFloat(OfflineInfo, QStringLiteral("StartTime"), marlot.StartTime);
    ini.writeFloat(OfflineInfo, QStringLiteral("StartDate"), marlot.StartDate);
    ini.writeFloat(OfflineInfo, QStringLiteral("LogInt"), marlot.LogInt);
    ini.writeFloat(OfflineInfo, QStringLiteral("ScanInt"), marlot.ScanInt);
    ini.writeInteger(OfflineInfo, QStringLiteral("UsedChans"), marlot.UsedChans);
    ini.writeInteger(OfflineInfo, QStringLiteral("MemMode"), marlot.MemMode);
    ini.writeInteger(OfflineInfo, QStringLiteral("ExtTrig"), marlot.ExtTrig);
    ini.writeInteger(OfflineInfo, QStringLiteral("LogMode"), marlot.LogMode);
    ini.writeInteger(OfflineInfo, QStringLiteral("SensorOn"), marlot.SensorOn);
    ini.writeInteger(OfflineInfo, QStringLiteral("DateFormat"), marlot.DateFormat);
    ini.writeFloat(OfflineInfo, QStringLiteral("ExtSupp"), marlot.ExtSupp);
}

void saveChannelSettings(const TMarlot& marlot, platform::IniFile& ini, int channel)
{
    const channelmodel& model = marlot.Channels[channel];
    // The lower-case spelling finds the same section that loadChannelSettings reads under
    // channelSection.
    const QString section = channelSettingsSection(channel);
    ini.writeInteger(section, QStringLiteral("Range"), model.Range);
    if (model.EUAllowed) {
        ini.writeInteger(section, QStringLiteral("EUHWRange"), model.EUHWRange);
        writeRangeKeys(ini, section, QStringLiteral("EU"), euRangeOf(model));
    }
    if (!marlot.AlarmsAvailable)
        return;
    if (marlot.AlarmType != 2) {
        ini.writeInteger(section, QStringLiteral("Alarm HighStop"), model.HighStop);
        ini.writeInteger(section, QStringLiteral("Alarm LowStop"), model.LowStop);
    }
    ini.writeInteger(section, QStringLiteral("Alarm HighStart"), model.HighStart);
    ini.writeInteger(section, QStringLiteral("Alarm LowStart"), model.LowStart);
    ini.writeBool(section, QStringLiteral("Alarm HighSet"), model.HighSet);
    ini.writeBool(section, QStringLiteral("Alarm LowSet"), model.LowSet);
}

} // namespace

// ---- File names ----

QString TMarlot::CfgFilePath() const
{
    // Empty when there is no host, no folder or a blank serial number; callers treat an empty path
    // as "no cache".
    const QString folder = Host ? Host->marlotsPath() : QString();
    if (folder.isEmpty() || SerialNo[0] == '\0')
        return {};
    return QDir(folder).filePath(loggerFileName(SerialNo) + QStringLiteral(".cfg"));
}

QString TMarlot::DasFilePath() const
{
    const QString folder = Host ? Host->setupPath() : QString();
    if (folder.isEmpty() || SerialNo[0] == '\0')
        return {};
    return QDir(folder).filePath(loggerFileName(SerialNo) + QStringLiteral(".das"));
}

// ---- Reading ----

bool TMarlot::FirmwareMatches()
{
    // Besides checking, a matching firmware version loads Name from the file as a side effect.
    const QString path = CfgFilePath();
    // The name must match exactly, letter case included; the file system compares that way here.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const platform::IniFile ini(path);
    // Both sides are compared as float, so a value stored by writeFloat from Firmware reads back
    // equal.
    if (float(ini.readFloat(General, QStringLiteral("Firmware Version"))) != Firmware)
        return false;
    Name = ini.readString(General, QStringLiteral("Name"));
    return true;
}

bool TMarlot::CfgChecksumsMatch() const
{
    // A received pair of 0 and 0 never matches, so a cache is never accepted without checksums
    // from the logger.
    if (CfgAddChecksum == 0 && CfgXorChecksum == 0)
        return false;
    const platform::IniFile ini(CfgFilePath());
    const auto pairMatches = [&](const char* add, const char* exclusive) {
        return ini.readInteger(General, QLatin1String(add)) == CfgAddChecksum
            && ini.readInteger(General, QLatin1String(exclusive)) == CfgXorChecksum;
    };
    // Either stored pair may match the received one. The channel pair covers channels, engineering
    // units and alarms without standard ranges; the range pair also covers the standard ranges.
    return pairMatches("Chan ADD Checksum", "Chan XOR Checksum") || pairMatches("Range ADD Checksum", "Range XOR Checksum");
}

bool TMarlot::LoadCfgCache(int level)
{
    const QString path = CfgFilePath();
    if (path.isEmpty())
        return false;
    CacheReader cache(path);
    // Clamped to a byte before storing, so out-of-range file values cannot wrap.
    FirstRange = uint8_t(std::clamp(cache.integer(General, QStringLiteral("FirstRange")), 0, 255));
    LastRange = uint8_t(std::clamp(cache.integer(General, QStringLiteral("LastRange")), 0, 255));
    Name = cache.text(General, QStringLiteral("Name"), langText(UnknownTextId));
    // Only level 2 takes the channel count from the file and allocates fresh tables. Levels 0 and
    // 1 fill the tables already there and keep NoChannels.
    if (level == 2) {
        NoChannels = uint8_t(std::clamp(cache.ini().readInteger(General, QStringLiteral("NoChannels")), 0, int(MaxChannels)));
        if (NoChannels != 0)
            AllocTables();
        else
            cache.markIncomplete();
    }
    // Without tables nothing is loaded: at level 0 or 1 before AllocTables, or at level 2 when the
    // file gives no channels.
    if (!Channels)
        return false;
    for (int channel = 0; channel < NoChannels; ++channel) {
        // The Ident key is not recorded, so a channel without one gets the default text and the
        // load can still be complete.
        Channels[channel].Ident = cache.ini().readString(channelSection(channel), QStringLiteral("Ident"),
                                                         langText(ChannelTextId) + QStringLiteral(" %1").arg(channel + 1));
    }
    // At level 0 completeness covers only FirstRange, LastRange and Name.
    if (level == 0)
        return cache.complete();

    for (int channel = 0; channel < NoChannels; ++channel) {
        channelmodel& model = Channels[channel];
        const QString section = channelSection(channel);
        model.MaxHdwRange = uint8_t(cache.integer(section, QStringLiteral("MaxHdwRange")));
        model.MinHdwRange = uint8_t(cache.integer(section, QStringLiteral("MinHdwRange")));
        model.EUAllowed = cache.integer(section, QStringLiteral("EUAllowed")) != 0;
        model.MeterGroup = cache.integer(section, QStringLiteral("Meter Group"));
    }
    // Only the indexes from FirstRange to LastKnownRange() are read and marked Read, the same span
    // that SaveCfgCache writes.
    for (int index = FirstRange; index <= LastKnownRange(); ++index) {
        Ranges[size_t(index)] = readRangeKeys(cache, rangeSection(index), {}, DefaultMaxVal);
        Ranges[size_t(index)].Read = 1;
    }
    // AlarmsAvailable is not recorded; AlarmType is read only when alarms exist and is 0
    // otherwise.
    AlarmsAvailable = cache.ini().readInteger(General, QStringLiteral("AlarmsAvailable")) != 0;
    AlarmType = AlarmsAvailable ? uint8_t(cache.integer(General, QStringLiteral("AlarmType"))) : 0;
    // Runs after AlarmsAvailable, AlarmType and every EUAllowed are set, since loadChannelSettings
    // depends on all three.
    for (int channel = 0; channel < NoChannels; ++channel)
        loadChannelSettings(*this, cache, channel);
    if (level == 2)
        loadOfflineState(*this, cache);
    return cache.complete();
}

// ---- Checksums ----

TMarlot::CfgChecksums TMarlot::ComputeCfgChecksums()
{
    // Builds two add/XOR pairs. The channel pair takes channel ranges and engineering-unit fields.
    // Its value is then copied into the range pair, which adds the standard ranges. With alarms,
    // the alarm levels are added to both pairs. Each stage is traced when there is a host.
    CfgChecksums sums;
    const auto trace = [this](const QString& line) {
        if (Host)
            Host->addDebugLine(line);
    };
    const auto finalLine = [&](const char* label, uint8_t& add, uint8_t& exclusive) {
        // A final pair of 0 and 0 becomes 0 and 1 in the returned sums. A computed pair is
        // therefore never all zero, the value CfgChecksumsMatch rejects.
        if (add == 0 && exclusive == 0)
            exclusive = 1;
        const bool match = add == CfgAddChecksum && exclusive == CfgXorChecksum;
        trace(QLatin1String(label) + pairText(add, exclusive)
              + (match ? QStringLiteral(" - Checksums Match! :-D") : QStringLiteral(" - No Match")));
    };
    trace(QStringLiteral("Received Checksums : ") + pairText(CfgAddChecksum, CfgXorChecksum));

    for (int channel = 0; Channels && channel < NoChannels; ++channel)
        addBytes(sums, false, {channel, Channels[channel].Range});
    trace(QStringLiteral("Checksum - Just Channels and Ranges : ") + pairText(sums.chanAdd, sums.chanXor));
    for (int channel = 0; Channels && channel < NoChannels; ++channel) {
        const channelmodel& model = Channels[channel];
        if (!model.EUAllowed)
            continue;
        addBytes(sums, false, {channel, model.EUHWRange, model.EUType, model.EUDecimal});
        for (const int value : {int(model.EUSpan), int(model.EUMin), int(model.EUMaxVal)})
            addWord(sums, false, value);
        addUnits(sums, false, model.EUUnits);
    }
    // The range pair starts from everything counted so far and then goes on alone.
    sums.rangeAdd = sums.chanAdd;
    sums.rangeXor = sums.chanXor;
    for (int index = FirstRange; index <= LastKnownRange(); ++index) {
        const RangeInfoStruct& range = Ranges[size_t(index)];
        addBytes(sums, true, {index, range.Type, range.Decimal});
        for (const int value : {int(range.Span), int(range.Min), int(range.MaxVal)})
            addWord(sums, true, value);
        addUnits(sums, true, range.Units);
    }
    // Without alarms the two pairs are final here. Their lines use the labels that the traces just
    // below give to intermediate values when alarms exist.
    if (!AlarmsAvailable) {
        finalLine("Checksum - With EU Ranges : ", sums.chanAdd, sums.chanXor);
        finalLine("Checksum - With Standard Ranges : ", sums.rangeAdd, sums.rangeXor);
        return sums;
    }
    trace(QStringLiteral("Checksum - With EU Ranges : ") + pairText(sums.chanAdd, sums.chanXor));
    trace(QStringLiteral("Checksum - With Standard Ranges : ") + pairText(sums.rangeAdd, sums.rangeXor));
    for (int channel = 0; Channels && channel < NoChannels; ++channel) {
        const channelmodel& model = Channels[channel];
        // Alarm levels count only for channels whose range is set, fits the table and is not
        // elapsed time.
        if (model.Range == 0 || !RangeIndexUsable(model.Range) || Ranges[model.Range].Type == RangeTypeElapsedTime)
            continue;
        // The same alarm words go into both pairs, so each pair covers the alarms.
        for (const bool rangePair : {false, true}) {
            addWord(sums, rangePair, model.LowStart);
            // Type 2 has no stop levels, matching the save and load rules.
            if (AlarmType != 2)
                addWord(sums, rangePair, model.LowStop);
            addWord(sums, rangePair, model.HighStart);
            if (AlarmType != 2)
                addWord(sums, rangePair, model.HighStop);
        }
    }
    finalLine("Checksum - With Alarms (and Ranges) : ", sums.rangeAdd, sums.rangeXor);
    finalLine("Checksum - With Alarms (no Ranges) : ", sums.chanAdd, sums.chanXor);
    return sums;
}

// ---- Writing ----

bool TMarlot::SaveCfgCache()
{
    // A blank serial number gives no file name; the user is warned and nothing is written.
    if (SerialNo[0] == '\0') {
        if (Host)
            Host->showPausingTimers(QStringLiteral("An unexpected communications problem occured (SerialNo was blank). "
                                                   "Please contact your vendor."),
                                    MsgBoxStyle::MB_ICONWARNING);
        return false;
    }
    const QString path = CfgFilePath();
    if (path.isEmpty())
        return false;
    // Always computed so the trace is written. It is stored only when the logger sent a non-zero
    // pair; otherwise zeros are stored, and those never match a later contact.
    const CfgChecksums computed = ComputeCfgChecksums();
    const CfgChecksums sums = CfgAddChecksum != 0 || CfgXorChecksum != 0 ? computed : CfgChecksums{};
    // The writes below build the file's content, which is written to disk only by updateFile.
    platform::IniFile ini(path);
    ini.writeInteger(General, QStringLiteral("Chan ADD Checksum"), sums.chanAdd);
    ini.writeInteger(General, QStringLiteral("Chan XOR Checksum"), sums.chanXor);
    ini.writeInteger(General, QStringLiteral("Range ADD Checksum"), sums.rangeAdd);
    ini.writeInteger(General, QStringLiteral("Range XOR Checksum"), sums.rangeXor);
    ini.writeInteger(General, QStringLiteral("NoChannels"), NoChannels);
    ini.writeInteger(General, QStringLiteral("FirstRange"), FirstRange);
    ini.writeInteger(General, QStringLiteral("LastRange"), LastRange);
    ini.writeString(General, QStringLiteral("Name"), Name);
    ini.writeFloat(General, QStringLiteral("Firmware Version"), Firmware);
    saveOfflineState(*this, ini);
    for (int channel = 0; Channels && channel < NoChannels; ++channel) {
        const channelmodel& model = Channels[channel];
        const QString section = channelSection(channel);
        ini.writeInteger(section, QStringLiteral("MaxHdwRange"), model.MaxHdwRange);
        ini.writeInteger(section, QStringLiteral("MinHdwRange"), model.MinHdwRange);
        ini.writeInteger(section, QStringLiteral("EUAllowed"), model.EUAllowed);
        // A blank Ident is not written, so loading falls back to the default channel text.
        if (!model.Ident.isEmpty())
            ini.writeString(section, QStringLiteral("Ident"), model.Ident);
        ini.writeInteger(section, QStringLiteral("Meter Group"), model.MeterGroup);
    }
    for (int index = FirstRange; index <= LastKnownRange(); ++index) {
        writeRangeKeys(ini, rangeSection(index), {}, Ranges[size_t(index)]);
    }
    ini.writeInteger(General, QStringLiteral("AlarmsAvailable"), AlarmsAvailable ? 1 : 0);
    if (AlarmsAvailable)
        ini.writeInteger(General, QStringLiteral("AlarmType"), AlarmType);
    for (int channel = 0; Channels && channel < NoChannels; ++channel)
        saveChannelSettings(*this, ini, channel);
    QString reason;
    // On failure, reason receives the cause, which is shown in the message.
    if (ini.updateFile(&reason))
        return true;
    // CfgWriteFailureTold makes sure only the first failure is reported until it is cleared.
    if (Host && !CfgWriteFailureTold) {
        CfgWriteFailureTold = true;
        Host->showPausingTimers(QStringLiteral("The Marlot file \"%1\" could not be written. %2")
                                    .arg(QDir::toNativeSeparators(path), reason),
                                MsgBoxStyle::MB_ICONERROR);
    }
    return false;
}

void TMarlot::SaveCfgCacheIfWhole()
{
    // A partial read leaves ConfigurationWhole false, so the previous cache on disk is kept.
    if (ConfigurationWhole)
        SaveCfgCache();
}

// ---- Range indexes ----

bool TMarlot::RangeIndexUsable(int range) const { return range >= 0 && range < RangeCount; }

// The last range of the cache's and the checksums' loops; an index the table cannot hold ends them there.
int TMarlot::LastKnownRange() const { return std::min<int>(LastRange, RangeCount - 1); }
