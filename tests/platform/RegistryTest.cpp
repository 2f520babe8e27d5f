/*
 * Tests the file-backed registry. Each test points Registry at a store file of its own and then
 * checks: missing keys and values, paths and names that ignore case, exact round trips of every
 * value type, snapshots taken at open and merged value by value at close, deletion, the two roots,
 * damaged stores, failed saves, batches that commit all or nothing, and changes made by other
 * processes. Those other processes are this same test program, rerun with a filter that selects
 * one RegistryChildProcess test.
 */
#include "platform/Registry.h"
#include "platform/RegistryBatch.h"

#include "FileSizeLimit.h"
#include "FrozenFileStatus.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

using platform::Registry;

namespace {

// Paths use backslashes, and a leading backslash makes the path absolute from the root.
const QString SettingsKey = QStringLiteral("\\Software\\Corvane\\Kestrum\\Settings");

// Each test gets a store file of its own.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named after the test, so no two tests share a store.
        storeFile = testing_env::tempDir() + QStringLiteral("/registry-%1/registry.reg").arg(QString::fromLatin1(test->name()));
        Registry::setStoreFile(storeFile);
    }

    // Gives an empty array while the store file does not exist.
    QByteArray storeBytes() const
    {
        QFile file(storeFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString storeFile;
};

// Starts this test program as another program working on the store; test names the child's test and
// variables its settings.
void startChild(QProcess& child, const QString& storeFile, const char* test, const QMap<QString, QString>& variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child tests read this variable, and without it they skip themselves.
    environment.insert("KESTRUM_REGISTRY_CHILD_STORE", storeFile);
    for (auto it = variables.begin(); it != variables.end(); ++it)
        environment.insert(it.key(), it.value());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The filter makes the child run only the one named RegistryChildProcess test.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RegistryChildProcess.") + test});
}

void expectChildSucceeds(QProcess& child)
{
    // An ASSERT here returns only from this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
}

} // namespace

TEST_F(RegistryTest, MissingKeyAndMissingValueGiveTheirOwnDefaults)
{
    Registry registry;
    // Opening a missing key without creating it fails and leaves no key open, so reads give the
    // caller's default and writes fail.
    EXPECT_FALSE(registry.openKey(SettingsKey, false));
    EXPECT_FALSE(registry.isOpen());
    EXPECT_EQ(registry.readInteger("ComPort", 7), 7);
    EXPECT_FALSE(registry.writeInteger("ComPort", 1)); // no key open
    EXPECT_FALSE(registry.keyExists(SettingsKey));

    ASSERT_TRUE(registry.openKey(SettingsKey, true));
    // Closing a created key stores it even when it has no values.
    EXPECT_TRUE(registry.closeKey());
    EXPECT_TRUE(Registry().keyExists(SettingsKey)); // made empty, and it exists

    // After a read-only open, a missing value also gives the caller's default.
    ASSERT_TRUE(registry.openKeyReadOnly(SettingsKey));
    EXPECT_FALSE(registry.valueExists("ComPort"));
    EXPECT_EQ(registry.readInteger("ComPort", 3), 3);
    EXPECT_EQ(registry.readString("FullPath", "none"), "none");
}

TEST_F(RegistryTest, PathsAndNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey(SettingsKey, true));
        registry.writeString("FullPath", "/opt/kestrum");
    }
    Registry registry;
    EXPECT_TRUE(registry.keyExists("\\software\\corvane\\kestrum\\settings"));
    // A differently cased path with a trailing backslash opens the key, while currentPath reports
    // the spelling the key was created with.
    ASSERT_TRUE(registry.openKey("\\SOFTWARE\\CORVANE\\KESTRUM\\SETTINGS\\", true));
    EXPECT_EQ(registry.currentPath(), SettingsKey);
    EXPECT_EQ(registry.readString("fullpath"), "/opt/kestrum");
    registry.writeString("FULLPATH", "/usr/bin/kestrum");
    registry.closeKey();

    ASSERT_TRUE(registry.openKey("\\Software\\Corvane", false));
    EXPECT_EQ(registry.subKeyNames(), QStringList{"Kestrum"});
    // A failed open leaves the previous key open.
    EXPECT_FALSE(registry.openKey("Missing", false));
    EXPECT_EQ(registry.currentPath(), "\\Software\\Corvane"); // still open
    ASSERT_TRUE(registry.openKey("Kestrum\\Settings", false)); // relative to the open key
    EXPECT_EQ(registry.valueNames(), QStringList{"FullPath"});
    EXPECT_EQ(registry.readString("FullPath"), "/usr/bin/kestrum");
}

