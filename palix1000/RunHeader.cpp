/*
 * Parses the miniheader that opens each run and totals the reading sets that the runs announce.
 * read takes the two marks and the length byte first, then the rest of the miniheader; fixed
 * fields sit at set offsets and the run text fills the remainder up to that length. countSets
 * walks forward from an offset, jumping each time over a miniheader and its data.
 */
#include "palix1000/RunHeader.h"

#include "palix1000/DatSource.h"
#include "palix1000/ResultCode.h"
#include "palix1000/UtcTime.h"

#include <algorithm>

namespace palix {
namespace {

constexpr int LengthOffset = 2;
constexpr int DataLengthOffset = 5;
constexpr int LogIntervalOffset = 8;
constexpr int StartOffset = 14;
constexpr int EndOffset = 20;
constexpr int CenturyPivot = 70;

std::uint32_t littleEndian24(const std::uint8_t* bytes)
{
    // Three bytes, lowest first: 0x10, 0x27, 0x00 give 10000.
    return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16);
}

} // namespace

int RunHeader::read(DatSource& source)
{
    std::uint8_t bytes[256];
    if (!source.read(bytes, 3))
        return MiniheaderShort;
    if (bytes[0] != Mark0 || bytes[1] != Mark1)
        return MiniheaderMarkWrong;
    const int length = bytes[LengthOffset];
    // The length byte counts the whole miniheader, the three bytes already read included; it is at
    // most 255, so the miniheader fits the 256-byte buffer.
    if (length < FixedLength || !source.read(bytes + 3, static_cast<std::size_t>(length - 3)))
        return MiniheaderShort;
    dataLength = littleEndian24(bytes + DataLengthOffset);
    logInterval = littleEndian24(bytes + LogIntervalOffset);
    std::copy_n(bytes + StartOffset, start.size(), start.begin());
    std::copy_n(bytes + EndOffset, end.size(), end.begin());
    text.assign(reinterpret_cast<const char*>(bytes) + FixedLength, static_cast<std::size_t>(length - FixedLength));
    return Success;
}

std::int64_t RunHeader::secondsOf(const std::array<std::uint8_t, 6>& fields)
{
    const int twoDigitYear = fields[5];
    // 69 becomes 2069 and 70 becomes 1970.
    const int year = twoDigitYear < CenturyPivot ? 2000 + twoDigitYear : 1900 + twoDigitYear;
    // The fields are stored from seconds up, so they are passed in reverse as year, month, day,
    // hour, minute, second.
    return UtcTime::toSeconds(year, fields[4], fields[3], fields[2], fields[1], fields[0]);
}

std::uint64_t RunHeader::countSets(const DatSource& source, std::uint64_t offset, int runs, int setBytes)
{
    std::uint64_t sets = 0;
    for (int run = 0; run < runs; ++run) {
        std::uint8_t bytes[DataLengthOffset + 3];
        if (!source.readAt(offset, bytes, sizeof bytes) || bytes[0] != Mark0 || bytes[1] != Mark1 ||
            bytes[LengthOffset] < FixedLength)
            break;
        const std::uint32_t length = littleEndian24(bytes + DataLengthOffset);
        // A partial set at the end of a run's data is not counted, because the division is an
        // integer one.
        sets += length / static_cast<std::uint32_t>(setBytes);
        // The next miniheader follows this one's own length plus its data length.
        offset += bytes[LengthOffset] + length;
    }
    return sets;
}

} // namespace palix
