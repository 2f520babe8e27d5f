/*
 * Reads a whole 1000-series DAT file into one shared image and then parses it in stages. It finds
 * the header, reads its fixed fields, reads one record per logged channel, and walks one
 * miniheader per run; each run gets a view of its readings inside that image. Open, WriteRunTexts
 * and JoinRuns all call LoadAndParse, which clears the model, loads the file and parses it. Finish
 * then records the code and error text, clears the model on failure, and shows the box when asked.
 * A run holds its own reference to the image, so its readings stay readable after the model
 * releases its own.
 */
#include "kestrum/data/TDATFile1000.h"

#include "kestrum/data/DatCompanionFiles.h"
#include "kestrum/data/DatFormat.h"
#include "kestrum/data/DatRunJoiner.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/data/DatServices.h"
#include "kestrum/link/TMarlot.h"
#include "platform/Cp1252.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>
#include <cstring>
#include <new>

using namespace datformat;

namespace {

constexpr int UnknownNameText = 972;
constexpr int ChannelNameText = 903;
constexpr int ErrorCaptionText = 148;
constexpr int OtherErrorText = 146;
// The string table has no text for an energy logger's file, which the 1000-series reader refuses by design.
constexpr char EnergyFileText[] =
    "That DAT File is from an energy logger. Energy loggers' DAT files are not graphed here.";

// Maps each load code to its string-table text. LoadEnergyFile is handled in ErrorText, and any
// other code falls to the general error text.
int errorTextId(int code)
{
    switch (code) {
    case TDATFile1000::LoadCannotOpen: return 141;
    case TDATFile1000::LoadReadFailed: return 142;
    case TDATFile1000::LoadTooSmall: return 145;
    case TDATFile1000::LoadTooBig: return 144;
    case TDATFile1000::LoadNoHeader: return 133;
    case TDATFile1000::LoadHeaderTooLong: return 132;
    case TDATFile1000::LoadBadHeader: return 131;
    case TDATFile1000::LoadShortRecords: return 129;
    case TDATFile1000::LoadBadChannels: return 128;
    case TDATFile1000::LoadNoMiniheader: return 138;
    case TDATFile1000::LoadBadMiniheader: return 137;
    case TDATFile1000::LoadShortMiniheader: return 139;
    case TDATFile1000::LoadMiniheaderBeyondEnd: return 136;
    case TDATFile1000::LoadDataBeyondEnd: return 130;
    case TDATFile1000::LoadBadDateTime: return 143;
    case TDATFile1000::LoadOutOfMemory: return 147;
    default: return OtherErrorText;
    }
}

// A miniheader's six bytes of second, minute, hour, day, month and two-digit year.
bool decodeRunTime(const uint8_t* p, platform::DayTime& value)
{
    // Date and time are checked separately, so an impossible day or month, or an out-of-range
    // hour, minute or second, fails the decode.
    platform::DayTime date = 0;
    platform::DayTime time = 0;
    if (!platform::tryEncodeDate(TMarlot::FourDigitYear(p[5]), p[4], p[3], date)
        || !platform::tryEncodeTime(p[2], p[1], p[0], 0, time))
        return false;
    value = date + time;
    return true;
}

// Whether a computed date-time still names a day of the years 1 to 9999.
bool isRepresentable(platform::DayTime value)
{
    // Computed once. Last is the day after the last representable one, so any time on that final
    // day passes.
    static const double First = platform::encodeDate(1, 1, 1);
    static const double Last = platform::encodeDate(9999, 12, 31) + 1;
    // This also rejects an infinite or NaN result from the start-plus-interval computation.
    return std::isfinite(value) && value >= First && value < Last;
}

// The text follows the fixed part and ends at the first zero byte or at the miniheader's end. For
// example, a miniheader 5 bytes longer than the fixed part with a zero in its third text byte
// gives 2 characters. Callers pass a length of at least MinMiniheaderLength.
QString runText(const uint8_t* miniheader, int length)
{
    const auto* text = reinterpret_cast<const char*>(miniheader + MinMiniheaderLength);
    const int textLength = length - MinMiniheaderLength;
    const void* terminator = std::memchr(text, 0, size_t(textLength));
    return platform::fromCp1252(std::string_view(text, terminator ? static_cast<const char*>(terminator) - text : textLength));
}

} // namespace

