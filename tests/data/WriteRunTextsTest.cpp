// Rewriting the run texts of a DAT file.

#include "DatModelTest.h"

#include "FileSizeLimit.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <unistd.h>

using namespace datbuilder;

namespace {

DatFile threeRunFile()
{
    RunRecord first = countingRun(3, 3, 100);
    first.text = "a";
    RunRecord second = countingRun(2, 3, 200);
    second.text = "bb";
    RunRecord third = countingRun(4, 3, 300);
    third.text = "ccc";
    DatFile file = threeChannelFile({first, second, third});
    file.leadingBytes = "garbage";
    return file;
}

} // namespace

using WriteRunTextsTest = DatModelTest;

TEST_F(WriteRunTextsTest, ReplacesListedTextsAndKeepsTheRest)
{
    DatFile file = threeRunFile();
    const QString path = writeDat(file, "texts.dat");
    const QByteArray original = file.bytes();
    const QString longText = QString(50, 'x');

    TDATFile1000 dat;
    ASSERT_TRUE(dat.WriteRunTexts(path, {QString("Freezer \u00B0C"), ""}));
    EXPECT_TRUE(dat.Runs.empty());

    // The header and records as they were (the bytes before the header dropped), new miniheader texts and
    // lengths, the readings unchanged.
    DatFile expected = file;
    expected.leadingBytes.clear();
    expected.runs[0].text = "Freezer \xB0" "C";
    expected.runs[1].text = "";
    QByteArray expectedBytes = expected.bytes();
    expectedBytes.replace(11, 3, original.mid(headerOffset(file) + 11, 3));
    EXPECT_EQ(readFile(path), expectedBytes);

    ASSERT_TRUE(dat.Open(path, true));
    EXPECT_EQ(dat.Runs[0].RunText, QString("Freezer \u00B0C"));
    EXPECT_EQ(dat.Runs[1].MiniheaderLength, 26);
    EXPECT_EQ(dat.Runs[2].RunText, "ccc");

    ASSERT_TRUE(dat.WriteRunTexts(path, {longText}));
    ASSERT_TRUE(dat.Open(path, true));
    EXPECT_EQ(dat.Runs[0].RunText, longText.left(40));
    EXPECT_EQ(dat.Runs[0].MiniheaderLength, 66);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WriteRunTextsTest, AFileWithoutRunsIsLeftAsItIs)
{
    // The header counts no run, so the miniheader after the records is never read, yet the file needs it.
    DatFile file = threeRunFile();
    QByteArray bytes = file.bytes();
    bytes[headerOffset(file) + 19] = 0;
    const QString path = testing_env::writeTempFile("no-runs.dat", bytes);
    TDATFile1000 dat;
    EXPECT_TRUE(dat.WriteRunTexts(path, {"new"}));
    ASSERT_TRUE(dat.Open(path, true));
    EXPECT_FALSE(dat.JoinRuns());
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WriteRunTextsTest, LeavesTheFileAloneWhenItCannotBeRewritten)
{
    DatFile file = threeRunFile();
    QByteArray damaged = file.bytes();
    damaged.chop(1);
    const QString damagedPath = testing_env::writeTempFile("texts-damaged.dat", damaged);
    TDATFile1000 dat;
    dat.ReportErrors = true;
    EXPECT_FALSE(dat.WriteRunTexts(damagedPath, {"new"}));
    EXPECT_EQ(readFile(damagedPath), damaged);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, TDATFile1000::ErrorText(TDATFile1000::LoadDataBeyondEnd));

    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not hold for root";
    const QString locked = folder("locked");
    const QString path = locked + "/texts.dat";
    QFile::copy(writeDat(file, "texts-source.dat"), path);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(dat.WriteRunTexts(path, {"new"}));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readFile(path), file.bytes());
}

// A disk that takes all but the last bytes of the rewritten file, or stops at the end of a run: the rewrite
// and the join fail, the file stays as it was and nothing is left beside it. The last run's readings are
// larger than a write buffer, so they go to the disk in one write.
TEST_F(WriteRunTextsTest, ADiskThatRefusesAByteLeavesTheFileAsItWas)
{
    DatFile file = threeChannelFile({countingRun(10, 3, 100), countingRun(3000, 3, 200)});
    const QByteArray original = file.bytes();
    const struct {
        const char* name;
        std::function<bool(const QString&)> rewrite;
        qint64 lastRun; // bytes of the rewritten file's last run, 0 when it is written in one piece
    } rewrites[] = {
        {"run texts", [](const QString& path) { return TDATFile1000().WriteRunTexts(path, {"first", "second"}); },
         26 + 6 + 3000 * 3 * 2},
        {"join", [](const QString& path) {
             TDATFile1000 dat;
             return dat.Open(path, true) && dat.JoinRuns();
         }, 0},
    };
    for (const auto& rewrite : rewrites) {
        const QString room = folder("room");
        QFile::copy(writeDat(file, "rewritten.dat"), room + "/runs.dat");
        ASSERT_TRUE(rewrite.rewrite(room + "/runs.dat")) << rewrite.name;
        const qint64 size = QFileInfo(room + "/runs.dat").size();
        std::vector<qint64> limits = {size - 1, size - 93};
        if (rewrite.lastRun > 0)
            limits.push_back(size - rewrite.lastRun);
        for (const qint64 limit : limits) {
            SCOPED_TRACE(testing::Message() << rewrite.name << ", limit " << limit << " of " << size);
            const QString full = folder("full");
            const QString path = full + "/runs.dat";
            QFile::copy(writeDat(file, "rewritten.dat"), path);
            {
                const FileSizeLimit disk{rlim_t(limit)};
                EXPECT_FALSE(rewrite.rewrite(path));
            }
            EXPECT_EQ(readFile(path), original);
            EXPECT_EQ(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList{"runs.dat"});
        }
    }
    EXPECT_TRUE(boxes.empty());
}
