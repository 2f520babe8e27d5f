// The users file and the audit trail's files lie beside the program and can be damaged or replaced. Whatever
// they hold, looking up a user and opening, checking and listing the trail stay inside the bytes they have.

#include "kestrum/core/AuditFile.h"
#include "kestrum/core/UsersFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const char* name : {"admin", "", "operator"}) {
        const auto record = usersfile::find(bytes, QString::fromLatin1(name));
        if (record && (record->offset < 0 || record->offset + record->length > bytes.size()))
            std::abort();
    }
    const QByteArray key(auditfile::KeyBytes, '\x5A');
    if (const auto entries = auditfile::unseal(bytes, key); entries && entries->size() > bytes.size())
        std::abort();
    for (const QByteArray& plain : {bytes, auditfile::decryptEntries(bytes, key)})
        if (auditfile::parseEntries(plain).size() > plain.size())
            std::abort();
    return 0;
}
