/*
 * Reads and writes the users file and makes and checks its name, NUL, salt and digest records.
 * find walks the content one record at a time. passwordMatches digests a typed password with the
 * found record's salt and compares the result with the stored digest. makeRecord builds records in
 * the layout that find parses.
 */
#include "UsersFile.h"

#include "SeededRandom.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QSaveFile>
// Crypto++ keeps MD5 in its Weak namespace, which needs this macro defined before md5.h is
// included.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>
#include <cryptopp/misc.h>

namespace usersfile {

namespace {
constexpr int SaltModulus = 255;
}

QString fileName() { return platform::programFile(QStringLiteral("users")); }

// A name "ab" at offset 0 has its NUL at 2 and a record length of 2+1+8+16 = 27, so the next
// record starts at 27. Empty content gives nothing.
std::optional<Record> find(const QByteArray& content, const QString& name)
{
    const QByteArray wanted = platform::toCp1252(name);
    qint64 offset = 0;
    while (offset < content.size()) {
        const qint64 nul = content.indexOf('\0', offset);
        if (nul < 0 || nul + 1 + SaltBytes + DigestBytes > content.size())
            return std::nullopt;
        if (content.sliced(offset, nul - offset) == wanted)
            return Record{offset, nul + 1 + SaltBytes + DigestBytes - offset, content.sliced(nul + 1, SaltBytes),
                          content.sliced(nul + 1 + SaltBytes, DigestBytes)};
        offset = nul + 1 + SaltBytes + DigestBytes;
    }
    return std::nullopt;
}

QByteArray digest(const QByteArray& salt, const QString& password)
{
    const QByteArray input = salt + platform::toCp1252(password);
    QByteArray out(DigestBytes, '\0');
    CryptoPP::Weak::MD5().CalculateDigest(reinterpret_cast<CryptoPP::byte*>(out.data()),
                                          reinterpret_cast<const CryptoPP::byte*>(input.constData()), input.size());
    return out;
}

bool passwordMatches(const Record& record, const QString& password)
{
    const QByteArray typed = digest(record.salt, password);
    // All DigestBytes bytes are compared, whichever byte differs first.
    return CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(typed.constData()),
                                     reinterpret_cast<const CryptoPP::byte*>(record.digest.constData()), DigestBytes);
}

QByteArray makeSaltAndDigest(const QString& password)
{
    const QByteArray salt = seededrandom::draw(SaltBytes, SaltModulus);
    return salt + digest(salt, password);
}

QByteArray makeRecord(const QString& name, const QString& password)
{
    return platform::toCp1252(name) + '\0' + makeSaltAndDigest(password);
}

std::optional<QByteArray> read()
{
    QFile file(fileName());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool write(const QByteArray& content, QString& reason)
{
    QSaveFile file(fileName());
    if (platform::saveWhole(file, content))
        return true;
    reason = file.errorString();
    return false;
}

} // namespace usersfile
