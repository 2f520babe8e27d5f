/*
 * Loads the translation library once per process and hands out its three exported functions, and
 * run passes the struct's arguments and the addresses of its flags and buffers to the translation
 * function. The export_files helpers make an empty output folder, build paths in the file-system
 * encoding, read and write whole files and count CR LF lines, so a test can compare every file an
 * export leaves.
 */
#include "ExportCall.h"

#include "TestEnvironment.h"
#include "platform/SharedLibrary.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

platform::SharedLibrary& library()
{
    // A function-local static, loaded on the first call and kept for the rest of the process;
    // later calls find it loaded and skip the load.
    static platform::SharedLibrary loaded;
    if (!loaded.isLoaded()) {
        // The search folder must be set before load so the library is found in the build's library
        // folder.
        platform::SharedLibrary::setSearchDirForTesting(QStringLiteral(PALIX_LIBRARY_DIR));
        if (!loaded.load(QStringLiteral("Palix1000.dll"))) {
            ADD_FAILURE() << "cannot load Palix1000.dll: " << loaded.errorText().toStdString();
            // Aborting stops every later symbol lookup from running on an unloaded library;
            // ADD_FAILURE records the reason first.
            std::abort();
        }
    }
    return loaded;
}

} // namespace

Ml1000TransFunction ExportCall::translateFunction()
{
    // The symbol found by name is cast to the function type from Ml1000Trans.h; the result is not
    // checked for null here.
    return reinterpret_cast<Ml1000TransFunction>(library().symbol("Ml1000Trans"));
}

AddOneFunction ExportCall::addOneFunction()
{
    return reinterpret_cast<AddOneFunction>(library().symbol("AddOne"));
}

Ml1000LastErrorFunction ExportCall::lastErrorFunction()
{
    return reinterpret_cast<Ml1000LastErrorFunction>(library().symbol("Ml1000LastError"));
}

int ExportCall::run()
{
    // The eighth argument is always 0. Progress, abortFlag and busyFlag go by address so the
    // library can update them during the call, and another thread can set abortFlag while run is
    // still inside it.
    return translateFunction()(source.c_str(), destination.c_str(), typeLetter, language, dateFormat, linesPerFile,
                               modeBits, 0, separator, &progress, statusText, &abortFlag, &busyFlag,
                               currentFileName, decimalSeparator, customPrefix, customLines);
}

namespace export_files {

QString freshFolder(const QString& name)
{
    const QString folder = testing_env::tempDir() + "/" + name;
    // Removing first keeps files from an earlier run of the same test out of contents(); mkpath
    // then makes the folder again, parents included.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

std::string path(const QString& folder, const std::string& file)
{
    // encodeName gives the local 8-bit path bytes, matching the char strings the library takes.
    return QFile::encodeName(folder).toStdString() + "/" + file;
}

std::map<std::string, std::string> contents(const QString& folder)
{
    std::map<std::string, std::string> files;
    const QDir dir(folder);
    // QDir::Files leaves out subfolders, so an "out" folder inside does not appear; Hidden adds
    // dot files to the listing.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        files[QFile::encodeName(name).toStdString()] = read(path(folder, QFile::encodeName(name).toStdString()));
    return files;
}

std::string read(const std::string& path)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

void write(const std::string& path, const std::string& bytes)
{
    QFile file(QFile::decodeName(path.c_str()));
    // ASSERT_TRUE in a void helper returns only from this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

int lineCount(const std::string& text)
{
    int lines = 0;
    // Only CR LF pairs count, stepping two bytes past each: "a\r\nb" gives 1, and lines ending in
    // a bare LF give 0.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    return lines;
}

} // namespace export_files
