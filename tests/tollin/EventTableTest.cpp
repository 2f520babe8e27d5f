/*
 * Exercises EventTable's file handling on a temporary folder: it imports the legacy binary
 * schedule file into the CRLF settings file, reads and writes that file with its defaults and
 * escapes, deletes slots and reports failed saves. LegacyRecord builds legacy bytes field by
 * field. RowRecorder, set as the table's listener, records which rows a load refreshes. A fake
 * message answerer logs every box as text, so tests can compare the exact wording.
 */
#include "tollin/engine/EventTable.h"

#include "tollin/engine/Messages.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

using namespace tollin;

namespace {

// One record of the legacy binary file.
struct LegacyRecord {
    // The defaults give an enabled reminder with empty strings, dated 1/1/2000 with weekday 1, so
    // a test sets only the fields it checks. Import turns weekday 1 into Sunday=1.
    bool enabled = true;
    std::uint32_t type = TypeReminder;
    QByteArray name;
    std::uint32_t frequency = 0;
    QByteArray message, commandLine, startUpFolder;
    bool soundAlarm = false, repeatAlarm = false, runMinimized = false;
    double lastOccurrence = 0;
    std::uint32_t minute = 0, hour = 0, weekday = 1, dayOfMonth = 1, month = 1, year = 2000;

    // Serializes in the file's field order: one byte per bool, little-endian 32-bit integers,
    // NUL-terminated strings, and lastOccurrence as the double's 8 raw bytes in little-endian
    // order. There is no length prefix, so records simply follow one another.
    QByteArray bytes() const
    {
        QByteArray out;
        const auto int32 = [&out](std::uint32_t value) {
            char raw[4];
            qToLittleEndian(value, raw);
            out.append(raw, 4);
        };
        const auto text = [&out](const QByteArray& value) { out += value + '\0'; };
        out += char(enabled);
        int32(type);
        text(name);
        int32(frequency);
        text(message);
        out += char(soundAlarm);
        out += char(repeatAlarm);
        text(commandLine);
        text(startUpFolder);
        out += char(runMinimized);
        char raw[8];
        quint64 bits = 0;
        std::memcpy(&bits, &lastOccurrence, 8);
        qToLittleEndian(bits, raw);
        out.append(raw, 8);
        for (const std::uint32_t field : {minute, hour, weekday, dayOfMonth, month, year})
            int32(field);
        return out;
    }
};

class RowRecorder : public EventTableListener {
public:
    // Keeps each slot the table reports, in call order, so a test can check which rows a load
    // refreshed.
    void UpdateEventRow(int slot) override { rows.push_back(slot); }
    std::vector<int> rows;
};

class EventTableFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        table.setListener(&recorder);
        // Every box is answered at once with IDOK and logged as "caption: text", so a failing load
        // or save neither blocks the test nor goes unseen.
        setMessageAnswererForTesting([this](const QString& text, const QString& caption, int) {
            messages << caption + ": " + text;
            return IDOK;
        });
    }
    void TearDown() override { setMessageAnswererForTesting({}); }

    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file uses CRLF line ends, so splitting on them gives one entry per line, plus an empty
    // last entry because the file ends in CRLF.
    QStringList settingsLines() { return QString::fromLatin1(readFile(table.settingsFile())).split("\r\n"); }

    QTemporaryDir folder{testing_env::tempDir() + "/tollin-XXXXXX"};
    EventTable table{folder.path()};
    RowRecorder recorder;
    QStringList messages;
};

} // namespace

