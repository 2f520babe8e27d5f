/*
 * Registers the program's three file types from one table, in two ways. The first is ClassesRoot
 * keys that name the open command and icon. The second is a shared-MIME-info package and a desktop
 * entry, each written only when its bytes change. After a rewrite, the matching cache tool runs
 * when it is on PATH.
 */
#include "ShellFileTypes.h"

#include "platform/Launcher.h"
#include "platform/Registry.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace shellfiletypes {

namespace {

struct FileType {
    const char* extension;
    const char* typeKey;
    const char* description;
    int iconIndex;
    const char* mimeType;
    const char* glob;
};

// Both the registry keys and the MIME package and desktop entry are built from these rows. A new
// type needs only a new row here.
constexpr FileType Types[] = {
    {".dat", "MlDatFile", "Marlot Data File", 1, "application/x-marlot-data", "*.dat"},
    {".dst", "MlDstFile", "Marlot Type File", 2, "application/x-marlot-type", "*.dst"},
    {".dss", "MlDssFile", "Marlot Setup File", 3, "application/x-marlot-setup", "*.dss"},
};

// Below the usual weight of 50, so that a type another program gives these extensions keeps winning.
constexpr int GlobWeight = 10;

const QString MimePackage = QStringLiteral("mime/packages/kestrum-marlot.xml");
const QString DesktopEntry = QStringLiteral("applications/kestrum.desktop");

// Opens the key, passing true as openKey's second argument, then stores value as the key's unnamed
// default value. Any failure returns false.
bool writeDefault(platform::Registry& registry, const QString& key, const QString& value)
{
    return registry.openKey(key, true) && registry.writeString(QString(), value);
}

bool registerType(platform::Registry& registry, const FileType& type, const QString& programPath)
{
    // Keys are rooted paths under ClassesRoot. For the first row these are "\.dat" and
    // "\MlDatFile".
    const QString extensionKey = u'\\' + QLatin1String(type.extension);
    const QString typeKey = u'\\' + QLatin1String(type.typeKey);
    // An extension key that already exists is left as it stands. The type key below is still
    // written.
    if (!registry.keyExists(extensionKey) && !writeDefault(registry, extensionKey, QLatin1String(type.typeKey)))
        return false;
    // The && chain stops at the first failed write. The DefaultIcon value for .dat is the program
    // path, then ",1".
    return writeDefault(registry, typeKey, QLatin1String(type.description))
           && writeDefault(registry, typeKey + QStringLiteral("\\Shell\\Open\\Command"), openCommand(programPath))
           && writeDefault(registry, typeKey + QStringLiteral("\\DefaultIcon"),
                           programPath + u',' + QString::number(type.iconIndex));
}

QByteArray mimePackage()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const FileType& type : Types) {
        xml += QByteArray("  <mime-type type=\"") + type.mimeType + "\">\n"
               + "    <comment>" + type.description + "</comment>\n"
               + "    <glob pattern=\"" + type.glob + "\" weight=\"" + QByteArray::number(GlobWeight) + "\"/>\n"
               + "  </mime-type>\n";
    }
    return xml + "</mime-info>\n";
}

// A quoted argument of a desktop entry's Exec key: '"', '`', '$' and '\' are escaped inside the quotes, '%'
// is doubled, and the value's own escaping then doubles every backslash.
QString quotedExecArgument(const QString& argument)
{
    // Worked example: a$b becomes a\$b, and then a\\$b after the doubling below. A plain backslash
    // ends up as four backslashes. The string 50% becomes 50%%.
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c == u'%' ? QStringLiteral("%%") : QString(c);
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

QByteArray desktopEntry(const QString& programPath)
{
    // Each type ends with ';', including the last one.
    QByteArray mimeTypes;
    for (const FileType& type : Types)
        mimeTypes += QByteArray(type.mimeType) + ';';
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kestrum\n"
           "Comment=Sets up Marlot data loggers and opens their files\n"
           "Exec=" + quotedExecArgument(programPath).toUtf8() + " /OPEN:%f\n"
           "MimeType=" + mimeTypes + "\n"
           "Terminal=false\n"
           "NoDisplay=false\n";
}

// True when the file now holds the content and had to be written for it.
bool writeWhenChanged(const QString& path, const QByteArray& content)
{
    QFile existing(path);
    // A file whose content is identical returns false, so no cache tool runs. A file that cannot
    // be opened falls through and is written.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return false;
    existing.close();
    // Missing parent folders are created first. If that fails, the function returns false.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    return platform::saveWhole(file, content);
}

void runWhenInstalled(const QString& tool, const QString& folder)
{
    // findExecutable searches PATH. It gives an empty string when the tool is absent, and then
    // nothing is started.
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty())
        platform::startProgram(program, {folder});
}

} // namespace

QString openCommand(const QString& programPath)
{
    // %1 stays in the string as written, because arg is never called on it. The result is, for
    // example, "C:/k.exe" in quotes, then /OPEN:%1.
    return u'"' + programPath + QStringLiteral("\" /OPEN:%1");
}

void registerInClassesRoot(const QString& programPath)
{
    platform::Registry registry(platform::RegistryRoot::ClassesRoot);
    // The first failed type ends the loop. Earlier types stay written, and later ones are not
    // touched.
    for (const FileType& type : Types) {
        if (!registerType(registry, type, programPath))
            return;
    }
}

void registerOnDesktop(const QString& programPath, const QString& dataHome)
{
    const QDir data(dataHome);
    // The two files are handled independently. The desktop entry is still written when the MIME
    // package write fails.
    if (writeWhenChanged(data.filePath(MimePackage), mimePackage()))
        runWhenInstalled(QStringLiteral("update-mime-database"), data.filePath(QStringLiteral("mime")));
    if (writeWhenChanged(data.filePath(DesktopEntry), desktopEntry(programPath)))
        runWhenInstalled(QStringLiteral("update-desktop-database"), data.filePath(QStringLiteral("applications")));
}

} // namespace shellfiletypes
