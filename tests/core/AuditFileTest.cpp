/*
 * Tests the audit-file functions. They cover encryption with a key and an IV field, and sealing
 * entries behind that field with a trailing seal that any changed byte breaks. They also cover the
 * byte layout of entries, how parsing stops at a damaged entry, and the time's separators in two
 * locales.
 */
#include "kestrum/core/AuditFile.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace auditfile;

namespace {

// Bytes 0, 1, … count-1, so Key is the sixteen bytes 0 to 15.
QByteArray counting(int count)
{
    QByteArray bytes;
    for (int n = 0; n < count; ++n)
        bytes.append(char(n));
    return bytes;
}

const QByteArray Key = counting(16);

} // namespace

TEST(AuditFile, EncryptsWithEightByteFeedbackFromTheFieldsFirstEightBytes)
{
    QByteArray ivField = counting(8) + QByteArray(8, '\xEE'); // the field's second half plays no part
    // The 20-byte text is not a multiple of eight bytes, yet the cipher keeps its length: 40 hex
    // digits.
    const QByteArray cipher = encrypt(Key, ivField, "0123456789abcdefghij");
    EXPECT_EQ(cipher.toHex(), "b65e6c41d1af2f66c67d2d990b5bc4611e097bd8");
    EXPECT_EQ(decrypt(Key, ivField, cipher), "0123456789abcdefghij");
}

TEST(AuditFile, SealedEntriesOpenOnlyWhileEveryByteHolds)
{
    const QByteArray entries = makeEntry("05/03/24 14:07:09", "admin", "Logged In");
    const QByteArray file = seal(entries, Key, counting(16));
    // The file is the IV field as given, then the entries, then the seal.
    ASSERT_EQ(file.size(), IvFieldBytes + entries.size() + SealBytes);
    EXPECT_EQ(file.first(IvFieldBytes), counting(16));
    EXPECT_EQ(unseal(file, Key), entries);

    // Flipping the lowest bit of the first entry byte, of a byte inside the entries, or of the
    // last byte must each make unseal fail.
    for (qsizetype at : {qsizetype(IvFieldBytes), qsizetype(IvFieldBytes + 3), file.size() - 1}) {
        QByteArray damaged = file;
        damaged[at] = char(damaged[at] ^ 0x01);
        EXPECT_FALSE(unseal(damaged, Key)) << "byte " << at;
    }
    EXPECT_FALSE(unseal(file, counting(15) + '\x7F')) << "another key";
    EXPECT_FALSE(unseal(file.first(79), Key)) << "shorter than the field and the digest";
    EXPECT_TRUE(decryptEntries(file.first(79), Key).isEmpty());
    EXPECT_EQ(unseal(seal({}, Key, counting(16)), Key), QByteArray()) << "no entries, a digest alone";
}

TEST(AuditFile, EntriesHaveTheirLayoutAndParseBackInOrder)
{
    const QByteArray extra(DownloadExtraBytes, '\0');
    EXPECT_EQ(makeEntry("t", "u", "c"), QByteArray("t\0u\0c\0\r\n", 8));
    // The 36 bytes are 2 for t and 2 for u, 18 for the comment and 7 each for the logger and file,
    // each ending in NUL, followed by the extra bytes and CR LF.
    EXPECT_EQ(makeEntry("t", "u", DownloadComment, "Tank 3", "T3.DAT", extra),
              QByteArray("t\0u\0Downloaded Marlot\0Tank 3\0T3.DAT\0", 36) + extra + "\r\n");

    const QByteArray entries = makeEntry("t1", "admin", "Logged In")
        + makeEntry("t2", "", DownloadComment, "Tank 3", "T3.DAT", extra) + makeEntry("t3", "", "Logged Out");
    const QList<Entry> parsed = parseEntries(entries);
    ASSERT_EQ(parsed.size(), 3);
    EXPECT_EQ(parsed[0].user, "admin");
    EXPECT_EQ(parsed[1].logger, "Tank 3");
    EXPECT_EQ(parsed[1].datFile, "T3.DAT");
    EXPECT_EQ(parsed[2].comment, "Logged Out");
}

TEST(AuditFile, AnEntryCutShortEndsTheWalk)
{
    const QByteArray whole = makeEntry("t1", "admin", "Logged In");
    const QByteArray download = makeEntry("t2", "", DownloadComment, "L", "D", QByteArray(DownloadExtraBytes, 'x'));
    // A damaged entry ends the walk, and the whole entries before it still count.
    const struct {
        const char* what;
        QByteArray entries;
        int rows;
    } cases[] = {
        {"a text without its end", whole + QByteArray("t2\0adm", 6), 1},
        {"no CR LF", whole + QByteArray("t2\0u\0c\0", 7), 1},
        {"extra bytes cut", whole + download.first(download.size() - 10), 1},
        {"nothing", {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseEntries(c.entries).size(), c.rows) << c.what;
}

TEST(AuditFile, TimesUseTheLocalesSeparators)
{
    const platform::DayTime time = platform::encodeDateTime({2024, 3, 5, 4, 7, 9, 0});
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Both locales give the same field order and the zero-padded hour 04; only the date separator
    // changes.
    EXPECT_EQ(entryTime(time), "05.03.24 04:07:09");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(entryTime(time), "05/03/24 04:07:09");
    // Restores the C locale so that later tests do not run under the locale set here.
    QLocale::setDefault(QLocale::c());
}
