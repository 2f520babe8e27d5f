#include "LoggerFileName.h"

#include "platform/Cp1252.h"

#include <cstring>

QString loggerFileName(const char* serialNo)
{
    QString name = platform::fromCp1252(std::string_view(serialNo, std::strlen(serialNo)));
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    return name;
}
