#pragma once
// The program-wide security settings, kept in "Kestrum.ini" beside the program (section [Security]): the
// settings lock's default password and the audit trail's key. The build writes the file; a value missing from
// it is reported to the user and never made up here.

#include <QByteArray>
#include <QString>
#include <optional>

namespace securitysettings {

constexpr const char* FileName = "Kestrum.ini";
constexpr const char* Section = "Security";
constexpr const char* DefaultProtectionPasswordKey = "DefaultProtectionPassword";
constexpr const char* AuditKeyKey = "AuditKey";
constexpr int AuditKeyBytes = 16;

QString fileName();

// Each reports a missing or malformed value in a message box and gives nothing.
std::optional<QString> defaultProtectionPassword();
std::optional<QByteArray> auditKey(); // 16 bytes, written in the file as 32 hexadecimal digits

} // namespace securitysettings
