#pragma once
// The audit trail's files, "audit" and "audit backup" beside the program. Each holds a 16-byte initial-vector
// field, then the ciphertext (Blowfish in CFB mode with 8-byte feedback, the first 8 bytes of the field as the
// initial vector) of the entries followed by the SHA-512 digest of the entries.
//
// An entry: the time "dd/mm/yy hh:nn:ss" (the locale's separators), the user and the comment, each ended by
// 0x00; when extra bytes are given, the logger and the DAT-file name, each ended by 0x00, and the extra bytes;
// then CR LF. "Downloaded Marlot" entries carry 64 extra bytes.

#include "platform/DayTime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace auditfile {

constexpr int IvFieldBytes = 16;
constexpr int IvBytes = 8;
constexpr int SealBytes = 64;
constexpr int KeyBytes = 16;
constexpr int DownloadExtraBytes = 64;
inline const QString DownloadComment = QStringLiteral("Downloaded Marlot");

struct Entry {
    QString time;
    QString user;
    QString comment;
    QString logger;  // "Downloaded Marlot" entries only
    QString datFile; // "Downloaded Marlot" entries only
};

QString fileName();
QString backupFileName();

QString entryTime(platform::DayTime time);
QByteArray makeEntry(const QString& time, const QString& user, const QString& comment, const QString& logger = {},
                     const QString& datFile = {}, const QByteArray& extra = {});
// The entries in order; the walk ends at an entry cut short.
QList<Entry> parseEntries(const QByteArray& entries);

QByteArray encrypt(const QByteArray& key, const QByteArray& ivField, const QByteArray& plain);
QByteArray decrypt(const QByteArray& key, const QByteArray& ivField, const QByteArray& cipher);

// The file's bytes for these entries: the initial-vector field, then the entries and their digest encrypted.
QByteArray seal(const QByteArray& entries, const QByteArray& key, const QByteArray& ivField);
// The entries of a file whose digest holds; nothing for a damaged file or one too short for field and digest.
std::optional<QByteArray> unseal(const QByteArray& file, const QByteArray& key);
// The entries without the digest check (what the viewer shows); empty for a file too short.
QByteArray decryptEntries(const QByteArray& file, const QByteArray& key);

} // namespace auditfile
