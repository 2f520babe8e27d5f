/*
 * Tests TCore: its six options, the path and time helpers, the remaining-time words, command-line
 * contact, folder browsing and naming a new logger. The options are read when a TCore is built and
 * written back when it is destroyed, through the Settings key under the kestrum key. The fixture
 * clears that key before and after each test, so stored settings never leak from one test into the
 * next. The last test builds the globals MsgBox, MarlotModel, Core, FormAuto and FormMain in that
 * order, then deletes and nulls them in reverse order.
 */
#include "CoreTestSupport.h"
#include "TestEnvironment.h"
#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/setup/forms/TFormType.h"
#include "ModalDriver.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Both reading and writing tests use this key, taken from TCore so they follow the name the core
// itself uses.
const QString SettingsKey = QString::fromLatin1(TCore::SettingsKey);

class TCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The kestrum key is cleared before any TCore is made, so each test begins with no stored
        // options.
        core_testing::useProgramFolder();
        core_testing::clearKestrumKey();
        // Langs is a global; each test gets a fresh one, deleted and nulled in TearDown.
        Langs = new TLangs;
    }
    void TearDown() override
    {
        delete Langs;
        Langs = nullptr;
        // Clearing again keeps options written by a destroyed TCore from reaching later tests.
        core_testing::clearKestrumKey();
    }

    // Opens the Settings key with creation allowed, lets the caller write values, then closes it
    // so the next TCore reads them.
    static void writeSettings(const std::function<void(platform::Registry&)>& write)
    {
        platform::Registry registry;
        registry.openKey(SettingsKey, true);
        write(registry);
        registry.closeKey();
    }
};

// The options a freshly built TCore should hold for one case; "<program>" is swapped for the
// program folder before comparing.
struct ExpectedOptions {
    int roundingIndex;
    QString setupPath; // "<program>" for the program folder
    QString marlotsPath;
    bool promptForRunText;
    bool keepAsleep;
    bool confirmations;
};

// The defaults differ between a missing key and a key without the value.
TEST_F(TCoreTest, ReadsItsSixOptionsWithTheDefaultsOfAMissingKeyOrValue)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        ExpectedOptions expected;
    };
    // A missing key and an empty key differ only in PromptForRunText: false without the key, true
    // with it.
    const std::vector<Case> cases{
        {"no Settings key", [] {}, {0, "<program>", "<program>", false, false, true}},
        {"empty Settings key", [] { core_testing::createSettingsKey(); }, {0, "<program>", "<program>", true, false, true}},
        {"every value stored",
         [] {
             writeSettings([](platform::Registry& r) {
                 r.writeInteger("RoundingIndex", 3);
                 r.writeString("SetupPath", "/data/setups");
                 r.writeString("MarlotsPath", "/data/loggers");
                 r.writeBool("PromptForRunText", false);
                 r.writeBool("KeepAsleep", true);
                 r.writeBool("Confirmations", false);
             });
         },
         {3, "/data/setups", "/data/loggers", false, true, false}},
        {"rounding index kept in 8 bits, names in another case",
         [] {
             writeSettings([](platform::Registry& r) {
                 // Names are matched without regard to case, and the index keeps only 8 bits: 257
                 // is 256 + 1, so RoundingIndex reads as 1.
                 r.writeInteger("roundingindex", 257);
                 r.writeBool("PROMPTFORRUNTEXT", true);
             });
         },
         {1, "<program>", "<program>", true, false, true}},
    };
    const QString program = platform::programDir();
    const auto resolve = [&](const QString& path) { return path == "<program>" ? program : path; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, since the cases share one loop and the fixture clears only once per
        // test.
        core_testing::clearKestrumKey();
        c.prepare();
        const TCore core;
        EXPECT_EQ(core.RoundingIndex, c.expected.roundingIndex);
        EXPECT_EQ(core.SetupPath, resolve(c.expected.setupPath));
        EXPECT_EQ(core.MarlotsPath, resolve(c.expected.marlotsPath));
        EXPECT_EQ(core.PromptForRunText, c.expected.promptForRunText);
        EXPECT_EQ(core.KeepAsleep, c.expected.keepAsleep);
        EXPECT_EQ(core.Confirmations, c.expected.confirmations);
        // These fields never come from the Settings key, so they must be the same in every case.
        EXPECT_EQ(core.ProgramDir, program);
        EXPECT_EQ(core.SetupFileName, "Untitled.dss");
        EXPECT_EQ(core.SetupDir, core.SetupPath);
        EXPECT_EQ(core.ConnectionMode, 0);
        EXPECT_FALSE(core.SettingsSent);
        EXPECT_EQ(core.SetupStream, nullptr);
        EXPECT_EQ(applicationHelpFile(), program + "/Kestrum.hlp");
    }
}