TEST_F(RegistryTest, TypedValuesRoundTripExactly)
{
    // The texts include quotes, backslashes, line breaks, characters beyond the BMP, a lone
    // surrogate, control characters, an escape-like sequence and a header-like text. Each must
    // survive the store's text format unchanged.
    const QString texts[] = {
        "", "plain", "quote \" backslash \\ end\\", "line\nbreak\r\n\ttab", "Grad \u00b0C \u4e2d\u6587 \U0001F600",
        QString(QChar(0xD800)) + "lone surrogate", QString(QChar(1)) + "control\x7f", "\\u0041 not an escape", "[Key]",
    };
    // The floats include -0.0, the smallest subnormal, the largest double and infinity.
    const double floats[] = {0.1, -0.0, 1.0 / 3.0, 5e-324, std::numeric_limits<double>::max(), -1e300,
                             std::numeric_limits<double>::infinity()};
    const int integers[] = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += char(i);
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey(SettingsKey, true));
        for (size_t i = 0; i < std::size(texts); ++i)
            registry.writeString(QStringLiteral("Text%1").arg(i), texts[i]);
        for (size_t i = 0; i < std::size(floats); ++i)
            registry.writeFloat(QStringLiteral("Float%1").arg(i), floats[i]);
        for (size_t i = 0; i < std::size(integers); ++i)
            registry.writeInteger(QStringLiteral("Int%1").arg(i), integers[i]);
        // NaN never compares equal, so it is checked with isnan instead of the byte comparison.
        registry.writeFloat("NaN", std::numeric_limits<double>::quiet_NaN());
        registry.writeBool("Flag", true);
        registry.writeBinary("Bytes", allBytes);
        registry.writeBinary("Empty", {});
        registry.writeString("Name \"with\" = quotes", "value");
        ASSERT_TRUE(registry.closeKey());
    }
    Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(SettingsKey));
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(registry.readString(QStringLiteral("Text%1").arg(i)), texts[i]) << i;
    for (size_t i = 0; i < std::size(floats); ++i) {
        const double read = registry.readFloat(QStringLiteral("Float%1").arg(i));
        // The values are compared byte for byte, because EXPECT_EQ would treat -0.0 and 0.0 as
        // equal.
        EXPECT_EQ(std::memcmp(&read, &floats[i], sizeof read), 0) << i;
    }
    for (size_t i = 0; i < std::size(integers); ++i)
        EXPECT_EQ(registry.readInteger(QStringLiteral("Int%1").arg(i)), integers[i]) << i;
    EXPECT_TRUE(std::isnan(registry.readFloat("NaN")));
    EXPECT_TRUE(registry.readBool("Flag"));
    // A flag is stored as the integer 1.
    EXPECT_EQ(registry.readInteger("Flag"), 1);
    EXPECT_EQ(registry.readBinary("Bytes"), allBytes);
    // An empty binary value reads back as an empty array, not as a missing value.
    EXPECT_EQ(registry.readBinary("Empty"), QByteArray());
    EXPECT_EQ(registry.readString("name \"WITH\" = quotes"), "value");
    // A value of another type gives the fallback.
    EXPECT_EQ(registry.readInteger("Text1", 5), 5);
    EXPECT_EQ(registry.readString("Int1", "x"), "x");
    EXPECT_EQ(registry.readFloat("Int1", 2.5), 2.5);
    // readBinary returns an empty optional for a value of another type.
    EXPECT_FALSE(registry.readBinary("Float0").has_value());
}

