/*
 * Builds a byte image of the online graph's readings as a one-run data file, plus a text file of
 * its notes. meteredRunFile first picks the plotted channels. It then writes a global header, one
 * record per plotted channel followed by the fixed time-channel record, and a miniheader with the
 * interval, the start and end date-times and the run text. Last come the reading sets, one per
 * graph time, each holding every plotted channel's raw word and then a time-channel word. Raw
 * words are rebuilt from the plotted floats through valueToRaw, using each channel's EU or range
 * settings. Every writer appends to one QByteArray, so the order of the calls fixes the file
 * layout.
 */
#include "MeterGraphRecording.h"

#include "MeterGraphModel.h"

#include "kestrum/link/ReadingConversions.h"
#include "kestrum/link/TMarlot.h"
#include "platform/Cp1252.h"
#include "platform/DayTime.h"

#include <algorithm>
#include <cmath>

namespace meterrecording {

namespace {

// The global header is 20 bytes: eleven single or paired bytes ('J' through the record count), a
// 24-bit length and six trailing bytes.
constexpr int GlobalHeaderLength = 20;
// Each channel record is four single bytes, three 16-bit values and six unit characters (4 + 6 + 6
// = 16), the same length as the time-channel record.
constexpr int RecordLength = 16;
// The miniheader's bytes before the run text: five single bytes, three 24-bit fields and two
// six-byte date-times (5 + 9 + 12 = 26).
constexpr int MiniheaderFixedLength = 26;
constexpr int MaxRunTextLength = 40;
constexpr double SecondsPerDay = 86400.0;
// The time channel's fixed record, written unchanged after the plotted channels' records.
constexpr uint8_t TimeChannelRecord[RecordLength] = {0x22, 0x20, 'F', 0x00, 0xFD, 0x20, 0x00, 0x00,
                                                     0xFD, 0x20, 's',  ' ',  ' ',  ' ',  ' ',  ' '};

// Appends integers to the referenced byte array one byte at a time, keeping only the low eight
// bits of each; the wider writers differ only in byte order.
class Writer {
public:
    explicit Writer(QByteArray& bytes) : bytes_(bytes) {}
    void byte(int value) { bytes_.append(char(uint8_t(value))); }
    void bigEndian16(int value)
    {
        // Big-endian: 0x1234 is written as 0x12 then 0x34.
        byte(value >> 8);
        byte(value);
    }
    void bigEndian24(int value)
    {
        byte(value >> 16);
        bigEndian16(value);
    }
    void littleEndian16(int value)
    {
        byte(value);
        byte(value >> 8);
    }
    // Little-endian: 0x010203 is written as 0x03, 0x02, 0x01.
    void littleEndian24(int value)
    {
        littleEndian16(value);
        byte(value >> 16);
    }
    void bytes(const char* data, int count) { bytes_.append(data, count); }

private:
    QByteArray& bytes_;
};

// Characters first..first + count - 1 (from 1) of the serial text as a decimal number; 0 when they are not digits.
int serialPart(const char* serial, int first, int count)
{
    int value = 0;
    // Indices are zero-based here, so first 3 with count 2 reads serial[2] and serial[3].
    for (int i = first - 1; i < first - 1 + count; ++i) {
        if (serial[i] < '0' || serial[i] > '9')
            return 0;
        value = value * 10 + (serial[i] - '0');
    }
    return value;
}

void writeGlobalHeader(Writer& out, const TMarlot& logger, int records, int dataLength)
{
    // The serial field is copied into a zeroed buffer one byte longer, so the text always ends in
    // a zero; serialPart returns 0 on reaching it.
    char serial[sizeof logger.SerialNo + 1] = {};
    std::copy(std::begin(logger.SerialNo), std::end(logger.SerialNo), serial);
    out.byte('J');
    out.byte(GlobalHeaderLength);
    out.byte(serial[0]);
    out.byte(serial[0] ? serial[1] : 0);
    out.byte(serialPart(serial, 3, 2));
    out.byte(serialPart(serial, 5, 2));
    out.bigEndian16(serialPart(serial, 8, 4));
    // Firmware is packed as two decimal digits in nibbles: 2.3 gives tenths 23 and the byte 0x23.
    // The 1e-4 keeps a product such as 22.9999 from flooring to 22.
    const int tenths = int(std::floor(double(logger.Firmware) * 10 + 1e-4));
    out.byte(tenths / 10 * 16 + tenths % 10);
    out.byte(logger.NoChannels);
    out.byte(records);
    // The caller passes the miniheader and reading-set lengths together here.
    out.bigEndian24(dataLength);
    for (int value : {0, 1, 0, 0, RecordLength, 1})
        out.byte(value);
}

void writeChannelRecord(Writer& out, const TMarlot& logger, int channel)
{
    const channelmodel& c = logger.Channels[size_t(channel)];
    // Range 1 takes its description from the channel's own EU fields, other ranges from the
    // logger's range table; an index at or past RangeCount writes a zeroed description.
    const bool eu = c.Range == 1;
    const RangeInfoStruct range = c.Range < RangeCount ? logger.Ranges[c.Range] : RangeInfoStruct{};
    out.byte(channel);
    out.byte(c.Range);
    out.byte(eu ? c.EUType : range.Type);
    out.byte(eu ? c.EUDecimal : range.Decimal);
    out.bigEndian16(eu ? c.EUSpan : range.Span);
    out.bigEndian16(eu ? c.EUMin : range.Min);
    out.bigEndian16(eu ? c.EUMaxVal : range.MaxVal);
    char units[6];
    // The units always take exactly six bytes in the record.
    TMarlot::CopyCommandText(sizeof units, units, eu ? c.EUUnits : range.Units);
    out.bytes(units, sizeof units);
}

void writeDateTime(Writer& out, double value)
{
    const platform::DayTimeParts parts = platform::decodeDateTime(value);
    out.byte(parts.second);
    out.byte(parts.minute);
    out.byte(parts.hour);
    out.byte(parts.day);
    out.byte(parts.month);
    // The year is kept as two digits: 2024 gives 24 and 1999 gives 99.
    out.byte(parts.year >= 2000 ? parts.year - 2000 : parts.year - 2000 + 100);
}

double millisecondPart(double value)
{
    // The millisecond part of a date-time, expressed as a fraction of a day.
    return platform::decodeDateTime(value).msec / platform::MSecsPerDay;
}

// The reading a plotted channel had at reading set `reading`: Dummy where its line has no point or a gap.
uint16_t recordedReading(const MeterGraphModel& graph, const TMarlot& logger, int channel, size_t reading)
{
    // Event channels read the shared event-word series and store its float as the raw word
    // unchanged; other channels are converted back through valueToRaw.
    if (graph.IsEventChannel(channel)) {
        const MeterGraphSeries* words = graph.EventWords();
        const float word = words ? words->valueAt(reading) : NAN;
        return std::isnan(word) ? readings::MarkerDummy : uint16_t(word);
    }
    const MeterGraphSeries* series = graph.MainSeries(channel);
    const float value = series ? series->valueAt(reading) : NAN;
    if (std::isnan(value))
        return readings::MarkerDummy;
    const channelmodel& c = logger.Channels[size_t(channel)];
    if (c.Range == 1)
        return valueToRaw(value, c.EUDecimal, c.EUMin, c.EUSpan, c.EUMaxVal);
    const RangeInfoStruct& range = logger.Ranges[c.Range];
    return valueToRaw(value, range.Decimal, range.Min, range.Span, range.MaxVal);
}

} // namespace

std::vector<int> plottedChannels(const MeterGraphModel& graph, const TMarlot& logger)
{
    std::vector<int> channels;
    // The loop stops at the smaller of the graph's channel count and its settings list; a channel
    // counts when its range is not 0 and its axis is not NotPlotted.
    for (int n = 0; n < graph.GraphChannelCount() && size_t(n) < graph.ChanSettings.size(); ++n)
        if (logger.Channels[size_t(n)].Range != 0 && graph.ChanSettings[size_t(n)].AxisCode != AxisCode::NotPlotted)
            channels.push_back(n);
    return channels;
}

uint16_t valueToRaw(double value, int decimal, int min, int span, int maxVal)
{
    // A zero span would divide by zero, so it yields 0.
    if (span == 0)
        return 0;
    const auto units = int64_t(std::llround(value * std::pow(10.0, decimal)));
    // Example: value 12.5 with decimal 1, min 0, span 1000 and maxVal 4000 gives units 125 and raw
    // 125 * 4000 / 1000 = 500.
    const int64_t raw = (units - min) * maxVal / span;
    // Results are clamped to 0..65535, so a value below min writes 0.
    return uint16_t(std::clamp<int64_t>(raw, 0, 0xFFFF));
}

QByteArray meteredRunFile(const MeterGraphModel& graph, const TMarlot& logger, const QString& runText, int meterTimerMs)
{
    const std::vector<int> channels = plottedChannels(graph, logger);
    const QByteArray text = platform::toCp1252(runText).left(MaxRunTextLength);
    const BlockList<double>& times = graph.Times();
    // There is one record per plotted channel plus the time channel, and each set holds a 16-bit
    // word per record: 3 plotted channels and 100 sets give 2 * 4 * 100 = 800 bytes.
    const int records = int(channels.size()) + 1;
    const int sets = int(times.size());
    const int miniheaderLength = MiniheaderFixedLength + int(text.size());
    const int dataLength = 2 * records * sets;

    QByteArray bytes;
    bytes.reserve(GlobalHeaderLength + RecordLength * records + miniheaderLength + dataLength);
    Writer out(bytes);
    writeGlobalHeader(out, logger, records, dataLength + miniheaderLength);
    for (int channel : channels)
        writeChannelRecord(out, logger, channel);
    out.bytes(reinterpret_cast<const char*>(TimeChannelRecord), RecordLength);

    out.byte(0xB0);
    out.byte(0xFF);
    out.byte(miniheaderLength);
    out.byte(0);
    out.byte(1);
    out.littleEndian24(dataLength);
    // The interval is in whole seconds and is at least 1: 500 ms gives 1 and 2500 ms gives 2.
    out.littleEndian24(std::max(1, meterTimerMs / 1000));
    out.littleEndian24(0);
    // The run ends at the last reading taken, shown or still waiting.
    const double last = times.empty() ? graph.LatestTime : times.back();
    // For elapsed time the end date-time is ElapsedStart plus the last reading time without its
    // millisecond part; with no readings, ElapsedEnd is used.
    if (graph.ElapsedTime) {
        writeDateTime(out, graph.ElapsedStart);
        writeDateTime(out, times.empty() ? graph.ElapsedEnd : last + graph.ElapsedStart - millisecondPart(last));
    } else {
        writeDateTime(out, graph.AxisStart);
        writeDateTime(out, last);
    }
    // The text goes last; its length is already counted in miniheaderLength.
    out.bytes(text.constData(), int(text.size()));

    // The time channel counts whole seconds since the previous set; what rounding leaves is carried on.
    double counted = graph.AxisStart;
    for (size_t reading = 0; reading < times.size(); ++reading) {
        for (int channel : channels)
            out.littleEndian16(recordedReading(graph, logger, channel, reading));
        // Example: counted starts at AxisStart. A set 2.6 s later writes 3 and moves counted 3 s
        // on, so a set 5.0 s after the start then writes 2.
        const double millis = std::round((times[reading] - counted) * platform::MSecsPerDay);
        // Rounding is half-up to whole seconds, clamped to 0..65535, so a time before counted
        // writes 0.
        const auto seconds = std::clamp<int64_t>(int64_t(std::floor(millis / 1000 + 0.5)), 0, 0xFFFF);
        out.littleEndian16(int(seconds));
        counted += double(seconds) / SecondsPerDay;
    }
    return bytes;
}

QByteArray notesFile(const NoteList& notes, double axisStart)
{
    QByteArray bytes;
    for (const TNote& note : notes) {
        // An anchor half a day after axisStart is written as 43200.000.
        bytes += QByteArray::number((note.AnchorX - axisStart) * SecondsPerDay, 'f', 3);
        bytes += ", ";
        bytes += platform::toCp1252(note.Text);
        bytes += "\r\n";
    }
    return bytes;
}

QString notesFileName(const QString& datFileName)
{
    // Names shorter than four characters lose all of them: "ab" gives ".not".
    return datFileName.chopped(std::min<qsizetype>(4, datFileName.size())) + QStringLiteral(".not");
}

} // namespace meterrecording
