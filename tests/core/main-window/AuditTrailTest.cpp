// The audit trail on real files in the program folder: entries appended, the backup kept, damage healed from
// the backup, and the viewer's list and print.

#include "SecurityFixture.h"
#include "kestrum/core/AuditFile.h"
#include "kestrum/core/forms/TFormAudit.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTableView>

namespace {

// The warning expected when one file fails its check and the backup replaces it; messages are
// compared as whole strings, so any change in wording must be made here too.
const QString Corrupted =
    "The Audit Trail file was corrupted. It has now been successfully restored from a backup.";
// The refusal expected when no good copy is left. The test with no backup at all expects it as
// well.
const QString BothCorrupted = "Both the Audit Trail file and its backup are corrupted. Please re-install Kestrum "
                              "or restore an earlier version of the Kestrum system files.";

class AuditTrailTest : public SecurityFixture {
protected:
    // A file that cannot be unsealed with the audit key is parsed as an empty byte array, so a
    // damaged file shows up as a changed list rather than a failed read.
    QList<auditfile::Entry> entries(const QString& name = "audit")
    {
        return auditfile::parseEntries(auditfile::unseal(readFile(name), auditKey()).value_or(QByteArray()));
    }
    QStringList comments(const QString& name = "audit")
    {
        // Each entry becomes "user: comment". An entry written with an empty user, such as the
        // restore entry, therefore reads ": Audit File restored from backup".
        QStringList list;
        for (const auto& entry : entries(name))
            list << entry.user + ": " + entry.comment;
        return list;
    }
    // XOR with 0x20 toggles one bit of the byte, so the file keeps its length and fails only its
    // check. The offset must lie inside the file.
    static void flipByte(const QString& name, qsizetype at)
    {
        QByteArray bytes = readFile(name);
        bytes[at] = char(bytes[at] ^ 0x20);
        writeFile(name, bytes);
    }
    QAbstractItemModel* grid() { return FormAudit->StringGridAudit->model(); }
};

TEST_F(AuditTrailTest, TheFirstEntryMakesAuditAloneAndTheSecondKeepsItAsTheBackup)
{
    ASSERT_TRUE(FormAudit->AddEntry("admin", "Logged In"));
    const QByteArray entry = auditfile::makeEntry("05/03/24 14:07:09", "admin", "Logged In");
    const QByteArray first = readFile("audit");
    // The sealed file is a 16-byte initial vector, then the entry, then a 64-byte digest.
    // TrailSize counts only the entry and the digest, and ReadTrail gives back the entry bytes
    // alone.
    EXPECT_EQ(first.size(), 16 + entry.size() + 64);
    EXPECT_EQ(FormAudit->TrailSize(), entry.size() + 64);
    EXPECT_FALSE(QFile::exists(programFile("audit backup")));
    QByteArray read;
    ASSERT_TRUE(FormAudit->ReadTrail(read));
    EXPECT_EQ(read, entry);

    // Moving the clock to another second makes the next write draw a different initial vector.
    setClockSecond(10);
    ASSERT_TRUE(FormAudit->AddEntry("admin", "Logged Out"));
    // Before the second entry is written, the previous file is copied unchanged to the backup.
    EXPECT_EQ(readFile("audit backup"), first);
    EXPECT_EQ(comments(), QStringList({"admin: Logged In", "admin: Logged Out"}));
    EXPECT_NE(readFile("audit").first(16), first.first(16)) << "a new initial vector in another second";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AuditTrailTest, ADamagedTrailHealsFromItsBackupWithTheRestoreEntryFirst)
{
    ASSERT_TRUE(FormAudit->AddEntry("admin", "Logged In"));
    ASSERT_TRUE(FormAudit->AddEntry("admin", "Verified User"));
    // Offset 40 lies past the 16-byte vector, inside the sealed entries, so the trail fails its
    // check on the next AddEntry.
    flipByte("audit", 40);

    ASSERT_TRUE(FormAudit->AddEntry("admin", "Logged Out"));
    // The backup held only "Logged In", so "Verified User" is lost. The restore entry, with no
    // user, comes before the new entry.
    EXPECT_EQ(comments(), QStringList({"admin: Logged In", ": Audit File restored from backup", "admin: Logged Out"}));
    // The backup now holds the healed trail as it stood just before the new entry.
    EXPECT_EQ(comments("audit backup"), QStringList({"admin: Logged In", ": Audit File restored from backup"}));
    EXPECT_EQ(messages, QStringList{Corrupted});
}

TEST_F(AuditTrailTest, WhenBothFilesAreBadNothingIsWrittenAndBothAreKept)
{
    ASSERT_TRUE(FormAudit->AddEntry("admin", "Logged In"));
    ASSERT_TRUE(FormAudit->AddEntry("admin", "Verified User"));
    flipByte("audit", 40);
    flipByte("audit backup", 20);
    const QByteArray audit = readFile("audit");
    const QByteArray backup = readFile("audit backup");

    EXPECT_FALSE(FormAudit->AddEntry("admin", "Logged Out"));
    EXPECT_EQ(messages, QStringList{BothCorrupted});
    EXPECT_EQ(readFile("audit"), audit);
    EXPECT_EQ(readFile("audit backup"), backup);
}

TEST_F(AuditTrailTest, ABadTrailWithoutBackupIsKeptAndRefused)
{
    // 79 bytes is one short of the 16-byte vector plus the 64-byte digest; 200 bytes is long
    // enough but fails the check. With no backup, both are left on disk untouched and refused.
    for (const QByteArray& bad : {QByteArray(79, 'x'), QByteArray(200, 'x')}) {
        messages.clear();
        writeFile("audit", bad);
        EXPECT_FALSE(FormAudit->AddEntry("admin", "Logged In"));
        EXPECT_EQ(messages, QStringList{BothCorrupted});
        EXPECT_EQ(readFile("audit"), bad);
    }
}

TEST_F(AuditTrailTest, AMissingTrailIsRestoredFromTheBackupBeforeTheNewEntry)
{
    ASSERT_TRUE(FormAudit->AddEntry("admin", "Logged In"));
    ASSERT_TRUE(FormAudit->AddEntry("admin", "Verified User"));
    QFile::remove(programFile("audit")); // as after a write that failed

    ASSERT_TRUE(FormAudit->AddEntry("admin", "Logged Out"));
    EXPECT_EQ(comments(), QStringList({"admin: Logged In", ": Audit File restored from backup", "admin: Logged Out"}));
    EXPECT_EQ(messages, QStringList{Corrupted});
}

TEST_F(AuditTrailTest, WithoutItsKeyTheTrailIsNotTouched)
{
    // With the second setting empty the trail has no key. AddEntry then creates no file, and its
    // single message names AuditKey.
    writeSecuritySettings("9081726", "");
    EXPECT_FALSE(FormAudit->AddEntry("admin", "Logged In"));
    EXPECT_FALSE(QFile::exists(programFile("audit")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("AuditKey")) << messages[0].toStdString();
}

TEST_F(AuditTrailTest, TheViewerListsTheEntriesInOrder)
{
    FormAudit->show();
    EXPECT_EQ(grid()->rowCount(), 1) << "no file: the headings and one empty row";
    EXPECT_EQ(grid()->headerData(4, Qt::Horizontal).toString(), "DAT File");
    EXPECT_EQ(grid()->index(0, 0).data().toString(), "");
    FormAudit->close();

    ASSERT_TRUE(FormAudit->AddEntry("admin", "Logged In"));
    QByteArray read;
    ASSERT_TRUE(FormAudit->ReadTrail(read));
    // WriteTrail seals raw entry bytes. The middle entry has no user and fills the extra fields
    // that the viewer shows in columns 3 and 4.
    ASSERT_TRUE(FormAudit->WriteTrail(
        read + auditfile::makeEntry("05/03/24 14:08:00", "", "Downloaded Marlot", "Tank 3", "T3.DAT", QByteArray(64, 'x'))
        + auditfile::makeEntry("05/03/24 14:09:00", "admin", "Logged Out")));
    FormAudit->show();
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(grid()->index(0, 0).data().toString(), "05/03/24 14:07:09");
    EXPECT_EQ(grid()->index(1, 3).data().toString(), "Tank 3");
    EXPECT_EQ(grid()->index(1, 4).data().toString(), "T3.DAT");
    EXPECT_EQ(grid()->index(2, 2).data().toString(), "Logged Out");
    const QFontMetrics metrics(FormAudit->font());
    // The first column is sized to the width of one timestamp plus 10 pixels.
    EXPECT_EQ(FormAudit->StringGridAudit->columnWidth(0), metrics.horizontalAdvance("05/03/24 14:07:09") + 10);
    for (int row = 0; row < 3; ++row) {
        // Only the fixed first column carries a background, in the palette's button colour; other
        // cells have none.
        EXPECT_EQ(grid()->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
                  FormAudit->palette().button().color()) << "the fixed column is shaded";
        EXPECT_FALSE(grid()->index(row, 1).data(Qt::BackgroundRole).isValid());
    }
    EXPECT_TRUE(messages.isEmpty());
    FormAudit->close();
}

TEST_F(AuditTrailTest, TheViewerSaysSoWhenTheTrailFailsItsCheckAndShowsWhatItRead)
{
    ASSERT_TRUE(FormAudit->AddEntry("admin", "Logged In"));
    QByteArray bytes = readFile("audit");
    // The last byte belongs to the 64-byte digest, so the entries still decode. The viewer warns
    // once and still lists what it read.
    bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 1); // the digest only
    writeFile("audit", bytes);
    FormAudit->show();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("failed its check"));
    EXPECT_EQ(grid()->index(0, 2).data().toString(), "Logged In");
    FormAudit->close();
}

