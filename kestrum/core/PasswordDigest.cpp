/*
 * Builds and checks salted SHA-512 password digests. make draws a random salt and formats it with
 * the digest, isDigest checks the format, and matches reparses the salt to hash the typed password
 * again.
 */
#include "PasswordDigest.h"

#include <QStringList>
#include <algorithm>
#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/sha.h>

namespace passworddigest {

namespace {

constexpr int SaltBytes = 16;
const QString Prefix = QStringLiteral("sha512");

QByteArray digest(const QByteArray& salt, const QString& password)
{
    const QByteArray input = salt + password.toUtf8();
    // SHA512::DIGESTSIZE is 64 bytes, which is 128 hex characters once stored.
    QByteArray out(CryptoPP::SHA512::DIGESTSIZE, '\0');
    CryptoPP::SHA512().CalculateDigest(reinterpret_cast<CryptoPP::byte*>(out.data()),
                                       reinterpret_cast<const CryptoPP::byte*>(input.constData()), input.size());
    return out;
}

bool isHex(const QString& text)
{
    // Only lower-case hex digits pass, and the text must have an even length so that every byte
    // has two digits.
    return !text.isEmpty() && text.size() % 2 == 0
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f'); });
}

} // namespace

QString make(const QString& password)
{
    QByteArray salt(SaltBytes, '\0');
    CryptoPP::AutoSeededRandomPool().GenerateBlock(reinterpret_cast<CryptoPP::byte*>(salt.data()), salt.size());
    // The result is "sha512:", 32 hex characters of salt, ":" and 128 hex characters of digest.
    return Prefix + u':' + QString::fromLatin1(salt.toHex()) + u':'
        + QString::fromLatin1(digest(salt, password).toHex());
}

bool isDigest(const QString& stored)
{
    const QStringList parts = stored.split(u':');
    // The salt only needs to be non-empty, even-length hex; its length is not checked against 16.
    // The digest part must be exactly 128 characters.
    return parts.size() == 3 && parts[0] == Prefix && isHex(parts[1]) && isHex(parts[2])
        && parts[2].size() == 2 * CryptoPP::SHA512::DIGESTSIZE;
}

bool matches(const QString& stored, const QString& typed)
{
    if (!isDigest(stored))
        return false;
    const QStringList parts = stored.split(u':');
    // Because isDigest holds, both expected and actual are 64 bytes long, so comparing
    // expected.size() bytes covers both buffers.
    const QByteArray expected = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray actual = digest(QByteArray::fromHex(parts[1].toLatin1()), typed);
    // VerifyBufsEqual compares every byte rather than stopping at the first difference.
    return CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(expected.constData()),
                                     reinterpret_cast<const CryptoPP::byte*>(actual.constData()), expected.size());
}

} // namespace passworddigest
