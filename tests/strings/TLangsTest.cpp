/*
 * Tests TLangs, which picks a language index, reads that language's table file from the program
 * folder and gives texts by id. The index comes from the stored Language value, or from the system
 * language passed in when the Settings key exists without one, or is 0 when there is no key; it is
 * written back to the store when the object is destroyed. Each text comes from the file, falls
 * back id by id to the built-in English table, and is cut at 298 characters. SetLanguage checks
 * that the new language's file loads, reports failures through an optional reporter, and leaves
 * the texts already loaded in place.
 */
#include "kestrum/core/services/TLangs.h"

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "strings/EnglishStrings.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using strings::StringTableFile;

namespace {

const QString SettingsKey = QStringLiteral("\\Software\\Corvane\\Kestrum\\Settings");

// Each test gets an empty program folder and a store without Kestrum's Settings key.
class TLangsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder named after the test and emptied first, so table files from an earlier test or
        // run are never read.
        programDir_ = testing_env::tempDir() + "/program-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir(programDir_).removeRecursively();
        QDir().mkpath(programDir_);
        // The tables each test writes here are the ones TLangs finds.
        platform::setProgramDirForTesting(programDir_);
        // Each test starts without the Settings key, which is the first-start state.
        platform::Registry().deleteKey(SettingsKey);
    }

    void putTable(const QString& name, const std::vector<strings::StringTableEntry>& entries)
    {
        putFile(name, StringTableFile::serialise(entries));
    }

    void putFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(programDir_ + "/" + name);
        // As an ASSERT inside a helper, a failure returns only from putFile; the file is written
        // and closed when the QFile goes out of scope.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // With an empty optional this makes the key with no Language value, which is the state the
    // key-without-Language cases need.
    static void storeSettingsKey(std::optional<int> language)
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(SettingsKey, true));
        if (language)
            registry.writeInteger("Language", *language);
        registry.closeKey();
    }

    // Returns nullopt when either the key or the Language value is absent.
    static std::optional<int> storedLanguage()
    {
        platform::Registry registry;
        if (!registry.openKeyReadOnly(SettingsKey) || !registry.valueExists("Language"))
            return std::nullopt;
        return registry.readInteger("Language");
    }

    QString programDir_;
};

} // namespace

TEST_F(TLangsTest, LanguageFileTextsFallBackIdByIdToTheOwnTable)
{
    // 902 is empty in the file and 905 is absent from it; both fall back to the built-in texts.
    putTable("Energy.dll", {{902, ""}, {954, "Okay"}});
    TLangs langs(QLocale::English);

    EXPECT_TRUE(langs.libraryLoaded());
    EXPECT_EQ(langs.GetText(954), "Okay");     // the file's text
    EXPECT_EQ(langs.GetText(902), "Cancel");   // empty in the file
    EXPECT_EQ(langs.GetText(905), "Close");    // not in the file
    EXPECT_EQ(langs.GetText(0), "");           // in neither
    EXPECT_EQ(langs.GetText(974), "");
}

TEST_F(TLangsTest, MissingOrDamagedLanguageFileGivesTheOwnTable)
{
    {
        TLangs langs(QLocale::English);
        EXPECT_FALSE(langs.libraryLoaded());
        EXPECT_EQ(langs.GetText(29), strings::englishText(29));
    }
    putFile("Energy.dll", "KSTB\x01");
    TLangs langs(QLocale::English);
    EXPECT_FALSE(langs.libraryLoaded());
    // When the file does not load, texts come from the built-in table.
    EXPECT_EQ(langs.GetText(954), "OK");
}

TEST_F(TLangsTest, TextsAreCutAt298Characters)
{
    // A 298-character text passes as it is; a 299-character text loses its last character.
    putTable("Energy.dll", {{1, QString(298, 'a')}, {2, QString(299, 'b')}});
    TLangs langs(QLocale::English);
    EXPECT_EQ(langs.GetText(1), QString(298, 'a'));
    EXPECT_EQ(langs.GetText(2), QString(298, 'b'));
}