TEST_F(EventTableFiles, ImportsTheLegacyFileWritesTheSettingsFileAndDeletesTheLegacyFile)
{
    LegacyRecord tea;
    tea.name = "Tea";
    tea.message = "Put the kettle on";
    tea.soundAlarm = true;
    tea.frequency = 3; // Daily on the record's weekday only
    tea.weekday = 4;   // Wednesday
    tea.minute = 30;
    tea.hour = 16;
    tea.lastOccurrence = 36526.5;
    LegacyRecord fetch;
    fetch.type = TypeRunKestrum;
    fetch.name = "Fetch";
    fetch.frequency = 5; // Annually
    fetch.hour = 12;
    fetch.dayOfMonth = 25;
    fetch.month = 12;
    writeFile(table.legacyFile(), tea.bytes() + fetch.bytes());

    ASSERT_TRUE(table.LoadSchedules());

    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(recorder.rows, std::vector<int>({0, 1}));
    EXPECT_FALSE(QFile::exists(table.legacyFile()));
    EXPECT_TRUE(messages.isEmpty());
    // The import writes every key of each event's type. Fields the legacy record lacks, such as
    // the WAV and Kestrum options, get defaults. The seven day keys come from weekday: 4 sets
    // Wednesday, and the default 1 sets Sunday.
    const QStringList expected = {
        "[General]", "ESS Version=1", "",
        "[Event0]", "Enabled=1", "Name=Tea", "Type=Reminder", "Frequency=Daily",
        "ReminderMessage=Put the kettle on", "ReminderSoundAlarm=1", "ReminderPlayWAV=0", "ReminderWAVFile=",
        "ReminderRepeatAlarm=0", "LastOccurance=36526.5", "Minute=30", "Hour=16", "DayOfMonth=1",
        "Sunday=0", "Monday=0", "Tuesday=0", "Wednesday=1", "Thursday=0", "Friday=0", "Saturday=0",
        "Month=1", "Year=2000", "",
        "[Event1]", "Enabled=1", "Name=Fetch", "Type=Kestrum", "Frequency=Annually",
        "KestrumDownloadAll=0", "KestrumClearRestart=0", "KestrumUpdateTime=0", "KestrumModemContact=0",
        "KestrumPhoneNumber=", "KestrumNetworkNo=0", "KestrumRunMinimized=0", "KestrumSendSetup=0",
        "KestrumSetupFile=", "LastOccurance=0", "Minute=0", "Hour=12", "DayOfMonth=25",
        "Sunday=1", "Monday=0", "Tuesday=0", "Wednesday=0", "Thursday=0", "Friday=0", "Saturday=0",
        "Month=12", "Year=2000", ""};
    EXPECT_EQ(settingsLines(), expected);
}

TEST_F(EventTableFiles, LegacyFileLimits)
{
    // An empty legacy file stays and nothing is written.
    writeFile(table.legacyFile(), {});
    // Apart from keeping the file, the empty import makes LoadSchedules return false.
    EXPECT_FALSE(table.LoadSchedules());
    EXPECT_TRUE(QFile::exists(table.legacyFile()));
    EXPECT_FALSE(QFile::exists(table.settingsFile()));

    // 150 records import the first 100.
    QByteArray many;
    for (int n = 0; n < 150; ++n) {
        LegacyRecord record;
        record.name = "E" + QByteArray::number(n);
        many += record.bytes();
    }
    writeFile(table.legacyFile(), many);
    // A new table on the same folder reads the rewritten file. Only slots 0 to 99 fill, so E99 is
    // the last event and no [Event100] section is written.
    EventTable full(folder.path());
    EXPECT_TRUE(full.LoadSchedules());
    EXPECT_EQ(full.count(), 100);
    EXPECT_EQ(full[99].name, "E99");
    EXPECT_TRUE(settingsLines().contains("[Event99]"));
    EXPECT_FALSE(settingsLines().contains("[Event100]"));
}

