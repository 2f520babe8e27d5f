/*
 * Tests the string-table file. Texts written by serialise come back from parse in Windows-1252,
 * and damaged bytes are refused with BadFormat and leave no texts. The tests also check that load
 * tells a missing file from a damaged one, and that the built Lexen.dll holds the same texts as
 * the built-in English table. Each case starts from a fresh table or from a changed copy of the
 * sample bytes.
 */
#include "strings/StringTableFile.h"

#include "strings/EnglishStrings.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using strings::StringTableFile;

namespace {

QByteArray sampleTable()
{
    // Ids 1, 29 and 300 with gaps between them, a text with line breaks, and two characters
    // outside ASCII that Windows-1252 stores in one byte each.
    return StringTableFile::serialise({{1, "First"}, {29, " Two lines\r\n\r\n"}, {300, QString::fromUtf8("25 \u00b0C \u00a9")}});
}

QByteArray withByte(QByteArray bytes, qsizetype offset, char value)
{
    // Takes the bytes by value, so the caller's array stays as it was and each case changes one
    // byte of its own copy.
    bytes[offset] = value;
    return bytes;
}

} // namespace

TEST(StringTableFile, RoundTripsTextsInWindows1252)
{
    StringTableFile table;
    ASSERT_TRUE(table.parse(sampleTable()));
    EXPECT_EQ(table.text(1), "First");
    EXPECT_EQ(table.text(29), " Two lines\r\n\r\n");
    EXPECT_EQ(table.text(300), QString::fromUtf8("25 \u00b0C \u00a9"));
    // Ids never written, negative ids and ids far past the written ones all come back empty.
    EXPECT_TRUE(table.text(2).isEmpty());
    EXPECT_TRUE(table.text(-1).isEmpty());
    EXPECT_TRUE(table.text(70000).isEmpty());
    EXPECT_TRUE(sampleTable().contains("25 \xb0"
                                       "C \xa9")); // single bytes in the file
}

TEST(StringTableFile, DamagedFilesDoNotLoad)
{
    const QByteArray good = sampleTable();
    const QByteArray twoEntries = StringTableFile::serialise({{4, "b"}, {5, "a"}}); // entries at 12 and 17
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"header cut short", good.first(11)},
        {"wrong magic", withByte(good, 0, 'X')},
        {"unknown version", withByte(good, 4, 2)},
        {"reserved field set", withByte(good, 6, 1)},
        {"count beyond the file", withByte(good, 11, 0x7F)},
        {"last text cut short", good.chopped(1)},
        {"bytes after the last entry", good + "x"},
        {"text length beyond the file", withByte(good, 15, char(0xFF))},
        {"id 0", withByte(good, 12, 0)},
        {"ids out of order", withByte(withByte(twoEntries, 12, 5), 17, 4)},
        {"id twice", withByte(twoEntries, 12, 5)},
    };
    // A fresh table per case, so a refusal cannot be hidden by state left from an earlier case.
    for (const auto& c : cases) {
        StringTableFile table;
        EXPECT_FALSE(table.parse(c.bytes)) << c.what;
        EXPECT_EQ(table.loadError(), StringTableFile::BadFormat) << c.what;
        // A refused parse leaves no texts behind.
        EXPECT_TRUE(table.text(1).isEmpty()) << c.what;
    }
}

TEST(StringTableFile, LoadReportsWhyAFileCannotBeUsed)
{
    StringTableFile table;
    EXPECT_FALSE(table.load(testing_env::tempDir() + "/no such table.dll"));
    EXPECT_EQ(table.loadError(), StringTableFile::ModuleNotFound);

    // Four bytes are shorter than the header, which the header-cut-short case shows is longer than
    // 11 bytes; so this file exists but is BadFormat.
    EXPECT_FALSE(table.load(testing_env::writeTempFile("damaged.dll", "KSTB")));
    EXPECT_EQ(table.loadError(), StringTableFile::BadFormat);

    EXPECT_TRUE(table.load(testing_env::writeTempFile("good.dll", sampleTable())));
    // The same object reports NoError after a later load succeeds, so loadError reflects only the
    // latest load.
    EXPECT_EQ(table.loadError(), StringTableFile::NoError);
    EXPECT_EQ(table.text(1), "First");
}

TEST(StringTableFile, BuiltEnglishTableHoldsKestrumsOwnTexts)
{
    StringTableFile lexen;
    // KESTRUM_PROGRAM_DIR comes from the build, so this test needs the built table beside the
    // program.
    ASSERT_TRUE(lexen.load(QStringLiteral(KESTRUM_PROGRAM_DIR "/Lexen.dll")));
    for (int id = strings::FirstStringId; id <= strings::LastStringId; ++id)
        EXPECT_EQ(lexen.text(id), strings::englishText(id)) << "string " << id;
    EXPECT_TRUE(lexen.text(strings::LastStringId + 1).isEmpty());
}