TEST_F(RegistryTest, ReadsComeFromTheSnapshotAndWritesMergeAtClose)
{
    Registry first;
    ASSERT_TRUE(first.openKey(SettingsKey, true));
    first.writeInteger("First", 1);
    {
        // The second Registry opens the same key, writes, and saves when it is destroyed at the
        // end of the block, while the first still holds its snapshot.
        Registry second;
        ASSERT_TRUE(second.openKey(SettingsKey, true));
        second.writeInteger("Second", 2);
        second.writeInteger("Shared", 2);
    }
    EXPECT_FALSE(first.valueExists("Second")); // the snapshot taken at open
    EXPECT_EQ(first.readInteger("First"), 1);  // its own writes are seen at once
    first.writeInteger("Shared", 1);
    ASSERT_TRUE(first.closeKey());

    Registry check;
    ASSERT_TRUE(check.openKeyReadOnly(SettingsKey));
    EXPECT_EQ(check.readInteger("First"), 1);
    // Second survives the first Registry's later close, so a close merges single values rather
    // than replacing the whole key.
    EXPECT_EQ(check.readInteger("Second"), 2);
    EXPECT_EQ(check.readInteger("Shared"), 1); // the later close wins
}

TEST_F(RegistryTest, DeletingValuesAndKeys)
{
    Registry registry;
    // Opening a deep path with create also creates the keys in between.
    ASSERT_TRUE(registry.openKey(SettingsKey + "\\Sub\\Deeper", true));
    registry.writeInteger("A", 1);
    ASSERT_TRUE(registry.openKey(SettingsKey, true));
    registry.writeInteger("Keep", 1);
    registry.writeInteger("Drop", 1);
    // Value names ignore case when deleting, and deleting a value that never existed returns
    // false.
    EXPECT_TRUE(registry.deleteValue("drop"));
    EXPECT_FALSE(registry.deleteValue("never there"));
    ASSERT_TRUE(registry.closeKey());
    ASSERT_TRUE(registry.openKeyReadOnly(SettingsKey));
    EXPECT_EQ(registry.valueNames(), QStringList{"Keep"});
    registry.closeKey();

    // Deleting a key also removes its subkeys, and a second delete of the same key fails.
    EXPECT_TRUE(registry.deleteKey(SettingsKey + "\\SUB"));
    EXPECT_FALSE(registry.keyExists(SettingsKey + "\\Sub\\Deeper"));
    EXPECT_FALSE(registry.keyExists(SettingsKey + "\\Sub"));
    EXPECT_TRUE(registry.keyExists(SettingsKey));
    EXPECT_FALSE(registry.deleteKey(SettingsKey + "\\Sub"));

    // Writes waiting for a key that is deleted do not bring it back.
    ASSERT_TRUE(registry.openKey(SettingsKey + "\\Gone", true));
    registry.writeInteger("Pending", 1);
    // Deleting the open key also closes it. The later closeKey still succeeds and does not write
    // the pending value.
    EXPECT_TRUE(registry.deleteKey(SettingsKey + "\\Gone"));
    EXPECT_FALSE(registry.isOpen());
    EXPECT_TRUE(registry.closeKey());
    EXPECT_FALSE(registry.keyExists(SettingsKey + "\\Gone"));
}

TEST_F(RegistryTest, TheTwoRootsAreApart)
{
    {
        // ClassesRoot is a separate tree, so the same path does not exist under the default root.
        Registry classes(platform::RegistryRoot::ClassesRoot);
        ASSERT_TRUE(classes.openKey("\\.dat", true));
        // The empty name addresses the key's default value.
        classes.writeString("", "Kestrum.Data");
    }
    Registry user;
    EXPECT_FALSE(user.keyExists("\\.dat"));
    Registry classes(platform::RegistryRoot::ClassesRoot);
    ASSERT_TRUE(classes.openKeyReadOnly("\\.DAT"));
    EXPECT_EQ(classes.readString(""), "Kestrum.Data");
}