TEST_F(EventTableFiles, LegacyRecordCutShortKeepsWhatWasRead)
{
    LegacyRecord first;
    first.name = "First";
    first.frequency = 2; // Daily on every day
    LegacyRecord cut;
    cut.name = "Cut";
    cut.frequency = 4; // Monthly, but the bytes end inside the frequency
    // The cut keeps 1 + 4 + 4 + 2 bytes: the enabled byte, the type, "Cut" with its NUL, and only
    // two of frequency's four bytes. The second record therefore stops inside that field.
    writeFile(table.legacyFile(), first.bytes() + cut.bytes().left(1 + 4 + 4 + 2));

    ASSERT_TRUE(table.LoadSchedules());
    ASSERT_EQ(table.count(), 2);
    EXPECT_EQ(table[0].frequency, Daily);
    EXPECT_EQ(table[0].dayFlags, AllDays);
    EXPECT_EQ(table[1].name, "Cut");
    // The cut field and everything after it keep the event defaults of Once and no day flags,
    // while the name read before the cut stays.
    EXPECT_EQ(table[1].frequency, Once);
    EXPECT_EQ(table[1].dayFlags, 0u);
}

TEST_F(EventTableFiles, LoadingReadsDefaultsClosesGapsAndDropsOtherTypesKeys)
{
    // Each event tests one rule. Event0 has lowercase Type and Frequency values, which fall back
    // to Reminder and Once. Event1 has a Kestrum key on a reminder and an out-of-range minute.
    // Event5 leaves a gap and lacks most keys.
    writeFile(table.settingsFile(), "[General]\r\nESS Version=1\r\n"
                                    "[Event0]\r\nEnabled=1\r\nName=Backup\r\nType=program\r\nFrequency=daily\r\n"
                                    "ProgramCommandLine=/usr/bin/backup\r\n"
                                    "[Event1]\r\nEnabled=1\r\nName=Kettle\r\nType=Reminder\r\nFrequency=Hourly\r\n"
                                    "ReminderMessage=Boil\r\nKestrumDownloadAll=0\r\nMinute=70000\r\n"
                                    "[Event5]\r\nType=Kestrum\r\nFrequency=Annually\r\n");

    ASSERT_TRUE(table.LoadSchedules());

    ASSERT_EQ(table.count(), 3);
    EXPECT_EQ(recorder.rows, std::vector<int>({0, 1, 2}));
    const event& backup = table[0];
    EXPECT_EQ(backup.type, TypeReminder);
    EXPECT_EQ(backup.frequency, Once);
    EXPECT_EQ(backup.reminder.message, "Error Reading Message");
    EXPECT_EQ(backup.reminder.WAVFile, "Error Reading WAVFile");
    // ProgramCommandLine is not read because the event resolved to a reminder. The Kestrum value
    // checked next is the default, not taken from the file.
    EXPECT_EQ(backup.program.commandLine, "");
    EXPECT_TRUE(backup.kestrum.downloadAll);
    // Minute is kept to 16 bits, so 70000 becomes 70000 % 65536 = 4464.
    EXPECT_EQ(table[1].minute, 70000 % 65536);
    // [Event5] moves up to slot 2, closing the gap where [Event2] to [Event4] would be.
    const event& gapClosed = table[2];
    // Missing keys give defaults: disabled, the "Error Reading ..." texts, day and month 1, and
    // year 1999.
    EXPECT_FALSE(gapClosed.enabled);
    EXPECT_EQ(gapClosed.name, "Error Reading Event Name");
    EXPECT_EQ(gapClosed.type, TypeRunKestrum);
    EXPECT_EQ(gapClosed.frequency, Annually);
    EXPECT_TRUE(gapClosed.kestrum.downloadAll);
    EXPECT_EQ(gapClosed.kestrum.phoneNumber, "Error Reading PhoneNumber");
    EXPECT_EQ(gapClosed.kestrum.setupFile, "Error Reading SetupFile");
    EXPECT_EQ(gapClosed.dayOfMonth, 1);
    EXPECT_EQ(gapClosed.month, 1);
    EXPECT_EQ(gapClosed.year, 1999);

    ASSERT_TRUE(table.SaveSchedules());
    const QStringList lines = settingsLines();
    // Saving writes only the keys of each event's own type, so the reminder's KestrumDownloadAll=0
    // is dropped. Sections are renumbered without gaps.
    EXPECT_FALSE(lines.contains("KestrumDownloadAll=0"));
    EXPECT_TRUE(lines.contains("KestrumDownloadAll=1")); // the Kestrum event's own
    EXPECT_TRUE(lines.contains("[Event2]"));
    EXPECT_FALSE(lines.contains("[Event5]"));
}