bool TDATFile1000::Open(const QString& fileName, bool reportErrors, bool readNames)
{
    FileName = fileName;
    ReportErrors = reportErrors;
    ReadNames = readNames;
    const int code = LoadAndParse();
    // Released after success and after failure alike. The runs keep their own references.
    FileImage.reset();
    return Finish(code);
}

int TDATFile1000::LoadAndParse()
{
    // Clearing first means a failed load never leaves the previous file's data in the model.
    Clear();
    try {
        const int code = LoadFile();
        return code != LoadOk ? code : Parse();
    } catch (const std::bad_alloc&) {
        return LoadOutOfMemory;
    }
}

bool TDATFile1000::Finish(int code)
{
    LastCode = code;
    Failure = code == LoadOk ? QString() : ErrorText(code);
    if (code == LoadOk)
        return true;
    // Frees channels, runs and the image, so a failed model is empty.
    Clear();
    if (ReportErrors)
        ShowError(code);
    return false;
}

void TDATFile1000::Clear()
{
    // Resets only the inherited datmodel fields. The members declared here are reset by the lines
    // below.
    static_cast<datmodel&>(*this) = datmodel();
    Channels.clear();
    Runs.clear();
    FileImage.reset();
    HeaderStart = 0;
    FirstMiniheader = 0;
}

int TDATFile1000::LoadFile()
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return LoadCannotOpen;
    const qint64 size = file.size();
    // The size is checked before the allocation. The upper bound limits the allocation and keeps
    // FileSize within an int.
    if (size < MinFileSize)
        return LoadTooSmall;
    if (size > MaxFileSize)
        return LoadTooBig;
    auto image = std::make_shared<QByteArray>(size, Qt::Uninitialized);
    // A short read counts as a failure, so the parser never sees uninitialized bytes.
    if (file.read(image->data(), size) != size)
        return LoadReadFailed;
    FileImage = std::move(image);
    FileSize = int(size);
    return LoadOk;
}

int TDATFile1000::Parse()
{
    // The header may start after byte 0. FirstByte still records the file's very first byte.
    HeaderStart = findHeader(*FileImage);
    if (HeaderStart < 0)
        return LoadNoHeader;
    FirstByte = FileImage->at(0);
    if (int code = ParseHeader(); code != LoadOk)
        return code;
    FirstMiniheader = findFirstMiniheader(*FileImage, HeaderStart + HeaderLength);
    if (FirstMiniheader < 0)
        return LoadNoMiniheader;
    // The channel records must exactly fill the gap between the header's end and the first
    // miniheader. For example, a 40-byte header at 0 with 3 records of 20 bytes needs the
    // miniheader at 100.
    if (FirstMiniheader != HeaderStart + HeaderLength + ChannelsLogged * ChannelRecordLength)
        return LoadBadChannels;
    if (int code = ParseChannels(); code != LoadOk)
        return code;
    return ParseRuns();
}

uint8_t TDATFile1000::OptionalHeaderByte(int offset) const
{
    return offset < HeaderLength ? Image()[HeaderStart + offset] : 0;
}

