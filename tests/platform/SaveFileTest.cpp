// Files written in pieces and logs appended a line at a time, on a disk that takes only part of them.

#include "platform/SaveFile.h"

#include "FileSizeLimit.h"
#include "SyncFailure.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Four pieces of 250 bytes make a 1000-byte stream; the limits in the cases below are counted
// against that total.
constexpr int Piece = 250;
constexpr int Pieces = 4;

// Each test works in its own folder, named after the test and emptied in SetUp, so files left by
// another test or an earlier run never show up in filesLeft.
class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }

    // An unreadable or absent file reads as "<missing>", so a file that is gone compares
    // differently from one that is empty.
    static QByteArray readBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The ASSERTs here leave only this helper on failure; the calling test carries on with a
    // recorded failure.
    void writeEarlier(const QByteArray& bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Hidden files are listed too, so any file the save leaves beside the target, hidden or not,
    // makes the comparison fail.
    QStringList filesLeft() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

    const QString folder = testing_env::tempDir() + "/save-file-"
                           + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    const QString path = folder + "/file.dat";
};

// Limits at the end of a piece and inside the last one: the piece that meets the limit fails with the reason,
// so does the commit, and whatever was there before stays.
TEST_F(SaveFileTest, AStreamTheDiskRefusesAByteOfFailsAndLeavesTheEarlierFile)
{
    // Each case holds a byte limit and the index of the first write expected to fail. With 999
    // bytes, pieces 0 to 2 end at 750 and piece 3 would end at 1000, one byte over. With 750, the
    // first three pieces fill the limit exactly and piece 3 fails on its first byte. With 251,
    // only piece 1 crosses it.
    const struct {
        qint64 limit;
        int failingPiece;
    } cases[] = {{Pieces * Piece - 1, Pieces - 1}, {Pieces * Piece - 93, Pieces - 1}, {(Pieces - 1) * Piece, Pieces - 1},
                 {Piece + 1, 1}};
    // Every case runs both over an earlier file and with none, so both the keep-earlier and
    // leave-nothing outcomes are checked.
    for (const bool earlierFile : {true, false}) {
        for (const auto& test : cases) {
            SCOPED_TRACE(testing::Message() << "limit " << test.limit << (earlierFile ? ", earlier file" : ""));
            // Clears the previous case's file so each case starts from its own state.
            QFile::remove(path);
            if (earlierFile)
                writeEarlier("earlier");
            platform::SaveStream stream(path);
            ASSERT_TRUE(stream.open());
            // -1 means no write has failed yet; it also ends the loop below at the first failure.
            int failed = -1;
            {
                // The limit lives only inside this block, so the checks after it run without the
                // limit.
                const FileSizeLimit limit(rlim_t(test.limit));
                for (int piece = 0; piece < Pieces && failed < 0; ++piece) {
                    // Each piece is filled with its own letter, 'a' to 'd', so a misplaced piece
                    // would show in the content.
                    if (!stream.write(QByteArray(Piece, char('a' + piece))))
                        failed = piece;
                }
            }
            EXPECT_EQ(failed, test.failingPiece);
            EXPECT_EQ(stream.errorString().toStdString(), "File too large");
            EXPECT_FALSE(stream.write("more")) << "nothing goes on after a refused byte";
            // A stream that failed a write must also refuse to commit, so the earlier file or its
            // absence is what remains.
            EXPECT_FALSE(stream.commit());
            EXPECT_EQ(readBytes(path), earlierFile ? QByteArray("earlier") : QByteArray("<missing>"));
            EXPECT_EQ(filesLeft(), earlierFile ? QStringList{"file.dat"} : QStringList{});
        }
    }
}

// The limit is exactly the 1000 bytes of the four pieces, so the overwrite below has to stay
// within bytes already written to pass.
TEST_F(SaveFileTest, AStreamThatFitsTakesTheNameWithItsHeaderMended)
{
    writeEarlier("earlier");
    QByteArray expected;
    for (int piece = 0; piece < Pieces; ++piece)
        expected += QByteArray(Piece, char('a' + piece));
    // replace(1, 3, "xyz") turns bytes 1 to 3 of the first piece into "xyz", giving "a", "xyz",
    // then 246 'a's and the other three pieces, as overwrite(1, "xyz") should.
    expected.replace(1, 3, "xyz");
    platform::SaveStream stream(path);
    ASSERT_TRUE(stream.open());
    {
        const FileSizeLimit limit(Pieces * Piece);
        for (int piece = 0; piece < Pieces; ++piece)
            ASSERT_TRUE(stream.write(QByteArray(Piece, char('a' + piece))));
        ASSERT_TRUE(stream.overwrite(1, "xyz"));
        EXPECT_EQ(readBytes(path), "earlier") << "the name is taken only at the commit";
        EXPECT_EQ(readBytes(stream.writtenFile()), expected) << "what was written can be checked before the commit";
        ASSERT_TRUE(stream.commit());
    }
    EXPECT_EQ(readBytes(path), expected);
    EXPECT_EQ(filesLeft(), QStringList{"file.dat"});
}

