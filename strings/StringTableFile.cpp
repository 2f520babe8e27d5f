/*
 * Reads and writes string-table files. load checks the path and size, then hands the bytes to
 * parse. parse checks the 12-byte header and walks the entries with ByteReader, filling a vector
 * indexed by id. Every refusal goes through fail, which empties the table and records why, so a
 * table is either wholly loaded or empty. serialise writes the same layout and holds ids to the
 * same rules.
 */
#include "strings/StringTableFile.h"

#include "platform/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <optional>

namespace strings {
namespace {

constexpr char Magic[4] = {'K', 'S', 'T', 'B'};
constexpr quint16 FormatVersion = 1;
constexpr qsizetype HeaderSize = 12;
// Far above any real table (the English one is some tens of kilobytes); a bigger file is not read at all.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

// Reads little-endian numbers from a byte view, refusing to read past its end.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes) : bytes_(bytes) {}

    std::optional<quint16> u16()
    {
        if (remaining() < 2)
            return std::nullopt;
        // Low byte first: the bytes 0x34 0x12 give 0x1234.
        const quint16 value = byteAt(0) | (byteAt(1) << 8);
        pos_ += 2;
        return value;
    }

    std::optional<quint32> u32()
    {
        const auto low = u16();
        // The high half is read only when the low one was, and a missing half gives no value.
        const auto high = low ? u16() : std::nullopt;
        if (!high)
            return std::nullopt;
        return *low | (quint32(*high) << 16);
    }

    std::optional<QByteArrayView> take(qsizetype length)
    {
        if (remaining() < length)
            return std::nullopt;
        const QByteArrayView part = bytes_.sliced(pos_, length);
        pos_ += length;
        return part;
    }

    qsizetype remaining() const { return bytes_.size() - pos_; }

private:
    // Going through quint8 keeps a byte of 0x80 or above from sign-extending when it is widened.
    quint16 byteAt(qsizetype offset) const { return static_cast<quint8>(bytes_[pos_ + offset]); }

    QByteArrayView bytes_;
    qsizetype pos_ = 0;
};

void appendU16(QByteArray& out, quint16 value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void appendU32(QByteArray& out, quint32 value)
{
    appendU16(out, static_cast<quint16>(value & 0xFFFF));
    appendU16(out, static_cast<quint16>(value >> 16));
}

} // namespace

// Clearing here means a failed load after a good one leaves no old texts behind.
bool StringTableFile::fail(LoadError error)
{
    textsById_.clear();
    loadError_ = error;
    return false;
}

bool StringTableFile::load(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return fail(ModuleNotFound);
    if (info.size() > MaxFileSize)
        return fail(BadFormat);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(AccessDenied);
    // Reading one byte past the limit lets parse refuse a file that grew after its size was
    // checked.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(AccessDenied);
    return parse(bytes);
}

bool StringTableFile::parse(QByteArrayView bytes)
{
    if (bytes.size() < HeaderSize || bytes.size() > MaxFileSize || QByteArrayView(Magic, 4) != bytes.first(4))
        return fail(BadFormat);
    ByteReader reader(bytes.sliced(4));
    const auto version = reader.u16();
    const auto reserved = reader.u16();
    // At least 12 bytes are present, so the version and reserved reads cannot fail, and only count
    // needs checking before they are used.
    const auto count = reader.u32();
    // Every entry takes at least four bytes, which bounds the count before anything is allocated.
    if (!count || *version != FormatVersion || *reserved != 0 || *count > quint32(reader.remaining() / 4))
        return fail(BadFormat);

    std::vector<QString> texts;
    int previousId = 0;
    for (quint32 i = 0; i < *count; ++i) {
        const auto id = reader.u16();
        // Each read runs only when the one before it succeeded. previousId starts at 0, so an id
        // of 0, or one not above the last, is refused.
        const auto length = id ? reader.u16() : std::nullopt;
        const auto text = length ? reader.take(*length) : std::nullopt;
        if (!text || *id <= previousId)
            return fail(BadFormat);
        previousId = *id;
        // Ids ascend, so the vector only grows. Ids 1 and 5 give six slots, and slots 0, 2, 3 and
        // 4 stay empty.
        texts.resize(previousId + 1);
        texts[previousId] = platform::fromCp1252(*text);
    }
    if (reader.remaining() != 0)
        return fail(BadFormat);

    // The table changes only here, after the whole file has checked out.
    textsById_ = std::move(texts);
    loadError_ = NoError;
    return true;
}

QString StringTableFile::text(int id) const
{
    // Ids below zero, and ids above the highest in the file, give an empty text.
    if (id < 0 || static_cast<size_t>(id) >= textsById_.size())
        return {};
    return textsById_[static_cast<size_t>(id)];
}

QByteArray StringTableFile::serialise(const std::vector<StringTableEntry>& entries)
{
    QByteArray out(Magic, 4);
    appendU16(out, FormatVersion);
    appendU16(out, 0);
    appendU32(out, static_cast<quint32>(entries.size()));
    int previousId = 0;
    for (const StringTableEntry& entry : entries) {
        const QByteArray text = platform::toCp1252(entry.text);
        // The limits apply to the converted bytes, since the length field counts Windows-1252
        // bytes. A single bad entry makes the whole result empty.
        if (entry.id <= previousId || entry.id > 0xFFFF || text.size() > 0xFFFF)
            return {};
        previousId = entry.id;
        appendU16(out, static_cast<quint16>(entry.id));
        appendU16(out, static_cast<quint16>(text.size()));
        out.append(text);
    }
    return out;
}

} // namespace strings