int TDATFile1000::ParseHeader()
{
    const uint8_t* h = Image() + HeaderStart;
    // The header states its own length, and that length is checked against the image before any
    // field beyond it is trusted.
    HeaderLength = h[HdrLength];
    if (HeaderStart + HeaderLength > ImageSize())
        return LoadHeaderTooLong;
    // The search leaves at least the fixed fields inside the file, so they can be read before the checks.
    LoggerType = char(h[HdrLoggerType]);
    ModelChar = h[HdrModel];
    SerialPart1 = h[HdrSerialPart1];
    SerialPart2 = h[HdrSerialPart2];
    SerialSequence = bigEndian16(h + HdrSerialSequence);
    // Only the byte's high nibble is kept. For example, 0x35 gives 3.0.
    Firmware = float(h[HdrFirmware] >> 4);
    NoChannels = h[HdrChannels];
    ChannelsLogged = h[HdrChannelsLogged];
    DataLength = int(bigEndian24(h + HdrDataLength));
    TimeExponent = int8_t(h[HdrTimeExponent]);
    RunsInMemory = h[HdrRunsInMemory];
    Trigger = h[HdrTrigger];
    LogMode = h[HdrLogMode];
    ChannelRecordLength = h[HdrRecordLength];
    RunsInFile = h[HdrRunsInFile];
    SerialText = serialText(LoggerType, ModelChar, SerialPart1, SerialPart2, uint16_t(SerialSequence));
    // A header too short for the special code keeps the default value left by Clear.
    if (HeaderLength >= SpecialCodeMinHeaderLength)
        SpecialCode = char(OptionalHeaderByte(HdrSpecialCode));
    if (SpecialCode == 2) {
        auto word = [this](int index) {
            const int offset = HdrCoefficientA + 2 * index;
            // Each coefficient is a big-endian 16-bit word. Bytes beyond a short header count as
            // 0.
            return float(OptionalHeaderByte(offset) << 8 | OptionalHeaderByte(offset + 1));
        };
        // Example: a first word of 250 gives A = -2.5, and a second word of 1500 gives B = 0.0015.
        CoefficientA = -word(0) / 100;
        CoefficientB = float(word(1) * 0.000001);
        CoefficientC = word(2);
        CoefficientD = word(3);
    }
    // An energy file is tested first so it gets its own message rather than the bad-header one.
    if (LoggerType == LoggerTypeEnergy)
        return LoadEnergyFile;
    // A header shorter than its own fixed fields, or one with no logged channel, cannot describe any data.
    if (LoggerType != LoggerType1000 || ChannelsLogged > NoChannels || !isRecordLength(ChannelRecordLength)
        || HeaderLength < MinHeaderLength || ChannelsLogged == 0)
        return LoadBadHeader;
    // The companion files are read only for a header that passed every check.
    if (ReadNames)
        ReadLoggerName();
    return LoadOk;
}

void TDATFile1000::ReadLoggerName()
{
    const QString unknown = langText(UnknownNameText);
    // When no companion entry is found, the name becomes the unknown text. When the match differs
    // only in letter case, the name is left empty. An exact match keeps the name that was read.
    switch (datcompanion::readLoggerName(SerialText, unknown, LoggerName)) {
    case datcompanion::CfgMatch::Missing: LoggerName = unknown; break;
    case datcompanion::CfgMatch::OtherLetterCase: LoggerName.clear(); break;
    case datcompanion::CfgMatch::ExactName: break;
    }
}

int TDATFile1000::ParseChannels()
{
    // Parse has already checked that all records lie before the first miniheader, so every record
    // read below lies inside the image.
    Channels.resize(ChannelsLogged);
    for (int i = 0; i < ChannelsLogged; ++i) {
        const uint8_t* r = Image() + HeaderStart + HeaderLength + i * ChannelRecordLength;
        datchannelmodel& channel = Channels[size_t(i)];
        channel.ChannelNumber = r[ChnNumber];
        channel.Range = r[ChnRange];
        channel.Type = char(r[ChnType]);
        channel.Decimal = char(r[ChnDecimal]);
        channel.Span = bigEndian16(r + ChnSpan);
        channel.Min = int16_t(bigEndian16(r + ChnMin));
        channel.MaxVal = bigEndian16(r + ChnMaxVal);
        TMarlot::CopyReplyText(UnitsWidth, channel.Units, reinterpret_cast<const char*>(r + ChnUnits), true);
        // Only long records carry alarm levels. Short records keep the levels of a freshly made
        // record.
        if (ChannelRecordLength == LongRecordLength) {
            channel.HighStart = bigEndian16(r + ChnHighStart);
            channel.HighStop = bigEndian16(r + ChnHighStop);
            channel.LowStop = bigEndian16(r + ChnLowStop);
            channel.LowStart = bigEndian16(r + ChnLowStart);
        }
        // A pair counts as set unless both of its levels are UnsetAlarmLevel.
        channel.HighSet = !(channel.HighStart == UnsetAlarmLevel && channel.HighStop == UnsetAlarmLevel);
        channel.LowSet = !(channel.LowStart == UnsetAlarmLevel && channel.LowStop == UnsetAlarmLevel);
        // A span of 0 fails the whole load. The partly filled record is discarded when Finish
        // clears the model.
        if (channel.Span == 0)
            return LoadBadChannels;
        HighestRange = std::max(HighestRange, channel.Range);
    }
    if (ReadNames)
        ReadChannelNames();
    return LoadOk;
}