// Discarding drops what was written; a later commit must fail rather than put "new" in place.
TEST_F(SaveFileTest, ADiscardedStreamLeavesTheEarlierFile)
{
    writeEarlier("earlier");
    platform::SaveStream stream(path);
    ASSERT_TRUE(stream.open());
    ASSERT_TRUE(stream.write("new"));
    stream.discard();
    EXPECT_FALSE(stream.commit());
    EXPECT_EQ(readBytes(path), "earlier");
    EXPECT_EQ(filesLeft(), QStringList{"file.dat"});
}

// Storage that reports its error only when the data is synced: the whole file and the stream both fail with
// the system's reason, and the earlier file stays.
TEST_F(SaveFileTest, AFileTheDeviceRefusesAtTheSyncIsNotCommitted)
{
    // Both ways of saving, the whole-file helper over a QSaveFile and the piecewise stream, return
    // an empty string on success and the error text otherwise.
    const std::function<QString()> writers[] = {
        [this] {
            QSaveFile file(path);
            return platform::saveWhole(file, "new") ? QString() : file.errorString();
        },
        [this] {
            platform::SaveStream stream(path);
            return stream.open() && stream.write("new") && stream.commit() ? QString() : stream.errorString();
        },
    };
    for (const bool earlierFile : {true, false}) {
        for (size_t writer = 0; writer < std::size(writers); ++writer) {
            SCOPED_TRACE(testing::Message() << "writer " << writer << (earlierFile ? ", earlier file" : ""));
            QFile::remove(path);
            if (earlierFile)
                writeEarlier("earlier");
            // The refusal is set up per iteration on the test folder; refusals() above zero
            // confirms the failure came from the sync and not from elsewhere.
            const SyncFailure device(folder);
            EXPECT_EQ(writers[writer]().toStdString(), "Input/output error");
            EXPECT_GT(device.refusals(), 0);
            EXPECT_EQ(readBytes(path), earlierFile ? QByteArray("earlier") : QByteArray("<missing>"));
            EXPECT_EQ(filesLeft(), earlierFile ? QStringList{"file.dat"} : QStringList{});
        }
    }
    // After the loop no refusal is in place, so the same save must now succeed.
    QSaveFile file(path);
    EXPECT_TRUE(platform::saveWhole(file, "new")) << "a device that syncs takes the file";
    EXPECT_EQ(readBytes(path), "new");
}

// A line the disk takes only part of is taken back: the log stays as it was, and the next line that fits
// follows the earlier ones directly.
TEST_F(SaveFileTest, AnAppendedLineGoesOnWholeOrNotAtAll)
{
    const QByteArray earlier = "first line\r\n";
    writeEarlier(earlier);
    // The line is 102 bytes, 100 'x' and CRLF; with the 12-byte first line the limits run 13, 105,
    // 113 and 12, all short of the 114 bytes needed.
    const QByteArray line = QByteArray(100, 'x') + "\r\n";
    for (const qint64 room : {qint64(1), qint64(93), qint64(line.size() - 1), qint64(0)}) {
        SCOPED_TRACE(room);
        QString reason;
        const FileSizeLimit limit(rlim_t(earlier.size() + room));
        EXPECT_FALSE(platform::appendWhole(path, line, &reason));
        EXPECT_EQ(reason.toStdString(), "File too large");
        EXPECT_EQ(readBytes(path), earlier);
    }
    // Each limit ended with its loop iteration, so this line has room; it must start right after
    // the first line, with nothing of the refused ones between.
    ASSERT_TRUE(platform::appendWhole(path, "second line\r\n"));
    EXPECT_EQ(readBytes(path), earlier + "second line\r\n");

    const QString missing = folder + "/new.log";
    // Appending to a file that does not exist yet creates it.
    ASSERT_TRUE(platform::appendWhole(missing, "made\r\n"));
    EXPECT_EQ(readBytes(missing), "made\r\n");
    QString reason;
    // A missing parent folder cannot be created by the append, which fails and fills in a reason.
    EXPECT_FALSE(platform::appendWhole(folder + "/gone/new.log", "line", &reason));
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace
