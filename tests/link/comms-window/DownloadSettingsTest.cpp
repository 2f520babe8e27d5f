// The download window's settings: their defaults with the key or a value missing, what is stored at the
// window's end, and the file name it builds from them.

#include "kestrum/link/DownloadFileName.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void eraseSettings()
{
    platform::Registry registry;
    // The whole key goes, so every window built next starts from the defaults.
    registry.deleteKey(DownloadSettings::Key);
}

TEST(DownloadSettingsTest, DefaultsWithTheKeyOrAValueMissing)
{
    eraseSettings();
    {
        TFormDownload window;
        EXPECT_EQ(window.DataFilePath, platform::programDir());
        EXPECT_FALSE(window.SuggestDownloadFilename);
        EXPECT_FALSE(window.MergeAllRuns);
        // Twenty bytes: three set bytes followed by seventeen zeros.
        EXPECT_EQ(window.DLFileName, QByteArray("\x01\x04\x14", 3) + QByteArray(17, '\0'));
    }
    {
        platform::Registry registry;
        // The key exists but has no DLFileName, which is a different case from the missing key
        // above.
        ASSERT_TRUE(registry.openKey(DownloadSettings::Key, true));
        registry.deleteValue(QStringLiteral("DLFileName"));
        registry.writeString(QStringLiteral("DataFilePath"), QStringLiteral("/data"));
        registry.writeBool(QStringLiteral("MergeAllRuns"), true);
    }
    TFormDownload window;
    EXPECT_EQ(window.DataFilePath, "/data");
    EXPECT_TRUE(window.MergeAllRuns);
    // With the key present and only this value missing, the name comes from defaultTemplate().
    EXPECT_EQ(window.DLFileName, DownloadFileName::defaultTemplate());
}

TEST(DownloadSettingsTest, StoredAtTheEndAndReadAtTheStart)
{
    eraseSettings();
    {
        // The window is dropped at the end of this block, and that is when the changed fields are
        // stored.
        TFormDownload window;
        window.DataFilePath = "/runs";
        window.SuggestDownloadFilename = true;
        // leftJustified pads the template with zeros to the same 20 bytes the default has.
        window.DLFileName = QByteArray("\x11\x04\x12", 3).leftJustified(20, '\0');
    }
    TFormDownload window;
    EXPECT_EQ(window.DataFilePath, "/runs");
    EXPECT_TRUE(window.SuggestDownloadFilename);
    // MergeAllRuns was never set, so the stored default comes back.
    EXPECT_FALSE(window.MergeAllRuns);
    EXPECT_EQ(window.DLFileName, QByteArray("\x11\x04\x12", 3).leftJustified(20, '\0'));
}

TEST(DownloadSettingsTest, NameFromTheTemplateInTheDataFolder)
{
    QTemporaryDir folder;
    TMarlot model;
    MarlotModel = &model;
    // SerialNo is a char array, and this string is eleven characters plus the terminator.
    std::strcpy(model.SerialNo, "K10203-0456");
    TFormDownload window;
    window.DataFilePath = folder.path();
    window.DLFileName = QByteArray("\x11\x04\x12", 3).leftJustified(20, '\0'); // serial, "-", one-digit counter
    EXPECT_EQ(window.BuildFileName(true), QDir(folder.path()).filePath("K10203-0456-1.dat"));
    for (int n = 1; n <= 9; ++n) {
        QFile file(folder.filePath(QStringLiteral("K10203-0456-%1.dat").arg(n)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Names 1 to 9 are taken and the counter has one digit, so an automatic download finds no free
    // name.
    EXPECT_EQ(window.BuildFileName(true), QString()) << "an automatic download has no name";
    EXPECT_EQ(window.BuildFileName(false), QDir(folder.path()).filePath("K10203-0456-9.dat")) << "a manual one the last";
    MarlotModel = nullptr;
    eraseSettings();
}

// The window opens where it was last closed; every close of a download stores its place.
TEST(DownloadSettingsTest, ThePlaceIsReadAtTheStartAndWrittenAtEachClose)
{
    const QString positions = QStringLiteral("\\Software\\Corvane\\Kestrum\\Positions");
    platform::Registry registry;
    ASSERT_TRUE(registry.openKey(positions, true));
    registry.writeInteger(QStringLiteral("DownloadFormTop"), 120);
    registry.writeInteger(QStringLiteral("DownloadFormLeft"), 80);
    registry.closeKey();
    TMarlot model;
    MarlotModel = &model;
    {
        TFormDownload window;
        // The stored Left becomes x and Top becomes y: 80 and 120.
        EXPECT_EQ(window.pos(), QPoint(80, 120));
        window.show();
        // Moved after show(), so the place stored at close differs from the one that was read.
        window.move(33, 44);
        window.close();
    }
    MarlotModel = nullptr;
    ASSERT_TRUE(registry.openKeyReadOnly(positions));
    EXPECT_EQ(registry.readInteger(QStringLiteral("DownloadFormTop"), 0), 44);
    EXPECT_EQ(registry.readInteger(QStringLiteral("DownloadFormLeft"), 0), 33);
}

} // namespace
