#pragma once
// The settings lock's password as it is stored: "sha512:<salt>:<digest>", the salt 16 random bytes and the
// digest SHA-512 of the salt followed by the password's UTF-8 bytes, both in lower-case hexadecimal.

#include <QString>

namespace passworddigest {

QString make(const QString& password);         // with a fresh salt
bool isDigest(const QString& stored);          // in the form above
bool matches(const QString& stored, const QString& typed); // false for anything not in the form above

} // namespace passworddigest