TEST_F(AuditTrailTest, TwoHundredEntriesPrintOnSeveralPages)
{
    QByteArray entries;
    for (int n = 0; n < 200; ++n)
        entries += auditfile::makeEntry("05/03/24 14:07:09", "admin", QString("Entry %1").arg(n));
    ASSERT_TRUE(FormAudit->WriteTrail(entries));
    FormAudit->show();
    ASSERT_EQ(grid()->rowCount(), 200);

    const QString pdf = testing_env::tempDir() + "/audit.pdf";
    QString jobName;
    // The answerer stands in for the print dialog: it records the job name, sends the output to a
    // PDF file and accepts.
    platform::ui::setPrinterAnswererForTesting([&](QPrinter& printer) {
        jobName = printer.docName();
        printer.setOutputFileName(pdf);
        return true;
    });
    FormAudit->SpeedButtonPrintGraphClick();
    // Clearing the answerer keeps it from reaching later tests.
    platform::ui::setPrinterAnswererForTesting({});
    FormAudit->close();

    EXPECT_EQ(jobName, "Kestrum");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The pattern matches each page object but not the "/Pages" tree node, because "/Page" must be
    // followed by something other than "s". More than 2 means at least three pages.
    EXPECT_GT(QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")), 2);
}

} // namespace