void TDATFile1000::ReadChannelNames()
{
    QStringList names;
    // Without a companion list, the names are the channel text followed by 1 up to NoChannels.
    // Channel number 0 thus gets the name ending in 1.
    if (auto lines = datcompanion::readChannelNameLines(SerialText)) {
        names = std::move(*lines);
    } else {
        const QString prefix = langText(ChannelNameText);
        for (int n = 1; n <= NoChannels; ++n)
            names.append(prefix + QString::number(n));
    }
    // Line n names channel n; naming stops at the first channel that has no line.
    for (size_t i = 0; i < Channels.size() && qsizetype(i) < names.size(); ++i) {
        const int number = Channels[i].ChannelNumber;
        if (number >= names.size())
            break;
        Channels[i].Name = names[number];
    }
}

int TDATFile1000::ParseRuns()
{
    // The header gives the run count. Each run spans its miniheader followed by its data, and the
    // next miniheader starts right after. For example, a miniheader at 500 with length 30 and 1200
    // data bytes puts the next one at 1730.
    Runs.resize(RunsInFile);
    const qint64 size = ImageSize();
    qint64 position = FirstMiniheader;
    for (int i = 0; i < RunsInFile; ++i) {
        // The fixed part must be inside the file before the length fields are read from it.
        if (position + MinMiniheaderLength > size)
            return LoadMiniheaderBeyondEnd;
        const uint8_t* m = Image() + position;
        const qint64 runEnd = position + m[MhLength] + littleEndian24(m + MhDataLength);
        // Checking the run's end here keeps the whole run inside the image before its fields and
        // readings are taken.
        if (runEnd > size)
            return LoadDataBeyondEnd;
        if (int code = ParseMiniheader(i, int(position)); code != LoadOk)
            return code;
        position = runEnd;
    }
    return LoadOk;
}

int TDATFile1000::ParseMiniheader(int run, int position)
{
    const uint8_t* m = Image() + position;
    // A run text longer than 40 bytes is no miniheader of this format, like a wrong mark.
    if (m[0] != MiniheaderMark0 || m[1] != MiniheaderMark1 || m[MhLength] > MaxMiniheaderLength)
        return LoadBadMiniheader;
    // A length shorter than the fixed fields cannot hold the times the code reads.
    if (m[MhLength] < MinMiniheaderLength)
        return LoadShortMiniheader;
    DATRunStruct& r = Runs[size_t(run)];
    r.MiniheaderPosition = position;
    r.MiniheaderLength = m[MhLength];
    r.RunByte3 = char(m[MhRunByte3]);
    r.RunByte4 = char(m[MhRunByte4]);
    r.DataLength = int(littleEndian24(m + MhDataLength));
    // Each reading takes 2 bytes per channel. For example, 1200 bytes with 3 channels give 200
    // readings, and any leftover bytes are dropped.
    r.ReadingsPerChannel = r.DataLength / 2 / ChannelsLogged;
    // Intervals are stored in units set by the time exponent and are converted here to days.
    const double unitDays = timeUnitSeconds(TimeExponent) / 86400;
    r.LogInterval = littleEndian24(m + MhLogInterval) * unitDays;
    r.SecondInterval = littleEndian24(m + MhSecondInterval) * unitDays;
    if (!decodeRunTime(m + MhStart, r.Start))
        return LoadBadDateTime;
    // With a time channel, the end comes from the miniheader. Otherwise it is derived, so 200
    // readings at one minute end 199 minutes after the start.
    if (Channels.back().Type == TimeChannelType) {
        if (!decodeRunTime(m + MhEnd, r.End))
            return LoadBadDateTime;
    } else {
        r.End = r.Start + r.LogInterval * (r.ReadingsPerChannel - 1);
        if (!isRepresentable(r.End))
            return LoadBadDateTime;
    }
    r.RunText = runText(m, r.MiniheaderLength);
    // The shared reference keeps the Readings view valid after the model releases FileImage.
    r.FileImage = FileImage;
    r.Readings = QByteArrayView(*FileImage).sliced(position + r.MiniheaderLength, r.DataLength);
    return LoadOk;
}

