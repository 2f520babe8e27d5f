/*
 * Reads the legacy schedule bytes front to back through a cursor, one record per table slot. Each
 * record is read field by field, and its old frequency and weekday are then turned into the
 * present frequency and day flags. Reading stops at the end of the bytes, at a record cut short,
 * or when the table is full. The reader holds only a reference to the byte array, which must
 * outlive it.
 */
#include "tollin/engine/LegacyImport.h"

#include "tollin/engine/EventTable.h"
#include "platform/Cp1252.h"

#include <QtEndian>
#include <cstring>

namespace tollin {
namespace {

constexpr qsizetype MaxTextBytes = 500;

class LegacyReader {
public:
    explicit LegacyReader(const QByteArray& bytes) : bytes_(bytes) {}

    bool atEnd() const { return pos_ >= bytes_.size(); }

    bool readBool(bool& out)
    {
        if (atEnd())
            return false;
        out = bytes_[pos_++] != 0;
        return true;
    }

    bool readInt32(std::uint32_t& out)
    {
        // The cursor never passes the end, so the difference is never negative. A read that fails
        // leaves the cursor where it was.
        if (bytes_.size() - pos_ < 4)
            return false;
        out = qFromLittleEndian<std::uint32_t>(bytes_.constData() + pos_);
        pos_ += 4;
        return true;
    }

    bool readWord(std::uint16_t& out)
    {
        std::uint32_t value = 0;
        if (!readInt32(value))
            return false;
        // The word is stored as four bytes and only the low 16 bits are kept, so 0x00010005 reads
        // as 5.
        out = std::uint16_t(value);
        return true;
    }

    bool readDouble(double& out)
    {
        if (bytes_.size() - pos_ < 8)
            return false;
        const quint64 bits = qFromLittleEndian<quint64>(bytes_.constData() + pos_);
        // Copying the bit pattern fills the double without an aliasing cast.
        std::memcpy(&out, &bits, sizeof out);
        pos_ += 8;
        return true;
    }

    // Byte by byte up to and including the NUL, at most 500 bytes.
    bool readText(QString& out)
    {
        if (atEnd())
            return false;
        const qsizetype limit = std::min(bytes_.size(), pos_ + MaxTextBytes);
        qsizetype end = pos_;
        while (end < limit && bytes_[end] != 0)
            ++end;
        out = platform::fromCp1252(QByteArrayView(bytes_).sliced(pos_, end - pos_));
        // A NUL that ends the text is consumed. When 500 bytes pass with no NUL, the next field
        // starts right after them and no byte is skipped. A text cut short by the end of the bytes
        // still counts as read.
        pos_ = end < limit ? end + 1 : end;
        return true;
    }

private:
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};

// Reads the fields in their order; false when the bytes end before the record does.
bool readRecord(LegacyReader& in, event& e, std::uint32_t& legacyFrequency, std::uint32_t& weekday)
{
    std::uint32_t type = 0;
    // The type is taken as a full four-byte value, and only its low eight bits are kept.
    if (!in.readBool(e.enabled) || !in.readInt32(type))
        return false;
    e.type = std::uint8_t(type);
    // The && chain stops at the first field that fails. The fields before it keep what they read,
    // and the later fields keep what the slot already held.
    return in.readText(e.name) && in.readInt32(legacyFrequency) && in.readText(e.reminder.message)
           && in.readBool(e.reminder.soundAlarm) && in.readBool(e.reminder.repeatAlarm)
           && in.readText(e.program.commandLine) && in.readText(e.program.startUpFolder)
           && in.readBool(e.program.runMinimized) && in.readDouble(e.lastOccurrence) && in.readWord(e.minute)
           && in.readWord(e.hour) && in.readInt32(weekday) && in.readWord(e.dayOfMonth) && in.readWord(e.month)
           && in.readWord(e.year);
}

// Legacy 0 Once, 1 Hourly, 2 Daily on every day, 3 Daily on the weekday only, 4 Monthly, 5 Annually.
void convertSchedule(event& e, std::uint32_t legacyFrequency, std::uint32_t weekday)
{
    EventTable::SetSingleDay(int(weekday), e.dayFlags);
    std::int8_t frequency = std::int8_t(legacyFrequency);
    // The single weekday set just above stays only for codes other than 2. So legacy 2 and legacy
    // 3 both end up as code 2 and differ only in their day flags.
    if (frequency == 2)
        e.dayFlags = AllDays;
    if (frequency > 2)
        --frequency;
    e.frequency = frequency;
}

} // namespace

int readLegacyEvents(const QByteArray& bytes, std::span<event> table)
{
    LegacyReader in(bytes);
    int filled = 0;
    bool whole = true;
    while (whole && filled < int(table.size()) && !in.atEnd()) {
        event& e = table[filled++];
        std::uint32_t legacyFrequency = 0;
        std::uint32_t weekday = 0;
        // A record cut short is still converted, marked in use and counted, and the loop then
        // ends. If it ended before its frequency and weekday were read, both are 0, so it becomes
        // code 0 with every day cleared.
        whole = readRecord(in, e, legacyFrequency, weekday);
        convertSchedule(e, legacyFrequency, weekday);
        e.inUse = true;
    }
    return filled;
}

} // namespace tollin
