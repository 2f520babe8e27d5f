/*
 * Lists the folder's "*.cfg" files and reads each one's type name, then searches that list for a
 * given type name.
 */
#include "LoggerTypeFiles.h"

#include "TCore.h"
#include "platform/IniFile.h"

#include <QDir>

std::vector<LoggerTypeFile> loggerTypeFiles(const QString& folder)
{
    std::vector<LoggerTypeFile> files;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name);
    for (const QString& fileName : names) {
        const platform::IniFile ini(JoinPath(folder, fileName));
        files.push_back({fileName, ini.readString(QStringLiteral("General"), QStringLiteral("Name"))});
    }
    return files;
}

QString findLoggerTypeFile(const QString& folder, const QString& name)
{
    // Files that name no type have an empty name, so an empty search name would otherwise match
    // the first of them.
    if (name.isEmpty())
        return {};
    for (const LoggerTypeFile& file : loggerTypeFiles(folder)) {
        if (file.name == name)
            return file.fileName;
    }
    return {};
}
