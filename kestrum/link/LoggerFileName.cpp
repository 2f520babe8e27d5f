/*
 * Reads serial bytes as CP1252 up to the first NUL; control characters, DEL and file-name-reserved
 * characters become underscores.
 */
#include "LoggerFileName.h"

#include "platform/Cp1252.h"

#include <cstring>

QString loggerFileName(const char* serialNo)
{
    return safeFileNamePart(platform::fromCp1252(std::string_view(serialNo, std::strlen(serialNo))));
}

QString safeFileNamePart(QString text)
{
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    return text;
}
