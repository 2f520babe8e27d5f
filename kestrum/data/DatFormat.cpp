/*
 * Implements the byte writers, the header and miniheader searches, the serial and companion-file
 * names and the time-unit arithmetic declared beside the layout constants. Each put function
 * mirrors its inline reader: the big-endian ones write the high byte first, the little-endian ones
 * the low byte first. findHeader and findFirstMiniheader scan a raw file image and return offsets
 * that the readers then index with the Hdr and Mh constants.
 */
#include "kestrum/data/DatFormat.h"

#include <cmath>
#include <limits>

namespace datformat {

void putBigEndian16(uint8_t* p, uint16_t value)
{
    p[0] = uint8_t(value >> 8);
    p[1] = uint8_t(value);
}

void putBigEndian24(uint8_t* p, uint32_t value)
{
    p[0] = uint8_t(value >> 16);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value);
}

void putLittleEndian16(uint8_t* p, uint16_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

void putLittleEndian24(uint8_t* p, uint32_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value >> 16);
}

bool isRecordLength(int length) { return length == ShortRecordLength || length == LongRecordLength; }

int findHeader(QByteArrayView image)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
    const qsizetype size = image.size();
    // A leading 'J' is accepted as the header without the plausibility checks the scan below
    // applies.
    if (size > 0 && bytes[0] == HeaderMark)
        return 0;
    // The bound keeps every byte up to offset 19 inside the image for each candidate. An image of
    // 20 bytes or fewer has no candidate beyond offset 0.
    for (qsizetype p = 0; p < size - MinHeaderLength; ++p) {
        const uint8_t* h = bytes + p;
        if (h[0] == HeaderMark && h[HdrLoggerType] == LoggerType1000 && h[HdrChannelsLogged] <= h[HdrChannels]
            && isRecordLength(h[HdrRecordLength]))
            return int(p);
    }
    return -1;
}

int findFirstMiniheader(QByteArrayView image, int from)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
    const qsizetype size = image.size();
    // The loop stops at the last position where a whole 26-byte minimal miniheader still fits in
    // the image.
    for (qsizetype p = from; p < size - (MinMiniheaderLength - 1); ++p) {
        const uint8_t* m = bytes + p;
        if (m[0] == MiniheaderMark0 && m[1] == MiniheaderMark1 && m[MhLength] >= MinMiniheaderLength
            && m[MhLength] <= MaxMiniheaderLength)
            return int(p);
    }
    return -1;
}

QString serialText(char loggerType, uint8_t model, uint8_t part1, uint8_t part2, uint16_t sequence)
{
    // The model byte is an ASCII digit, so subtracting '0' gives its number. Type 'K', model '1',
    // parts 5 and 12 and sequence 345 give "K10512-0345".
    return QStringLiteral("%1%2%3%4-%5")
        .arg(QChar::fromLatin1(loggerType))
        .arg(int(model) - '0')
        .arg(part1, 2, 10, QLatin1Char('0'))
        .arg(part2, 2, 10, QLatin1Char('0'))
        .arg(sequence, 4, 10, QLatin1Char('0'));
}

QString cfgFileName(const QString& serial) { return serial + QStringLiteral(".cfg"); }

QString dcmFileName(const QString& serial) { return serial + QStringLiteral(".dcm"); }

double timeUnitSeconds(int exponent) { return std::pow(10.0, exponent); }

int64_t timeUnitsFromMs(int64_t milliseconds, int exponent)
{
    // One unit is 10^(exponent + 3) milliseconds; integer arithmetic keeps tenths and seconds exact.
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    // Exponent -1 (tenths) gives shift 2 and divisor 100, so 1500 ms is 15 units. Exponent -4
    // gives shift -1, so 1500 ms becomes 15000 units.
    const int shift = exponent + 3;
    if (shift >= 0) {
        // 10^19 exceeds int64_t, and any millisecond count divided by it would be 0 anyway.
        if (shift > 18)
            return 0;
        int64_t divisor = 1;
        for (int i = 0; i < shift; ++i)
            divisor *= 10;
        return milliseconds / divisor;
    }
    int64_t units = milliseconds;
    for (int i = 0; i < -shift; ++i) {
        // Checked before multiplying, so the result saturates instead of overflowing.
        if (units > Max / 10)
            return Max;
        units *= 10;
    }
    return units;
}

} // namespace datformat
