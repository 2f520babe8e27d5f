/*
 * Gives each DAT model test its own string table and message box, installed in the Langs and
 * MsgBox globals, plus an answerer that records every box. SetUp also makes a fresh logger-files
 * folder and removes any DataFilePath setting; TearDown undoes the hooks and globals.
 */
#include "DatModelTest.h"

#include "TestEnvironment.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/DatCompanionFiles.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace {
const QString SettingsKey = QStringLiteral("\\Software\\Corvane\\Kestrum\\Settings");
}

void DatModelTest::SetUp()
{
    langs_ = std::make_unique<TLangs>();
    Langs = langs_.get();
    msgBox_ = std::make_unique<TMsgBox>();
    MsgBox = msgBox_.get();
    TMsgBox::setAnswererForTesting([this](const QString& text, const QString& caption, int flags) {
        boxes.push_back({text, caption, flags});
        // Every box is answered with 1, whatever its buttons.
        return 1;
    });
    loggerFiles = folder("marlots");
    datcompanion::setLoggerFilesFolderSource([this] { return loggerFiles; });
    platform::Registry registry;
    // Removing the value keeps a data folder set by an earlier test from reaching this one.
    if (registry.openKey(SettingsKey, true))
        registry.deleteValue("DataFilePath");
}

void DatModelTest::TearDown()
{
    datcompanion::setLoggerFilesFolderSource({});
    TMsgBox::setAnswererForTesting({});
    // The globals are cleared here, while the owning pointers destroy the objects only with the
    // fixture, so no global is left pointing at a freed object.
    MsgBox = nullptr;
    Langs = nullptr;
}

QString DatModelTest::writeDat(const datbuilder::DatFile& file, const QString& name)
{
    return testing_env::writeTempFile(name, file.bytes());
}

QString DatModelTest::folder(const QString& name) const
{
    // The UUID suffix gives each call a new, empty folder.
    const QString path = testing_env::tempDir() + "/" + name + "-" + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(path);
    return path;
}

void DatModelTest::setDataFilePath(const QString& path)
{
    platform::Registry registry;
    ASSERT_TRUE(registry.openKey(SettingsKey, true));
    registry.writeString("DataFilePath", path);
}

QByteArray DatModelTest::readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, just like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