TEST_F(TCoreTest, WritesTheSixOptionsBackCreatingTheKey)
{
    {
        // The core lives only in this block, so its destructor writes the options before the key
        // is read below.
        TCore core;
        core.RoundingIndex = 2;
        core.SetupPath = "/home/u/setups";
        core.MarlotsPath = "/home/u/loggers";
        core.PromptForRunText = true;
        core.KeepAsleep = true;
        core.Confirmations = false;
    }
    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(SettingsKey));
    // Exactly six values show that nothing else is stored beside the options.
    EXPECT_EQ(registry.valueNames().size(), 6);
    EXPECT_EQ(registry.readInteger("RoundingIndex", -1), 2);
    EXPECT_EQ(registry.readString("SetupPath"), "/home/u/setups");
    EXPECT_EQ(registry.readString("MarlotsPath"), "/home/u/loggers");
    EXPECT_TRUE(registry.readBool("PromptForRunText"));
    EXPECT_TRUE(registry.readBool("KeepAsleep"));
    EXPECT_FALSE(registry.readBool("Confirmations", true));
}

// Only '/' separates. "C:/run.dat" keeps the slash in "C:/", but "/run.dat" gives an empty folder.
// Backslashes are left inside the name.
TEST(CorePaths, SplitPathTakesTheLastSlash)
{
    struct Case {
        QString path, folder, name;
    };
    const std::vector<Case> cases{
        {"C:/Data/run.dat", "C:/Data", "run.dat"},
        {"C:/run.dat", "C:/", "run.dat"},
        {"C:/Data/a", "C:/Data", "a"},
        {"run.dat", "", "run.dat"},
        {"/run.dat", "", "run.dat"},
        {"C:/Data/", "C:/Data", ""},
        {"C:\\Data\\run.dat", "", "C:\\Data\\run.dat"},
        {"/home/u/data/run.dat", "/home/u/data", "run.dat"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        QString folder = "unset";
        QString name = "unset";
        SplitPath(c.path, &folder, &name);
        EXPECT_EQ(folder, c.folder) << c.path.toStdString();
        EXPECT_EQ(name, c.name) << c.path.toStdString();
        // Either output may be null; these calls only check that a missing output is tolerated.
        SplitPath(c.path, nullptr, &name);
        SplitPath(c.path, &folder, nullptr);
    }
}

// A slash is added only when the folder does not already end in one, so an empty folder gives
// "/a.dss".
TEST(CorePaths, JoinPathPutsOneSlashBetween)
{
    EXPECT_EQ(JoinPath("C:/", "a.dss"), "C:/a.dss");
    EXPECT_EQ(JoinPath("C:/Data", "a.dss"), "C:/Data/a.dss");
    EXPECT_EQ(JoinPath("", "a.dss"), "/a.dss");
    EXPECT_EQ(JoinPath("/home/u/", "a.dss"), "/home/u/a.dss");
}

// A file, a missing path and an empty string all count as no folder, and checking must not change
// the process's current folder.
TEST(CorePaths, FolderExistsLeavesTheCurrentFolderAlone)
{
    const QString before = QDir::currentPath();
    const QString file = testing_env::writeTempFile("plain.txt", "x");
    EXPECT_TRUE(FolderExists(testing_env::tempDir()));
    EXPECT_FALSE(FolderExists(testing_env::tempDir() + "/missing"));
    EXPECT_FALSE(FolderExists(file));
    EXPECT_FALSE(FolderExists(""));
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(CoreTimes, FormatHmsWritesTheTimeOfDayWithTheLocaleSeparator)
{
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    // Only the fraction of the day is used: 1.25 days leaves 0.25, which is 6 hours. The 999 ms
    // below are cut off, not rounded up.
    EXPECT_EQ(FormatHms(1.25), "06:00:00");
    EXPECT_EQ(FormatHms(0), "00:00:00");
    EXPECT_EQ(FormatHms(platform::encodeTime(9, 5, 3, 999)), "09:05:03");
    // The separator comes from the default locale, '.' in Finnish. The saved locale is restored
    // after the test.
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    EXPECT_EQ(FormatHms(platform::encodeTime(9, 5, 3)), "09.05.03");
    QLocale::setDefault(saved);
}

TEST_F(TCoreTest, DescribesTheRemainingTimeInWords)
{
    struct Case {
        int hours, minutes, seconds;
        QString words;
    };
    // Examples: 2:22 becomes 2 hours 15, 2:23 becomes 2 hours 30, 0:20 becomes 25 minutes, 0:10:59
    // becomes 10 minutes, and 5 seconds gives "Almost done".
    const std::vector<Case> cases{
        {0, 55, 0, "1 hour remaining"},
        {0, 53, 0, "1 hour remaining"},
        {1, 40, 0, "1 hour 45 minutes remaining"},
        {1, 7, 0, "1 hour remaining"},
        {2, 5, 0, "2 hours remaining"},
        {2, 22, 0, "2 hours 15 minutes remaining"},
        {2, 23, 0, "2 hours 30 minutes remaining"},
        {0, 52, 59, "55 minutes remaining"},
        {0, 20, 0, "25 minutes remaining"},
        {0, 11, 0, "15 minutes remaining"},
        {0, 10, 59, "10 minutes remaining"},
        {0, 7, 59, "7 minutes remaining"},
        {0, 2, 40, "2 minutes 45 seconds remaining"},
        {0, 1, 5, "1 minute remaining"},
        {0, 0, 55, "1 minute remaining"},
        {0, 0, 30, "30 seconds remaining"},
        {0, 0, 8, "15 seconds remaining"},
        {0, 0, 5, "Almost done"},
        {25, 30, 0, "1 hour 30 minutes remaining"},
    };
    const TCore core;
    for (const Case& c : cases) {
        // encodeTime takes hours below 24, so 25:30 is built as 1 whole day plus 1:30; the
        // expected words show only the time of day is described.
        const platform::DayTime remaining = c.hours / 24 + platform::encodeTime(c.hours % 24, c.minutes, c.seconds);
        EXPECT_EQ(core.DescribeTimeRemaining(remaining), c.words) << c.hours << ":" << c.minutes << ":" << c.seconds;
    }
}

TEST_F(TCoreTest, CommandLineStartsContactOnAutomatedOptionsOnly)
{
    struct Case {
        QStringList parameters;
        bool startsContact;
    };
    // Only /AUTO_DIRECT, or /AUTO_MODEM followed by a colon, starts contact, in any case and even
    // with an empty number. /AUTO_MODEM without a colon and /AUTO_DIRECTLY do not.
    const std::vector<Case> cases{
        {{}, false},
        {{"/auto_direct"}, true},
        {{"/NO_MODEM", "/Auto_Modem:5551234"}, true},
        {{"/AUTO_MODEM:"}, true},
        {{"/AUTO_MODEM"}, false},
        {{"/AUTO_DIRECTLY"}, false},
        {{"/OPEN:/data/run.dss"}, false},
        {{"/DOWNLOAD_ALL:ON", "/SETUP:OFF"}, false},
    };
    const TCore core;
    for (const Case& c : cases) {
        TCore::setParametersForTesting(c.parameters);
        EXPECT_EQ(core.CommandLineStartsContact(), c.startsContact) << c.parameters.join(' ').toStdString();
    }
    // std::nullopt drops the override so later code sees the real command line.
    TCore::setParametersForTesting(std::nullopt);
}

// Runs code against the next modal file dialog once it is up.
void onFolderDialog(std::function<void(QFileDialog*)> act)
{
    // A zero-delay timer runs only once the event loop turns, which happens inside the modal loop
    // of the dialog BrowseForFolder opens.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

TEST_F(TCoreTest, BrowseForFolderGivesTheChoiceOrTheStartFolderOnCancel)
{
    const TCore core;
    const QString start = testing_env::tempDir() + "/";
    QString shownFolder;
    onFolderDialog([&](QFileDialog* dialog) {
        shownFolder = dialog->directory().absolutePath();
        dialog->reject();
    });
    // On cancel the start folder comes back exactly as given, trailing slash included, while the
    // dialog showed it without the slash.
    EXPECT_EQ(core.BrowseForFolder("Setup folder", start), start);
    EXPECT_EQ(shownFolder, testing_env::tempDir());

    onFolderDialog([](QFileDialog* dialog) { dialog->reject(); });
    // With an empty start folder, cancelling gives an empty string.
    EXPECT_EQ(core.BrowseForFolder("Setup folder", ""), "");

    const QString chosen = testing_env::tempDir() + "/chosen";
    QDir().mkpath(chosen);
    onFolderDialog([&](QFileDialog* dialog) {
        dialog->setDirectory(chosen);
        static_cast<QDialog*>(dialog)->accept();
    });
    // Compared as absolute paths, so a different spelling of the same folder still matches.
    EXPECT_EQ(QDir(core.BrowseForFolder("Setup folder", start)).absolutePath(), chosen);
}

TEST_F(TCoreTest, NameNewLoggerAsksForANameUnlessAutomated)
{
    MsgBox = new TMsgBox;
    MarlotModel = new TMarlot;
    TCore core;
    // Core must be set before FormAuto and FormMain are made, since the windows are made after the
    // core.
    Core = &core; // the windows are made after the core, and the wizard's choices reach the automated contact
    FormAuto = new TFormAuto;
    FormMain = new TFormMain;

    // With automated contact chosen no dialog opens, and the logger is named "Unknown".
    FormMain->RadioAutomated->setChecked(true);
    core.NameNewLogger();
    EXPECT_EQ(MarlotModel->Name, "Unknown");

    FormMain->RadioManual->setChecked(true);
    // TFormType is modal, so its answer is queued before NameNewLogger opens it.
    testing_env::driveNextModal<TFormType>([](TFormType& dialog) {
        dialog.EditType->setText("Boiler 3");
        dialog.ButtonOK->click();
    });
    core.NameNewLogger();
    EXPECT_EQ(MarlotModel->Name, "Boiler 3");

    // The close box leaves with a name typed, which is then not taken.
    testing_env::driveNextModal<TFormType>([](TFormType& dialog) {
        dialog.EditType->setText("Boiler 4");
        // Closing without OK leaves the earlier name in place.
        dialog.close();
    });
    core.NameNewLogger();
    EXPECT_EQ(MarlotModel->Name, "Boiler 3");

    // Deleted in reverse order of creation and nulled, so no global points at freed memory.
    delete FormMain;
    FormMain = nullptr;
    delete FormAuto;
    FormAuto = nullptr;
    Core = nullptr;
    delete MarlotModel;
    MarlotModel = nullptr;
    delete MsgBox;
    MsgBox = nullptr;
}

} // namespace
