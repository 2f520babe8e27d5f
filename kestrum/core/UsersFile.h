#pragma once
// The users file "users" beside the program: records one after another, no header and no count. A record is
// the user name (single-byte text), a 0x00 byte, an 8-byte salt and the 16-byte MD5 digest of the salt
// followed by the password's characters. Names compare exactly; the first record with a name counts.

#include <QByteArray>
#include <QString>
#include <optional>

namespace usersfile {

constexpr int SaltBytes = 8;
constexpr int DigestBytes = 16;

struct Record {
    qint64 offset = 0;   // of the record's first name byte
    qint64 length = 0;   // name, NUL, salt and digest
    QByteArray salt;
    QByteArray digest;
};

QString fileName();

// The record of name in the file's content. The search ends at a name without its NUL or a record cut short.
std::optional<Record> find(const QByteArray& content, const QString& name);
QByteArray digest(const QByteArray& salt, const QString& password);
bool passwordMatches(const Record& record, const QString& password);
// A new record for name with a fresh salt.
QByteArray makeRecord(const QString& name, const QString& password);
// The salt and digest of a record for a new password.
QByteArray makeSaltAndDigest(const QString& password);

// The whole file; nothing when it does not exist or cannot be read.
std::optional<QByteArray> read();
// Writes the whole file through a temporary file; false, with the system's reason, when it could not be written.
bool write(const QByteArray& content, QString& reason);

} // namespace usersfile
