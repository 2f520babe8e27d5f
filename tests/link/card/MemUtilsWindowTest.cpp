// The Memory Card Utilities window over volumes of the test's making: which volumes are listed, how a card is
// judged and prepared, and the conversion page's checks.

#include "FileSizeLimit.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/forms/TFormMemUtils.h"
#include "platform/Volumes.h"
#include "platform/ui/Dialogs.h"
#include "SimCard.h"
#include "TestEnvironment.h"
#include "TextFitWalker.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

class MemUtilsWindow : public ::testing::Test {
protected:
    QList<platform::Volume> volumes;
    QStringList boxes;
    TFormMemUtils* window = nullptr;

    void SetUp() override
    {
        // The lister is installed before the window exists, so the window never sees the system's
        // real volumes. It captures this, so TearDown must remove it before the fixture is gone.
        platform::setVolumeListerForTesting([this] { return volumes; });
        // Each test gets its own global MsgBox. The answerer records each text and answers OK
        // without showing anything.
        MsgBox = new TMsgBox;
        TMsgBox::setAnswererForTesting([this](const QString& text, const QString&, int) {
            boxes += text;
            return MsgBoxStyle::IDOK;
        });
        window = new TFormMemUtils;
    }
    void TearDown() override
    {
        // Teardown runs in reverse. The window goes first, while the hooks it may call still
        // exist. Then every hook is reset to empty, so later tests get the default behaviour.
        delete window;
        TMsgBox::setAnswererForTesting({});
        delete MsgBox;
        MsgBox = nullptr;
        platform::setVolumeListerForTesting({});
        // The dialog answerer is reset here as well, because the conversion test installs one that
        // captures its own locals by reference.
        platform::ui::setDialogAnswererForTesting({});
    }
    // A removable volume on a fresh folder with the given figures.
    QString addCard(const QString& name, qint64 bytesFree, qint64 bytesTotal, bool removable = true)
    {
        // Each volume lives under the temporary folder by name. Removing it first clears files
        // left by an earlier test, or by an earlier case that used the same name.
        const QString root = testing_env::tempDir() + "/volumes/" + name;
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        // The fields are, in order: root, device, removable, a flag left true here, bytes free,
        // bytes total.
        volumes += {root, "/dev/" + name, removable, true, bytesFree, bytesTotal};
        return root;
    }
    // Empty lines are dropped, so the assertions compare only the messages themselves.
    QStringList memoLines() const { return window->Memo1->toPlainText().split('\n', Qt::SkipEmptyParts); }
};

TEST_F(MemUtilsWindow, AnEmptyCardIsUnpreparedAndGetsAFileOfItsFreeBlocks)
{
    const QString root = addCard("sdb1", 20000000, 20000000);
    addCard("sdc1", 1000, 1000, false);      // a fixed disk
    addCard("sdd1", 60000000, 60000000);     // too large for a card
    window->FormShow();
    // Only the first volume is listed. The fixed disk and the 60,000,000-byte volume are both left
    // out.
    ASSERT_EQ(window->DriveLetters, QStringList{root});
    EXPECT_EQ(window->EditStatus->text(), "Unprepared");
    // Free space is shown in thousands of bytes: 20,000,000 / 1000 = 20000 K.
    EXPECT_EQ(window->freeEdit->text(), "20000 K");
    EXPECT_EQ(window->EditTAD->text(), root + "/Marlot.tad");
    ASSERT_TRUE(window->ButtonPrepare->isEnabled());

    window->ButtonPrepare->click();
    // The file takes whole 1024-byte blocks of the free space: 20,000,000 / 1024 = 19531 blocks,
    // and 19531 × 1024 = 19,999,744 bytes.
    EXPECT_EQ(QFileInfo(root + "/Marlot.tad").size(), 19999744);
    EXPECT_EQ(memoLines(), (QStringList{"Drive check successful.", "Successfully created 'TAD' file."}));
}