TEST_F(TLangsTest, LanguageComesFromStoreSystemOrDefault)
{
    putTable("Energy.dll", {{1, "energy"}});
    putTable("Lexde.dll", {{1, "deutsch"}});
    putTable("Lexfr.dll", {{1, "francais"}});
    const struct {
        const char* what;
        bool keyExists;
        std::optional<int> stored;
        QLocale::Language system;
        int index;
        const char* text;
        const char* languageName;
    } cases[] = {
        {"first start, no Settings key", false, {}, QLocale::German, 0, "energy", "English"},
        {"key without Language, German system", true, {}, QLocale::German, 2, "deutsch", "German"},
        {"key without Language, French system", true, {}, QLocale::French, 1, "francais", "French"},
        {"key without Language, other system", true, {}, QLocale::Japanese, 0, "energy", "English"},
        {"stored French", true, 1, QLocale::German, 1, "francais", "French"},
        {"stored 5 counts as English", true, 5, QLocale::German, 5, "energy", "English"},
    };
    for (const auto& c : cases) {
        // The key is removed before each case because each TLangs writes its index back when
        // destroyed, which would otherwise leave the previous case's value in place.
        platform::Registry().deleteKey(SettingsKey);
        if (c.keyExists)
            storeSettingsKey(c.stored);
        TLangs langs(c.system);
        // A stored 5 keeps index 5, yet it reads Energy.dll and names English, just as index 0
        // does.
        EXPECT_EQ(langs.languageIndex(), c.index) << c.what;
        EXPECT_EQ(langs.GetText(1), c.text) << c.what;
        EXPECT_EQ(langs.GetLanguageName(), c.languageName) << c.what;
    }
}

TEST_F(TLangsTest, LanguageIsWrittenBackAtTheEnd)
{
    storeSettingsKey(5);
    // Building and destroying an object is enough to write the index back; a stored 5 is kept as
    // it was.
    delete new TLangs(QLocale::English);
    EXPECT_EQ(storedLanguage(), 5);

    platform::Registry().deleteKey(SettingsKey);
    delete new TLangs(QLocale::German); // no key: English, and the key is made
    EXPECT_EQ(storedLanguage(), 0);
}

TEST_F(TLangsTest, SetLanguageStoresTheIndexWhenItsFileLoads)
{
    putTable("Lexen.dll", {{1, "english"}});
    putTable("Lexde.dll", {{1, "deutsch"}});
    storeSettingsKey(1);
    QStringList reported;
    {
        TLangs langs(QLocale::English);
        langs.setErrorReporter([&](const QString& message) { reported << message; });
        // Succeeds because Lexde.dll loads; the index changes, but the texts stay those loaded at
        // start.
        EXPECT_TRUE(langs.SetLanguage(2));
        EXPECT_EQ(langs.languageIndex(), 2);
        EXPECT_EQ(langs.GetText(1), strings::englishText(1)); // no Lexfr.dll at start: the new language waits for the next start
        EXPECT_TRUE(langs.SetLanguage(0));
        EXPECT_EQ(langs.languageIndex(), 0);
    }
    EXPECT_TRUE(reported.isEmpty());
    // Once the object is gone, the store holds the last index set, 0, not the 1 it started with.
    EXPECT_EQ(storedLanguage(), 0);
}

TEST_F(TLangsTest, SetLanguageReportsAFileThatCannotBeLoaded)
{
    putFile("Lexde.dll", "not a table");
    storeSettingsKey(0);
    TLangs langs(QLocale::English);
    EXPECT_FALSE(langs.SetLanguage(1)); // without a reporter nothing is shown
    QStringList reported;
    langs.setErrorReporter([&](const QString& message) { reported << message; });

    EXPECT_FALSE(langs.SetLanguage(1)); // no Lexfr.dll
    EXPECT_FALSE(langs.SetLanguage(2)); // a damaged Lexde.dll
    EXPECT_FALSE(langs.SetLanguage(7)); // no file for an unknown language
    // Reports come in call order: the missing file and the unknown index both give 126, and the
    // damaged file gives 193.
    EXPECT_EQ(reported, QStringList({"LoadLibrary Error: 126", "LoadLibrary Error: 193", "LoadLibrary Error: 126"}));
    // Failed calls leave the index at the stored 0.
    EXPECT_EQ(langs.languageIndex(), 0);
}