TEST_F(RegistryTest, DamagedStoreLoadsWhatItCan)
{
    // The file name is relative to the temporary folder, so it lands exactly on this test's store
    // file.
    testing_env::writeTempFile(QFileInfo(storeFile).absoluteDir().dirName() + "/registry.reg",
                               "\"Orphan\"=dword:00000001\n"
                               "[HKEY_CURRENT_USER\\Software\\Corvane\\Kestrum\\Settings]\r\n"
                               "\"Good\"=dword:0000002a\r\n"
                               "\"BadNumber\"=dword:zz\n"
                               "\"TooLong\"=dword:123456789\n"
                               "\"BadEscape\"=\"a\\qb\"\n"
                               "\"Unclosed\"=\"abc\n"
                               "\"BadHex\"=hex:01,xyz\n"
                               "\"BadFloat\"=float:1.5abc\n"
                               "garbage \x01\xff\xfe line\n"
                               "[HKEY_LOCAL_MACHINE\\Elsewhere]\n"
                               "\"Ignored\"=dword:00000001\n"
                               "[HKEY_CURRENT_USER\\Software\\Corvane\\Kestrum\\Settings]\n"
                               "\"Text\"=\"fine\"\n"
                               "\"Truncated\"=hex:0");
    Registry registry;
    ASSERT_TRUE(registry.openKey(SettingsKey, true));
    // Only the valid values under this root's header are loaded. The value before any header, the
    // malformed lines, the garbage line and the other root's section are skipped. The repeated
    // header continues the same key, and the truncated hex value reads as one zero byte.
    EXPECT_EQ(registry.valueNames(), (QStringList{"Good", "Text", "Truncated"}));
    EXPECT_EQ(registry.readInteger("Good"), 42);
    EXPECT_EQ(registry.readString("Text"), "fine");
    EXPECT_EQ(registry.readBinary("Truncated"), QByteArray(1, '\0'));
    // Writing a new value saves the whole key again, and the loaded values survive that save.
    registry.writeInteger("New", 1);
    ASSERT_TRUE(registry.closeKey());
    ASSERT_TRUE(registry.openKeyReadOnly(SettingsKey));
    EXPECT_EQ(registry.readInteger("Good"), 42);
    EXPECT_EQ(registry.readInteger("New"), 1);
}

// A value small enough to wait in the file's buffer until the commit fails there; a large one fails on its way.
TEST_F(RegistryTest, FailedWriteLeavesThePreviousFileIntact)
{
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey(SettingsKey, true));
        registry.writeString("Kept", "old");
    }
    // The store's bytes after the first save are the reference that each failed save must leave
    // unchanged.
    const QByteArray before = storeBytes();
    ASSERT_FALSE(before.isEmpty());
    for (const int size : {2 * 1024, 64 * 1024}) {
        SCOPED_TRACE(size);
        Registry registry;
        ASSERT_TRUE(registry.openKey(SettingsKey, true));
        registry.writeString("Kept", "new");
        registry.writeBinary("Large", QByteArray(size, 'x'));
        {
            // The size limit allows only 100 bytes beyond the old store, so the close must fail.
            const FileSizeLimit full(before.size() + 100);
            EXPECT_FALSE(registry.closeKey());
        }
        EXPECT_EQ(storeBytes(), before);
        // Reopening reads the file again and finds the old value, so the failed close left nothing
        // behind.
        ASSERT_TRUE(registry.openKeyReadOnly(SettingsKey));
        EXPECT_EQ(registry.readString("Kept"), "old");
    }
}