TEST_F(MemUtilsWindow, PreparationCases)
{
    // Each case sets the card's figures and whether it holds a file, then states what the
    // refreshed window must show. The figures differ: 19,000,000 free of 20,000,000 with a file,
    // too much free space, or empty figures over a folder that holds a file.
    struct Case {
        const char* name;
        qint64 bytesFree;
        qint64 bytesTotal;
        bool holdsFile;
        QString status;
        bool prepareEnabled;
        QString memo; // after Prepare, when it is enabled
    } cases[] = {
        {"a card holding a file", 19000000, 20000000, true, "Prepared", false, {}},
        {"a card with 40,000,000 bytes free", 40000000, 40000000, false, "Unprepared", true,
         "Error: The amount of free space is incorrect."},
        {"a card holding a file though its figures say empty", 30000, 30000, true, "Unprepared", true,
         "Error: A file already exists on that drive."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Only this case's card is listed. addCard also wipes its folder, so a file from the
        // previous case is gone.
        volumes.clear();
        const QString root = addCard("card", test.bytesFree, test.bytesTotal);
        // Opening for writing creates an empty file. The temporary QFile closes it at the end of
        // the statement.
        if (test.holdsFile)
            QFile(root + "/photo.jpg").open(QIODevice::WriteOnly);
        // A refresh reads the volume list again, since it was replaced above.
        window->ButtonRefreshClick();
        EXPECT_EQ(window->EditStatus->text(), test.status);
        EXPECT_EQ(window->ButtonPrepare->isEnabled(), test.prepareEnabled);
        if (!test.prepareEnabled)
            continue;
        window->ButtonPrepare->click();
        EXPECT_EQ(memoLines().value(0), test.memo);
        // Neither refusal leaves a card file behind.
        EXPECT_FALSE(QFile::exists(root + "/Marlot.tad"));
    }
}

// The card fills before its file is whole: half-way, or only with the last bytes the file still buffers.
TEST_F(MemUtilsWindow, ACardThatFillsUpIsReportedAndKeepsNoFile)
{
    const QString root = addCard("card", 100000, 100000); // 97 blocks: a file of 99,328 bytes
    window->FormShow();
    // 40,000 bytes stops the write half-way. 99,000 lets all but the last 328 bytes (99,328 −
    // 99,000) through, so the failure comes only when the buffered tail is written.
    for (const rlim_t room : {40000, 99000}) {
        SCOPED_TRACE(room);
        // Cleared so that each round checks only its own messages.
        window->Memo1->clear();
        {
            // The limit holds only inside this block. It is lifted before the folder is listed.
            const FileSizeLimit full(room);
            window->ButtonPrepare->click();
        }
        EXPECT_EQ(memoLines(), (QStringList{"Drive check successful.",
                                            "An error occured whilst trying to create the file."}));
        // Hidden entries are listed too, so no partial card file or helper file may remain.
        EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}

TEST_F(MemUtilsWindow, NoRemovableVolume)
{
    // Only a fixed disk is present, so nothing may be listed, prepared or formatted.
    addCard("sda1", 1000, 1000, false);
    window->FormShow();
    EXPECT_EQ(memoLines(), QStringList{"No removable media could be found on your computer."});
    EXPECT_FALSE(window->ButtonFormat->isEnabled());
    EXPECT_FALSE(window->ButtonPrepare->isEnabled());
    EXPECT_TRUE(window->EditStatus->text().isEmpty());
}

// The window at its default size, as its menu command shows it, over a card the desktop mounted.
TEST_F(MemUtilsWindow, TheClosedDriveListShowsTheWholeMountPoint)
{
    // Added directly rather than through addCard, because no folder is needed to measure the drive
    // list.
    volumes += {"/media/root/CARD", "/dev/sdb1", true, true, 20000000, 20000000};
    window->show();
    // Events are processed so the layout is settled before any text is measured.
    QCoreApplication::processEvents();
    ASSERT_EQ(window->drivesBox->currentText(), "/media/root/CARD");
    // findCutText returns the texts that do not fit their widgets. On failure the stream prints
    // them.
    const QStringList cut = text_fit::findCutText(window);
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}

// One box, with the advice that holds on this system: no format command of another one.
TEST_F(MemUtilsWindow, FormatNamesTheDeviceAndFormatsNothing)
{
    const QString root = addCard("sdb1", 20000000, 20000000);
    window->FormShow();
    window->ButtonFormat->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("/dev/sdb1")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(root));
    EXPECT_TRUE(boxes[0].contains("use the system's disk utility"));
}

TEST_F(MemUtilsWindow, TheConversionPageFindsTheCardsFileAndConvertsIt)
{
    // Only 1000 bytes free of 20,000,000: a full card, as after preparing.
    const QString root = addCard("sdb1", 1000, 20000000);
    ASSERT_TRUE(SimCard::writeCard(root, SimLogger(), {}));
    window->FormShow();
    // Switching to the conversion tab fills the card-file field from the listed card.
    window->PageControlMemCard->setCurrentWidget(window->TabSheetConvert);
    EXPECT_EQ(window->EditTAD->text(), root + "/Marlot.tad");

    const QString dat = testing_env::tempDir() + "/from-card";
    // The answerer accepts the dialog with a path that has no extension. The window adds ".dat",
    // as the next check shows.
    platform::ui::setDialogAnswererForTesting([&](const platform::ui::DialogRequest&) {
        return platform::ui::DialogAnswer{true, dat, {}, 0};
    });
    window->ButtonBrowseDAT->click();
    EXPECT_EQ(window->EditDAT->text(), dat + ".dat");
    window->ButtonConvert->click();
    // endsWith is used because the memo holds earlier progress lines before the final one.
    EXPECT_TRUE(window->MemoConvert->toPlainText().endsWith("Converted file succesfully."));
    EXPECT_TRUE(QFile::exists(dat + ".dat"));
}

TEST_F(MemUtilsWindow, ConvertRefusesAMissingCardFileOrNoDatFile)
{
    // The first Convert names a card file that does not exist.
    window->EditTAD->setText(testing_env::tempDir() + "/none.tad");
    window->ButtonConvert->click();
    // The second names an existing card file, but EditDAT was never filled. If writeCard fails,
    // the path is empty instead.
    window->EditTAD->setText(SimCard::writeCard(testing_env::tempDir(), SimLogger(), {})
                                 ? testing_env::tempDir() + "/Marlot.tad" : QString());
    window->ButtonConvert->click();
    // Each click gives exactly one box, and the card file is checked before the output file.
    EXPECT_EQ(boxes, (QStringList{"The specified TAD File does not exist.", "The specified DAT File does not exist."}));
}

} // namespace
