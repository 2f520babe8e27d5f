/*
 * Tests the INI file reader and writer on files in Windows form. It checks case-insensitive
 * lookups where the first spelling and the first occurrence win, Windows-1252 text, typed reads
 * that fall back when a value is unreadable, byte-identical write-back of an unchanged file, edits
 * limited to the affected lines, damaged input, and a failed save that leaves the old file in
 * place.
 */
#include "platform/IniFile.h"

#include "FileSizeLimit.h"
#include "TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

using platform::IniFile;

namespace {

// As written on Windows: CR LF lines, a General section, keys with blanks, a degree sign in Windows-1252,
// a comment, an odd line and blanks around "=".
const QByteArray WindowsFile = "; channel setup\r\n"
                               "[General]\r\n"
                               "Version=3\r\n"
                               "Unit=\xb0" "C\r\n"
                               "\r\n"
                               "[Channel 1]\r\n"
                               "Chan ADD Checksum = 0x1F \r\n"
                               "Name=\"  quoted  \"\r\n"
                               "no equals sign here\r\n"
                               "Name=second\r\n"
                               "Gain=1.25\r\n"
                               "\r\n"
                               "[channel 1]\r\n"
                               "Hidden=1\r\n";

// Gives an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(IniFile, ReadsAWindowsFileWithCaseInsensitiveLookups)
{
    const IniFile ini(testing_env::writeTempFile("read.cfg", WindowsFile));
    // The second section spelled "channel 1" matches the first case-insensitively, so it is not
    // listed again.
    EXPECT_EQ(ini.sections(), (QStringList{"General", "Channel 1"}));
    EXPECT_TRUE(ini.sectionExists("GENERAL"));
    EXPECT_EQ(ini.readInteger("general", "VERSION"), 3);
    EXPECT_EQ(ini.readString("General", "Unit"), QString::fromUtf8("\u00b0C"));
    // The key name contains blanks, the blanks around it are trimmed, and the value is read as
    // hex.
    EXPECT_EQ(ini.readInteger("CHANNEL 1", "chan add checksum"), 0x1F);
    EXPECT_EQ(ini.readString("Channel 1", "Name"), "  quoted  "); // quotes dropped, first key wins
    EXPECT_DOUBLE_EQ(ini.readFloat("Channel 1", "Gain"), 1.25);
    // Keys come in file order. The repeated Name appears once, and the line without "=" is
    // skipped.
    EXPECT_EQ(ini.keys("Channel 1"), (QStringList{"Chan ADD Checksum", "Name", "Gain"}));
    EXPECT_FALSE(ini.valueExists("Channel 1", "Hidden")); // a repeated section is not read
    EXPECT_FALSE(ini.valueExists("Channel 1", "no equals sign here"));
    EXPECT_EQ(ini.readString("Nowhere", "Name", "fallback"), "fallback");
}

// Hex is read, and trailing letters, overflow, words, empty values and missing keys all give the
// fallback of 9. With a fallback of true, only Zero reads as false here.
TEST(IniFile, NumbersAndFlagsFallBackWhenUnreadable)
{
    const IniFile ini(testing_env::writeTempFile("numbers.ini", "[S]\r\n"
                                                               "Dec=-17\r\nHex=0xff\r\nBad=12a\r\nHuge=99999999999\r\n"
                                                               "True=true\r\nZero=0\r\nComma=2,5\r\nEmpty=\r\n"));
    const struct {
        const char* key;
        int integer;
        bool flag;
    } cases[] = {{"Dec", -17, true}, {"Hex", 255, true}, {"Bad", 9, true}, {"Huge", 9, true},
                 {"True", 9, true},  {"Zero", 0, false}, {"Empty", 9, true}, {"Missing", 9, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(ini.readInteger("S", c.key, 9), c.integer) << c.key;
        EXPECT_EQ(ini.readBool("S", c.key, true), c.flag) << c.key;
    }
    // A comma is accepted as the decimal separator.
    EXPECT_DOUBLE_EQ(ini.readFloat("S", "Comma"), 2.5);
    EXPECT_DOUBLE_EQ(ini.readFloat("S", "Bad", 4.0), 4.0);
}

TEST(IniFile, UnchangedFileIsWrittenBackByteIdentical)
{
    // The unterminated last line checks that a write-back adds no line end where the file had
    // none.
    const QString path = testing_env::writeTempFile("identical.cfg", WindowsFile + "last line without end");
    IniFile ini(path);
    ini.writeString("Channel 1", "Gain", "1.25"); // the same value: no change
    ASSERT_TRUE(ini.updateFile());
    EXPECT_EQ(readBytes(path), WindowsFile + "last line without end");
}

TEST(IniFile, ChangesEditOnlyTheAffectedLines)
{
    const QString path = testing_env::writeTempFile("edit.cfg", WindowsFile);
    {
        IniFile ini(path);
        // The lookup ignores case, and the line keeps its key spelling and the blanks before "=",
        // while the value and its trailing blank are replaced.
        ini.writeInteger("channel 1", "CHAN ADD CHECKSUM", 12);
        ini.writeString("General", "Unit", QString::fromUtf8("\u00b0F"));
        // Each CR and LF in the value becomes a blank, which gives "line  Injected=1" on a single
        // line, so a value cannot add a key.
        ini.writeString("General", "New Key", "line\r\nInjected=1");
        // A new section is added at the end, after a blank line, with CR LF line ends.
        ini.writeBool("Added", "Flag", true);
        ini.deleteKey("Channel 1", "Gain");
    } // the destructor saves
    QByteArray expected = WindowsFile;
    expected.replace("Chan ADD Checksum = 0x1F ", "Chan ADD Checksum = 12");
    // The new key goes directly after the last key of its section, before the blank line.
    expected.replace("Unit=\xb0" "C\r\n", "Unit=\xb0" "F\r\nNew Key=line  Injected=1\r\n");
    // Deleting a key removes its whole line.
    expected.replace("Gain=1.25\r\n", "");
    expected += "\r\n[Added]\r\nFlag=1\r\n";
    EXPECT_EQ(readBytes(path), expected);

    IniFile ini(path);
    ini.eraseSection("CHANNEL 1");
    ASSERT_TRUE(ini.updateFile());
    EXPECT_EQ(ini.sections(), (QStringList{"General", "Added"}));
    EXPECT_FALSE(readBytes(path).contains("Hidden"));
}

TEST(IniFile, NewFileAndLastLineWithoutLineEnd)
{
    const QString path = testing_env::tempDir() + "/created.ini";
    {
        IniFile ini(path);
        ini.writeFloat("Run", "Interval", 0.1);
        ini.writeString("Run", "Name", "Test");
        ASSERT_TRUE(ini.updateFile());
    }
    // A new file is created with CR LF line ends, and 0.1 is written in its short form.
    EXPECT_EQ(readBytes(path), "[Run]\r\nInterval=0.1\r\nName=Test\r\n");

    const QString unterminated = testing_env::writeTempFile("unterminated.ini", "[A]\nx=1");
    IniFile ini(unterminated);
    ini.writeString("A", "y", "2");
    ASSERT_TRUE(ini.updateFile());
    // The existing LF line end is kept. The unterminated last line gets CR LF added before the new
    // key.
    EXPECT_EQ(readBytes(unterminated), "[A]\nx=1\r\ny=2\r\n");
}

TEST(IniFile, DamagedFileLoadsWhatItCan)
{
    // The explicit length of 58 keeps the embedded NUL bytes. The byte order mark is skipped, a
    // line with an empty key is dropped, a header missing its closing bracket still opens the
    // Broken section, and the empty header does not stop the reading of Last.
    const IniFile ini(testing_env::writeTempFile("damaged.ini", QByteArray("\xEF\xBB\xBF[First]\n=no key\n[Broken\nKey=1\n\0\0\xff=\x01\n[]\n"
                                                                           "[Last]\r\nValue=ok",
                                                                           58)));
    EXPECT_TRUE(ini.sectionExists("First"));
    EXPECT_TRUE(ini.keys("First").isEmpty());
    EXPECT_EQ(ini.readInteger("Broken", "Key"), 1);
    EXPECT_EQ(ini.readString("Last", "Value"), "ok");
}

// A value small enough to wait in the file's buffer until the commit fails there; a large one fails on its way.
TEST(IniFile, FailedWriteLeavesThePreviousFileIntact)
{
    for (const int size : {2 * 1024, 64 * 1024}) {
        SCOPED_TRACE(size);
        const QString path = testing_env::writeTempFile("full.cfg", WindowsFile);
        IniFile ini(path);
        ini.writeString("General", "Large", QString(size, u'x'));
        {
            // The size limit allows only 100 bytes beyond the old file, which neither value fits
            // in, so the save must fail and leave the old bytes untouched.
            const FileSizeLimit full(WindowsFile.size() + 100);
            EXPECT_FALSE(ini.updateFile());
        }
        EXPECT_EQ(readBytes(path), WindowsFile);
    }
}