// The keys closed while a batch lives reach the store together at its commit: on a full disk none of them,
// with the reason, and all of them at the next commit once there is room.
TEST_F(RegistryTest, ABatchStoresTheKeysClosedMeanwhileAllOrNone)
{
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey(SettingsKey, true));
        registry.writeString("Kept", "old");
    }
    const QByteArray before = storeBytes();
    // While the batch lives, closing a key only queues its values. Nothing reaches the file until
    // commit.
    platform::RegistryBatch batch;
    for (const char* key : {"\\Software\\Corvane\\Kestrum\\Settings", "\\Software\\Corvane\\Tollin"}) {
        Registry registry;
        ASSERT_TRUE(registry.openKey(key, true));
        registry.writeString("Kept", "new");
        // closeKey reports success even though nothing has been written yet, as the next check
        // shows.
        EXPECT_TRUE(registry.closeKey());
    }
    EXPECT_EQ(storeBytes(), before) << "nothing is written before the commit";
    {
        const FileSizeLimit full(before.size() + 10);
        EXPECT_FALSE(batch.commit());
    }
    // The batch keeps the system's message for the failure caused by the size limit.
    EXPECT_EQ(batch.errorString().toStdString(), "File too large");
    EXPECT_EQ(storeBytes(), before);
    // The second commit, now without the limit, writes the same queued keys.
    ASSERT_TRUE(batch.commit());
    for (const char* key : {"\\Software\\Corvane\\Kestrum\\Settings", "\\Software\\Corvane\\Tollin"}) {
        Registry registry;
        ASSERT_TRUE(registry.openKeyReadOnly(key));
        EXPECT_EQ(registry.readString("Kept"), "new") << key;
    }
}

// Another program's write is seen at the next open, whether it replaced the file (as every writer of the store
// does) or rewrote it in place, even when the file keeps its size.
TEST_F(RegistryTest, WritesByOthersAreSeenAtTheNextOpen)
{
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey(SettingsKey, true));
        registry.writeInteger("ComPort", 1);
    }
    const QByteArray header = "[HKEY_CURRENT_USER\\Software\\Corvane\\Kestrum\\Settings]\n";
    // Writes a side file and renames it over the store, so the store gets a new inode.
    const auto replace = [this](const QByteArray& bytes) {
        QFile file(storeFile + ".new");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ASSERT_EQ(std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(storeFile).constData()), 0);
    };
    // Truncates and rewrites the store in place, keeping its inode. The ASSERTs in both lambdas
    // return only from the lambda.
    const auto rewrite = [this](const QByteArray& bytes) {
        QFile file(storeFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    replace(header + "\"ComPort\"=dword:00000002\n");
    Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(SettingsKey));
    EXPECT_EQ(registry.readInteger("ComPort"), 2);
    rewrite(header + "\"ComPort\"=dword:00000003\n\"Network\"=dword:00000001\n");
    // Reopening the same Registry object reads the file again instead of keeping the earlier
    // snapshot.
    ASSERT_TRUE(registry.openKeyReadOnly(SettingsKey));
    EXPECT_EQ(registry.readInteger("ComPort"), 3);
    EXPECT_EQ(registry.readInteger("Network"), 1);
}

// Run by TwoProcessesKeepTheirWrites in child processes of this test program.
TEST(RegistryChildProcess, WritesItsValues)
{
    const QString store = qEnvironmentVariable("KESTRUM_REGISTRY_CHILD_STORE");
    // Skipped in a normal run, where the variable is not set.
    if (store.isEmpty())
        GTEST_SKIP() << "runs only as a child of TwoProcessesKeepTheirWrites";
    Registry::setStoreFile(store);
    const QString prefix = qEnvironmentVariable("KESTRUM_REGISTRY_CHILD_PREFIX");
    for (int i = 0; i < 40; ++i) {
        Registry registry;
        ASSERT_TRUE(registry.openKey(SettingsKey, true));
        registry.writeInteger(prefix + QString::number(i), i);
        ASSERT_TRUE(registry.closeKey());
    }
}