TEST_F(EventTableFiles, AnotherVersionLoadsNothingAndStaysUntouched)
{
    const QByteArray version2 = "[General]\r\nESS Version=2\r\n[Event0]\r\nEnabled=1\r\nName=Later\r\n";
    writeFile(table.settingsFile(), version2);
    LegacyRecord legacy;
    writeFile(table.legacyFile(), legacy.bytes());

    // A version other than 1 stops the load before any import. The count stays 0, the settings
    // file keeps its exact bytes and the legacy file stays in place.
    EXPECT_FALSE(table.LoadSchedules());
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(readFile(table.settingsFile()), version2);
    EXPECT_TRUE(QFile::exists(table.legacyFile()));
}

TEST_F(EventTableFiles, MultiLineMessageRoundTrips)
{
    // The message holds a line feed, single and double backslashes, a literal backslash-n and a
    // CRLF. On save each backslash is doubled, and each line break, CRLF included, becomes
    // backslash-n.
    const QString message = "First line\nC:\\new\\\\share\\n\r\nlast";
    table[0].inUse = true;
    table[0].reminder.message = message;
    ASSERT_TRUE(table.SaveSchedules());
    EXPECT_TRUE(settingsLines().contains("ReminderMessage=First line\\nC:\\\\new\\\\\\\\share\\\\n\\nlast"));

    EventTable reloaded(folder.path());
    ASSERT_TRUE(reloaded.LoadSchedules());
    // Reloading undoes the escaping, but the CRLF comes back as a single line feed.
    EXPECT_EQ(reloaded[0].reminder.message, "First line\nC:\\new\\\\share\\n\nlast");

    // Other backslash pairs in a hand-written file stay as they are.
    writeFile(table.settingsFile(), "[General]\r\nESS Version=1\r\n[Event0]\r\nReminderMessage=tab\\there\\\r\n");
    EventTable handWritten(folder.path());
    ASSERT_TRUE(handWritten.LoadSchedules());
    // Backslash-t and a trailing lone backslash are not escapes the loader decodes, so both stay
    // as written.
    EXPECT_EQ(handWritten[0].reminder.message, "tab\\there\\");
}

TEST_F(EventTableFiles, DeleteKeepsTheOrderAndFreesTheLastSlot)
{
    for (int slot = 0; slot < 6; ++slot) {
        table[slot].inUse = true;
        table[slot].name = QString(QChar(u'A' + slot));
    }
    // Deleting slot 3 of six moves E and F up one slot each in order and clears slot 5, the last
    // slot that was in use.
    table.DeleteEvent(3);
    EXPECT_EQ(table.count(), 5);
    QString names;
    for (int slot = 0; slot < table.count(); ++slot)
        names += table[slot].name;
    EXPECT_EQ(names, "ABCEF");
    EXPECT_FALSE(table[5].inUse);
}

TEST_F(EventTableFiles, FailedSavesSayWhyAndReturnFalse)
{
    // A table whose folder does not exist cannot create its file, and a directory at the settings
    // file's path cannot be overwritten. Each failure shows one box with the path and the system's
    // reason, and SaveSchedules returns false.
    EventTable noFolder(folder.path() + "/missing");
    EXPECT_FALSE(noFolder.SaveSchedules());
    ASSERT_TRUE(QDir(folder.path()).mkdir("Tollin.ess")); // an old "file" that cannot be replaced
    EXPECT_FALSE(table.SaveSchedules());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "Corvane Tollin Error: Cannot create schedule settings file!\n\n" + noFolder.settingsFile()
                               + ": No such file or directory");
    EXPECT_EQ(messages[1], "Corvane Tollin Error: Cannot overwrite old schedule settings!\n\n" + table.settingsFile()
                               + ": Filename refers to a directory");
}
