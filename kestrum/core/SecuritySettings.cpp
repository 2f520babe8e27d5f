/*
 * Reads the two security values from the Security section of the program's ini file, then checks
 * each one. When a value is absent or malformed, it reports this in an error box and returns
 * nullopt. The file is opened again for every read, and both checks go through the same message.
 */
#include "SecuritySettings.h"

#include "kestrum/core/services/TMsgBox.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <algorithm>

namespace securitysettings {

namespace {

// A key that is absent gives nullopt. A key that is present but empty gives an empty string, so
// callers must check for that case themselves.
std::optional<QString> readValue(const char* key)
{
    platform::IniFile ini(fileName());
    if (!ini.valueExists(QString::fromLatin1(Section), QString::fromLatin1(key)))
        return std::nullopt;
    return ini.readString(QString::fromLatin1(Section), QString::fromLatin1(key));
}

// MsgBox is dereferenced without a check, so it must exist before any getter here runs.
void reportMissing(const char* key)
{
    MsgBox->Show(QStringLiteral("The setting %1 is missing from the [%2] section of %3, or is not valid. Please "
                                "re-install Kestrum.")
                     .arg(QString::fromLatin1(key), QString::fromLatin1(Section), fileName()),
                 MsgBoxStyle::MB_ICONERROR);
}

} // namespace

QString fileName() { return platform::programFile(QString::fromLatin1(FileName)); }

std::optional<QString> defaultProtectionPassword()
{
    const std::optional<QString> password = readValue(DefaultProtectionPasswordKey);
    // An empty password is reported the same way as an absent one.
    if (!password || password->isEmpty()) {
        reportMissing(DefaultProtectionPasswordKey);
        return std::nullopt;
    }
    return password;
}

std::optional<QByteArray> auditKey()
{
    // An absent key becomes an empty string. That string then fails the length check below, as 0
    // is not 32.
    const QString hex = readValue(AuditKeyKey).value_or(QString()).trimmed();
    const auto isHexDigit = [](QChar c) { return c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c); };
    if (hex.size() != 2 * AuditKeyBytes || !std::all_of(hex.begin(), hex.end(), isHexDigit)) {
        reportMissing(AuditKeyKey);
        return std::nullopt;
    }
    // fromHex would skip characters that are not hex digits. The checks above make sure all 32
    // digits decode into exactly AuditKeyBytes (16) bytes.
    return QByteArray::fromHex(hex.toLatin1());
}

} // namespace securitysettings