// Run by OneValueWrittenByAnotherProgramIsNeverLost in a child process of this test program.
TEST(RegistryChildProcess, WritesOneValue)
{
    const QString store = qEnvironmentVariable("KESTRUM_REGISTRY_CHILD_STORE");
    // qEnvironmentVariableIntValue gives 0 when the variable is missing or not a number, so 0 also
    // means the test is not running as a child.
    const int comPort = qEnvironmentVariableIntValue("KESTRUM_REGISTRY_CHILD_COM_PORT");
    if (store.isEmpty() || comPort == 0)
        GTEST_SKIP() << "runs only as a child of OneValueWrittenByAnotherProgramIsNeverLost";
    Registry::setStoreFile(store);
    Registry registry;
    ASSERT_TRUE(registry.openKey(SettingsKey, true));
    registry.writeInteger("ComPort", comPort);
    ASSERT_TRUE(registry.closeKey());
}

TEST_F(RegistryTest, TwoProcessesKeepTheirWrites)
{
    QProcess children[2];
    const QString prefixes[2] = {"Kestrum", "Tollin"};
    for (int c = 0; c < 2; ++c)
        startChild(children[c], storeFile, "WritesItsValues", {{"KESTRUM_REGISTRY_CHILD_PREFIX", prefixes[c]}});
    for (QProcess& child : children)
        expectChildSucceeds(child);
    Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(SettingsKey));
    EXPECT_EQ(registry.valueNames().size(), 80);
    for (const QString& prefix : prefixes)
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(registry.readInteger(prefix + QString::number(i), -1), i) << prefix.toStdString() << i;
}

// Another program replaces the store with a value of the same length while the file's status says nothing
// changed, as on a file system that hands the old inode to the new file and stamps both in the same tick of
// its clock. This program's next read sees the value, and its next write keeps it.
TEST_F(RegistryTest, OneValueWrittenByAnotherProgramIsNeverLost)
{
    const auto comPortInFile = [] {
        Registry registry;
        // -1 shows that the key could not be opened.
        return registry.openKeyReadOnly(SettingsKey) ? registry.readInteger("ComPort") : -1;
    };
    const auto anotherProgramWrites = [this](int comPort) {
        QProcess child;
        startChild(child, storeFile, "WritesOneValue", {{"KESTRUM_REGISTRY_CHILD_COM_PORT", QString::number(comPort)}});
        expectChildSucceeds(child);
    };
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey(SettingsKey, true));
        registry.writeInteger("ComPort", 1);
    }
    // The store was written above, so its folder exists as FrozenFileStatus requires. The child is
    // a separate process, so its own status calls are not frozen.
    const FrozenFileStatus frozen(storeFile);
    EXPECT_EQ(comPortInFile(), 1);
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(storeFile).constData(), &before), 0);

    // dword values always have eight hex digits, so the values 1 and 2 leave the file the same
    // size.
    ASSERT_NO_FATAL_FAILURE(anotherProgramWrites(2));
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(storeFile).constData(), &after), 0);
    const auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
    // This precondition makes sure that the device, inode, size and times cannot reveal the
    // change, so the reader has to notice the change some other way.
    ASSERT_TRUE(after.st_ino == before.st_ino && after.st_size == before.st_size && same(after.st_mtim, before.st_mtim)
                && same(after.st_ctim, before.st_ctim))
        << "the file's status looks unchanged";
    EXPECT_EQ(comPortInFile(), 2) << "the read sees the other program's value";

    // The value 3 is written while the freeze is still active. The following write of Network must
    // merge with the file as it is now, not overwrite it with an older snapshot.
    ASSERT_NO_FATAL_FAILURE(anotherProgramWrites(3));
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey(SettingsKey, true));
        registry.writeInteger("Network", 1);
    }
    EXPECT_TRUE(storeBytes().contains("\"ComPort\"=dword:00000003\n")) << "the write kept the other program's value";
    EXPECT_TRUE(storeBytes().contains("\"Network\"=dword:00000001\n"));
}
