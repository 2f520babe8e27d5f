/*
 * Prepares what the core tests run against: a program folder under the test temp folder, the
 * Kestrum key of this process's settings store, file snapshots of folders, and the environment for
 * built programs. storeFileUnder briefly changes XDG_CONFIG_HOME and clears the store file, reads
 * the path Registry then reports, and puts both back.
 */
#include "CoreTestSupport.h"

#include "TestEnvironment.h"
#include "kestrum/core/TCore.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace core_testing {

QString programFolder(bool withLexen)
{
    // Separate folders keep a test without Lexen.dll from seeing a copy made for another test.
    const QString folder = testing_env::tempDir() + (withLexen ? "/program" : "/program-without-lexen");
    QDir().mkpath(folder);
    const QString lexen = folder + "/Lexen.dll";
    // The copy is made once per folder; later calls reuse the file already there.
    if (withLexen && !QFile::exists(lexen))
        QFile::copy(QStringLiteral(LEXEN_FILE), lexen);
    return folder;
}

void useProgramFolder(bool withLexen) { platform::setProgramDirForTesting(programFolder(withLexen)); }

void clearKestrumKey()
{
    platform::Registry registry;
    registry.deleteKey(QStringLiteral("\\Software\\Corvane\\Kestrum"));
}

void createSettingsKey()
{
    platform::Registry registry;
    registry.openKey(QString::fromLatin1(TCore::SettingsKey), true);
    registry.closeKey();
}

std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // An unreadable file still appears, with a marker content, so that its presence is
        // compared.
        files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A value the test run already set is kept; leaks are switched off only when none is given.
    if (!environment.contains("ASAN_OPTIONS"))
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    return environment;
}

QString storeFileUnder(const QString& configHome)
{
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    const QString savedStore = platform::Registry::storeFile();
    qputenv("XDG_CONFIG_HOME", configHome.toLocal8Bit());
    platform::Registry::setStoreFile(QString());
    // Both settings are put back after this read, so this process keeps its own store.
    const QString store = platform::Registry::storeFile();
    qputenv("XDG_CONFIG_HOME", savedConfigHome);
    platform::Registry::setStoreFile(savedStore);
    return store;
}

} // namespace core_testing
