/*
 * Builds, reads and protects the audit file's entries. makeEntry writes each entry as Cp1252
 * texts, each ended by 0x00, followed by "\r\n", and parseEntries reads a run of them back. seal
 * appends a SHA-512 digest of the entries, encrypts entries and digest together with Blowfish in
 * CFB mode, and puts the IV field in front. unseal reverses this and rejects a file whose digest
 * does not match, while decryptEntries decrypts the same layout without checking the digest.
 */
#include "AuditFile.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"

#include <cryptopp/blowfish.h>
#include <cryptopp/misc.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>

namespace auditfile {

namespace {

// Both overloads view a QByteArray's storage as Crypto++ bytes; neither copies the data.
const CryptoPP::byte* bytes(const QByteArray& data) { return reinterpret_cast<const CryptoPP::byte*>(data.constData()); }
CryptoPP::byte* bytes(QByteArray& data) { return reinterpret_cast<CryptoPP::byte*>(data.data()); }

template <class Mode>
QByteArray process(const QByteArray& key, const QByteArray& ivField, const QByteArray& input)
{
    QByteArray output(input.size(), '\0');
    if (input.isEmpty())
        return output;
    // The mode reads its IV from ivField's start, so ivField must hold at least one Blowfish
    // block. An empty input returns before this, so no cipher object is built for it.
    Mode mode(bytes(key), key.size(), bytes(ivField));
    // CFB is a stream mode, so the output is exactly as long as the input and needs no padding.
    mode.ProcessData(bytes(output), bytes(input), input.size());
    return output;
}

QByteArray digest(const QByteArrayView data)
{
    // The digest is written straight into a buffer of SealBytes bytes.
    QByteArray out(SealBytes, '\0');
    CryptoPP::SHA512().CalculateDigest(bytes(out), reinterpret_cast<const CryptoPP::byte*>(data.data()), data.size());
    return out;
}

// A file holding only the IV field and the seal still passes; it gives an empty list of entries.
bool hasRoomForSeal(const QByteArray& file) { return file.size() >= IvFieldBytes + SealBytes; }

// Reads the 0x00-ended texts of one entry; false when an end is missing.
class EntryReader {
public:
    explicit EntryReader(const QByteArray& data) : data_(data) {}

    // Reads from position up to the next 0x00 and moves past that byte. When no 0x00 follows,
    // position stays where it was.
    bool text(QString& out)
    {
        const qsizetype nul = data_.indexOf('\0', position);
        if (nul < 0)
            return false;
        out = platform::fromCp1252(QByteArrayView(data_).sliced(position, nul - position));
        position = nul + 1;
        return true;
    }
    // Allows reaching the end exactly: when position plus count equals the size, the skip
    // succeeds.
    bool skip(qsizetype count)
    {
        if (position + count > data_.size())
            return false;
        position += count;
        return true;
    }

    qsizetype position = 0;

private:
    // Held by reference, so the array must outlive the reader.
    const QByteArray& data_;
};

} // namespace

QString fileName() { return platform::programFile(QStringLiteral("audit")); }

QString backupFileName() { return platform::programFile(QStringLiteral("audit backup")); }

QString entryTime(platform::DayTime time)
{
    const QDateTime at = platform::toQDateTime(time);
    // The fixed '/' and ':' in the pattern are swapped for the platform's separators afterwards;
    // with '-' as the date separator, "dd/MM/yy" comes out as "dd-MM-yy".
    const QString date = at.toString(QStringLiteral("dd/MM/yy")).replace(u'/', platform::dateSeparator());
    const QString clock = at.toString(QStringLiteral("HH:mm:ss")).replace(u':', platform::timeSeparator());
    return date + u' ' + clock;
}

QByteArray makeEntry(const QString& time, const QString& user, const QString& comment, const QString& logger,
                     const QString& datFile, const QByteArray& extra)
{
    QByteArray entry;
    for (const QString& text : {time, user, comment})
        entry += platform::toCp1252(text) + '\0';
    // The logger and data file texts are written only when extra is non-empty. parseEntries reads
    // them back only for DownloadComment entries and then skips DownloadExtraBytes bytes, so the
    // two must agree.
    if (!extra.isEmpty())
        entry += platform::toCp1252(logger) + '\0' + platform::toCp1252(datFile) + '\0' + extra;
    return entry + "\r\n";
}

QList<Entry> parseEntries(const QByteArray& entries)
{
    QList<Entry> parsed;
    EntryReader reader(entries);
    // Stops at the first entry that is cut short and returns the entries read before it.
    while (reader.position < entries.size()) {
        Entry entry;
        if (!reader.text(entry.time) || !reader.text(entry.user) || !reader.text(entry.comment))
            break;
        if (entry.comment == DownloadComment
            && (!reader.text(entry.logger) || !reader.text(entry.datFile) || !reader.skip(DownloadExtraBytes)))
            break;
        // Skips the two bytes that end each entry without checking that they are "\r\n".
        if (!reader.skip(2))
            break;
        parsed.append(entry);
    }
    return parsed;
}

QByteArray encrypt(const QByteArray& key, const QByteArray& ivField, const QByteArray& plain)
{
    return process<CryptoPP::CFB_Mode<CryptoPP::Blowfish>::Encryption>(key, ivField, plain);
}

QByteArray decrypt(const QByteArray& key, const QByteArray& ivField, const QByteArray& cipher)
{
    return process<CryptoPP::CFB_Mode<CryptoPP::Blowfish>::Decryption>(key, ivField, cipher);
}

QByteArray seal(const QByteArray& entries, const QByteArray& key, const QByteArray& ivField)
{
    // The IV field goes out unencrypted so that unseal can take it from the file's first
    // IvFieldBytes bytes.
    return ivField + encrypt(key, ivField, entries + digest(entries));
}

std::optional<QByteArray> unseal(const QByteArray& file, const QByteArray& key)
{
    if (!hasRoomForSeal(file))
        return std::nullopt;
    const QByteArray plain = decrypt(key, file.first(IvFieldBytes), file.sliced(IvFieldBytes));
    // Whatever comes after the IV field and before the last SealBytes bytes is the entries; the
    // last SealBytes bytes are the stored digest.
    const QByteArray entries = plain.first(plain.size() - SealBytes);
    const QByteArray expected = digest(entries);
    // Compares in constant time, and returns nothing for a wrong key or a changed file, because
    // either one leaves the digest unmatched.
    if (!CryptoPP::VerifyBufsEqual(bytes(expected), bytes(plain) + entries.size(), SealBytes))
        return std::nullopt;
    return entries;
}

QByteArray decryptEntries(const QByteArray& file, const QByteArray& key)
{
    // Same layout as unseal, but the digest is dropped without being checked, so a wrong key gives
    // scrambled bytes rather than no result.
    if (!hasRoomForSeal(file))
        return {};
    const QByteArray plain = decrypt(key, file.first(IvFieldBytes), file.sliced(IvFieldBytes));
    return plain.first(plain.size() - SealBytes);
}

} // namespace auditfile