bool TDATFile1000::IsTemperatureChannel(int channel) const
{
    // An index outside the logged channels gives false.
    if (channel < 0 || size_t(channel) >= Channels.size())
        return false;
    const int type = Channels[size_t(channel)].Type;
    return type >= FirstTemperatureType && type <= LastTemperatureType;
}

uint16_t TDATFile1000::Reading(int run, int set, int channel) const
{
    const QByteArrayView readings = Runs[size_t(run)].Readings;
    // Sets are stored one after another, each holding every logged channel. For example, with 3
    // channels, set 2, channel 1 starts at byte 14. The indices are not checked here.
    const int offset = 2 * (set * ChannelsLogged + channel);
    return littleEndian16(reinterpret_cast<const uint8_t*>(readings.data()) + offset);
}

QString TDATFile1000::ErrorText(int code)
{
    // The energy-file text is fixed English, and every other code is looked up in the string
    // table.
    return code == LoadEnergyFile ? QString::fromLatin1(EnergyFileText) : langText(errorTextId(code));
}

void TDATFile1000::ShowError(int code) const { ShowMessage(ErrorText(code)); }

void TDATFile1000::ShowMessage(const QString& text) const { showDatErrorBox(text, langText(ErrorCaptionText)); }

bool TDATFile1000::WriteRunTexts(const QString& fileName, const QStringList& texts)
{
    FileName = fileName;
    // The file is loaded and checked again from disk, and any failure is reported through Finish.
    if (!Finish(LoadAndParse()))
        return false;
    if (Runs.empty()) {
        // Nothing to rewrite; a rewrite would also drop the unread miniheader that makes the file loadable.
        Clear();
        return true;
    }
    platform::SaveStream file(FileName);
    // The copy starts at HeaderStart, so any bytes before the header are left out. The header and
    // channel records are copied unchanged.
    bool written = file.open() && file.write(QByteArrayView(*FileImage).sliced(HeaderStart, FirstMiniheader - HeaderStart));
    for (size_t i = 0; written && i < Runs.size(); ++i) {
        const DATRunStruct& run = Runs[i];
        QByteArray miniheader = FileImage->mid(run.MiniheaderPosition, run.MiniheaderLength);
        // A run with a new text keeps its fixed part, gets the text in CP1252 cut to
        // MaxRunTextLength, and has its length byte updated. For example, a 10-character text
        // gives MinMiniheaderLength + 10.
        if (qsizetype(i) < texts.size()) {
            const QByteArray text = platform::toCp1252(texts[qsizetype(i)]).left(MaxRunTextLength);
            miniheader = miniheader.left(MinMiniheaderLength) + text;
            miniheader[MhLength] = char(MinMiniheaderLength + text.size());
        }
        // Runs are written back to back, matching how ParseRuns found them.
        written = file.write(miniheader) && file.write(run.Readings);
    }
    // The stream is committed only after every write succeeded.
    written = written && file.commit();
    if (!written)
        Failure = file.errorString();
    // The model is emptied whether or not the rewrite succeeded.
    Clear();
    return written;
}

bool TDATFile1000::JoinRuns()
{
    // Read and check the file again, so that the join works from exactly the bytes now on disk.
    if (!Finish(LoadAndParse()) || Runs.empty())
        return false;
    bool joined = false;
    try {
        // The joiner yields the complete new image or nothing. With nothing, the file on disk is
        // not touched.
        const std::optional<QByteArray> image = DatRunJoiner(*this).Join();
        if (!image) {
            Failure = QStringLiteral("The runs of this file cannot be joined into one run: the joined file "
                                     "would not be a valid DAT file. The file has been left as it was.");
            if (ReportErrors)
                ShowMessage(Failure);
        } else {
            QSaveFile file(FileName);
            joined = platform::saveWhole(file, *image);
            if (!joined)
                Failure = file.errorString();
        }
    } catch (const std::bad_alloc&) {
        // An allocation failure during the join leaves joined false and sets the out-of-memory
        // text.
        Failure = ErrorText(LoadOutOfMemory);
    }
    // Only the model's reference to the image is dropped. The runs still describe the file as it
    // was loaded.
    FileImage.reset();
    return joined;
}
