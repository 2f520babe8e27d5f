/*
 * Finds the companion files named after a logger's serial and reads them. The logger's name comes
 * from its CFG file in the logger files folder, and the lines come from its DCM file in the data
 * folder stored in the settings. The logger files folder comes from a source a caller may install,
 * else the program folder. Both searches ignore letter case, but the CFG is read only under its
 * exact name.
 */
#include "kestrum/data/DatCompanionFiles.h"

#include "kestrum/data/DatFormat.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace datcompanion {
namespace {

const QString SettingsKey = QStringLiteral("\\Software\\Corvane\\Kestrum\\Settings");

std::function<QString()>& folderSource()
{
    static std::function<QString()> source;
    return source;
}

// The name of the file in folder that equals name when letter case is ignored; the exact name wins.
QString findIgnoringCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // The exact name is tried first, so the folder is listed only when that name is missing;
    // hidden files count too.
    if (QFileInfo(dir.filePath(name)).isFile())
        return name;
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

QStringList splitLines(const QByteArray& bytes)
{
    QStringList lines = platform::fromCp1252(bytes).split(u'\n');
    // "a\r\nb\r\n" gives "a" and "b", not a third empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // a final line break ends the last line, it does not start a new one
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

} // namespace

void setLoggerFilesFolderSource(std::function<QString()> source) { folderSource() = std::move(source); }

QString loggerFilesFolder() { return folderSource() ? folderSource()() : platform::programDir(); }

CfgMatch readLoggerName(const QString& serial, const QString& fallback, QString& name)
{
    const QString folder = loggerFilesFolder();
    const QString wanted = datformat::cfgFileName(serial);
    const QString found = findIgnoringCase(folder, wanted);
    if (found.isEmpty())
        return CfgMatch::Missing;
    // A CFG found only in another letter case is reported, not read, and name keeps its value.
    if (found != wanted)
        return CfgMatch::OtherLetterCase;
    name = platform::IniFile(platform::includeTrailingSlash(folder) + found).readString("General", "Name", fallback);
    return CfgMatch::ExactName;
}

std::optional<QStringList> readChannelNameLines(const QString& serial)
{
    QString dataFolder;
    {
        platform::Registry registry;
        // No Settings key or no DataFilePath gives no lines. The registry object is destroyed at
        // the closing brace, before the folder is searched.
        if (!registry.openKeyReadOnly(SettingsKey) || !registry.valueExists("DataFilePath"))
            return std::nullopt;
        dataFolder = registry.readString("DataFilePath");
    }
    const QString found = findIgnoringCase(dataFolder, datformat::dcmFileName(serial));
    if (found.isEmpty())
        return std::nullopt;
    QFile file(platform::includeTrailingSlash(dataFolder) + found);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return splitLines(file.readAll());
}

} // namespace datcompanion
