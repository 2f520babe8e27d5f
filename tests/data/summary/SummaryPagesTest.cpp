// The Summary, Channels and Runs pages, the run texts written back at close, choosing the file, Copy and Print.

#include "SummaryWindowTest.h"

#include "FileSizeLimit.h"
#include "TestEnvironment.h"
#include "kestrum/data/FillDataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>
#include <cerrno>

using namespace datbuilder;

namespace {

// Counts the pages of a PDF by matching "/Type /Page" when it is not followed by "s", so the
// "/Type /Pages" tree node is left out. Latin-1 turns each byte into one character, so binary
// streams cannot stop the scan. It returns -1 when the file cannot be opened, and no expected
// count is negative.
int pdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

} // namespace

using SummaryPagesTest = SummaryWindowTest;

// The file holds one plain channel plus the time channel, so "Used Channels" reads 2. The channel
// grid still has only 2 rows: its heading row and channel 1. The test expects trigger 7 to show as
// "Unknown" and log mode 2 as "Event".
TEST_F(SummaryPagesTest, HeaderFactsCountTheTimeChannelWhichGetsNoChannelRow)
{
    DatFile file = plainFile(1, {minuteRun({5, 0, 6, 60})});
    file.channels.push_back(timeChannel(1));
    file.trigger = 7;
    file.logMode = 2;
    show(file, "facts.dat");

    const QStringList labels = {"Serial Number", "Firmware Version", "Name", "Runs", "Used Channels", "Trigger", "Log Mode"};
    const QStringList values = {"K10512-0345", "3.0", "Unknown", "1", "2", "Unknown", "Event"};
    // Row 0 is skipped: labels and values start on row 1, with the label in column 0 and the value
    // in column 1, and each row pairs with index row - 1 of both lists.
    for (int row = 1; row <= 7; ++row) {
        EXPECT_EQ(window->SummaryCells->cell(0, row), labels[row - 1]);
        EXPECT_EQ(window->SummaryCells->cell(1, row), values[row - 1]);
    }
    EXPECT_EQ(window->ChannelCells->rowCount(), 2);
    EXPECT_EQ(window->windowTitle(), "Summary: " + testing_env::tempDir() + "/facts.dat");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->PageControl1->currentWidget(), window->TabSheetSummary);
}

// With a pair set on each channel the grid has 9 columns, and a file without alarms has 4. Showing
// the alarms file again brings the 9 back, so the column count follows each load and does not
// stick from an earlier one.
TEST_F(SummaryPagesTest, AlarmColumnsShowPerFileOnlyWhenEveryChannelHasAPairSet)
{
    DatFile alarms = plainFile(2, {minuteRun({1, 2})});
    alarms.recordLength = 24;
    // Words of 0xFFFF show as "N/A" in the rows expected below.
    alarms.channels[0].alarms = {30, 25, 0xFFFF, 0xFFFF}; // high pair only
    alarms.channels[1].alarms = {0xFFFF, 0xFFFF, 5, 3};   // low pair only (stop, then start)
    const DatFile noAlarms = plainFile(2, {minuteRun({1, 2})});

    show(alarms, "alarms.dat");
    ASSERT_EQ(window->ChannelCells->columnCount(), 9);
    // The input column is read back from the grid, so only its position is compared here; the
    // separate check below makes sure it is not empty.
    const QStringList first = {"Channel 1", window->ChannelCells->cell(1, 1), "0 to 100", "\u00B0C", "30", "25", "N/A", "N/A", "00:00:00"};
    // The low pair is stored as 5 then 3, and the grid shows 3 in the first low column and 5 in
    // the second.
    const QStringList second = {"Channel 2", window->ChannelCells->cell(1, 2), "0 to 100", "\u00B0C", "N/A", "N/A", "3", "5", "00:00:00"};
    for (int column = 0; column < 9; ++column) {
        EXPECT_EQ(window->ChannelCells->cell(column, 1), first[column]) << column;
        EXPECT_EQ(window->ChannelCells->cell(column, 2), second[column]) << column;
    }
    EXPECT_FALSE(window->ChannelCells->cell(1, 1).isEmpty());
    // Row 0 of the channel grid holds the column headings, so column 4 is the first alarm column.
    EXPECT_EQ(window->ChannelCells->cell(4, 0), "Hi Start");

    show(noAlarms, "plain.dat");
    EXPECT_EQ(window->ChannelCells->columnCount(), 4);
    show(alarms, "alarms.dat");
    EXPECT_EQ(window->ChannelCells->columnCount(), 9);
}

// The first run has 3 readings at a log interval of 25, which with timeExponent 0xFF is expected
// to show as "00:00:02.5". Its readings fall at 0, 2.5 and 5 seconds, which gives the end time of
// 12:00:05. The grid has 3 rows: the heading row and the two runs.
TEST_F(SummaryPagesTest, RunRowsShowRunByteFourTimesTextsAndIntervals)
{
    RunRecord first = minuteRun({1, 2, 3});
    first.text = "Freezer";
    first.logInterval = 25;
    RunRecord second = minuteRun({4});
    DatFile tenths = plainFile(1, {first, second});
    tenths.timeExponent = 0xFF;
    show(tenths, "runs.dat");

    const QStringList row1 = {"8", "01/06/2024 12:00:00", "01/06/2024 12:00:05", "Freezer", "3", "00:00:02.5"};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(window->RunCells->cell(column, 1), row1[column]) << column;
    EXPECT_EQ(window->RunCells->cell(0, 0), "Run");
    EXPECT_EQ(window->RunCells->rowCount(), 3);

    // Left at the run's default interval, the interval shows as one minute.
    DatFile seconds = plainFile(1, {minuteRun({1, 2})});
    show(seconds, "seconds.dat");
    EXPECT_EQ(window->RunCells->cell(5, 1), "00:01:00"); // below one day: the time alone
}

// The first close without an edit must leave the file byte for byte as it was. Only the text
// column of a run row is editable; the end-time cell and the heading row's text cell are not. Note
// that index() takes the row first, while cell() takes the column first.
TEST_F(SummaryPagesTest, CloseWritesTheRunTextsCutToFortyAndLeavesAnUneditedFileAsItWas)
{
    RunRecord first = minuteRun({1, 2});
    first.text = "first";
    RunRecord second = minuteRun({3});
    second.text = "second \xB0";
    const QString path = show(plainFile(1, {first, second}), "texts.dat");
    const QByteArray before = readFile(path);

    window->close();
    EXPECT_EQ(readFile(path), before);

    auto* cells = window->RunCells;
    EXPECT_FALSE(cells->flags(cells->index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(cells->flags(cells->index(0, 3)) & Qt::ItemIsEditable);
    ASSERT_TRUE(cells->flags(cells->index(1, 3)) & Qt::ItemIsEditable);
    // 45 characters: 40 x's and then five digits, so cutting at forty drops exactly the digits.
    const QString typed = QString(40, u'x') + "12345";
    // The earlier close hid the window, so it is shown again before the edit that the next close
    // must write.
    window->show();
    cells->setData(cells->index(1, 3), typed);
    window->close();

    TDATFile1000 dat;
    ASSERT_TRUE(dat.Open(path, false));
    EXPECT_EQ(dat.Runs[0].RunText, QString(40, u'x'));
    // The untouched second text holds byte 0xB0 and reads back as U+00B0, so writing the texts
    // back keeps that character too.
    EXPECT_EQ(dat.Runs[1].RunText, "second \u00B0");
}

// On a full disk an edit is never lost without a word: the user keeps the window open to try again, or gives
// the edit up knowingly. A close without an edit says nothing, as the file already holds its texts.
TEST_F(SummaryPagesTest, EditedRunTextsThatCannotBeWrittenKeepTheWindowOpenWhenTheUserAsks)
{
    RunRecord first = minuteRun({1, 2});
    first.text = "Run 1";
    const QString path = show(plainFile(1, {first, minuteRun({3})}), "full.dat");
    const QByteArray before = readFile(path);
    // The answerer captures `answer` by reference, so changing it later changes the reply to the
    // next box. Every box is recorded in `boxes`.
    int answer = MsgBoxStyle::IDYES;
    TMsgBox::setAnswererForTesting([&](const QString& text, const QString& caption, int flags) {
        boxes.push_back({text, caption, flags});
        return answer;
    });
    auto* cells = window->RunCells;
    const QString question = "The run texts could not be written to \"" + path + "\". " + qt_error_string(EFBIG)
                             + "\n\nDo you want to keep the Summary open to try again? No closes it and the edited run "
                               "texts are lost.";
    {
        // The limit is one byte below the file's size, so the write at close fails with the EFBIG
        // text that the expected question contains. The limit holds only while `disk` lives.
        const FileSizeLimit disk{rlim_t(before.size() - 1)};
        // With no edit there is nothing to write, so the close hides the window without a box even
        // though a write would fail.
        window->close();
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(window->isVisible());

        window->show();
        cells->setData(cells->index(1, 3), "Fridge A");
        // The failed write asks the question once. Yes keeps the window visible and leaves the
        // typed text in the grid.
        window->close();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, question);
        EXPECT_EQ(boxes[0].flags, MsgBoxStyle::MB_ICONWARNING | MsgBoxStyle::MB_YESNO);
        EXPECT_TRUE(window->isVisible()) << "kept open to try again";
        EXPECT_EQ(cells->cell(3, 1), "Fridge A");

        answer = MsgBoxStyle::IDNO;
        // No hides the window and puts back the text from the file. A further close asks nothing,
        // because the edit is gone.
        window->close();
        EXPECT_EQ(boxes.size(), 2u);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(cells->cell(3, 1), "Run 1") << "the edit was given up";
        window->close();
        EXPECT_EQ(boxes.size(), 2u);
    }
    // Neither failed attempt changed a byte of the file.
    EXPECT_EQ(readFile(path), before);

    // With room again the edit kept open is written at the next close.
    window->show();
    cells->setData(cells->index(1, 3), "Fridge A");
    answer = MsgBoxStyle::IDYES;
    {
        const FileSizeLimit disk{rlim_t(before.size() - 1)};
        // The write fails again and the Yes kept in `answer` keeps the window open. The close
        // after the block, with the limit gone, writes the text and shows no box, so the count
        // ends at 3.
        window->close();
    }
    ASSERT_TRUE(window->isVisible());
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(boxes.size(), 3u);
    TDATFile1000 dat;
    ASSERT_TRUE(dat.Open(path, false));
    EXPECT_EQ(dat.Runs[0].RunText, "Fridge A");
}

TEST_F(SummaryPagesTest, NoneAsksForTheFileAndAFailedLoadKeepsTheLastSummary)
{
    const QString path = writeDat(plainFile(1, {minuteRun({1, 2, 3})}), "chosen.dat");
    platform::ui::DialogRequest asked;
    platform::ui::setDialogAnswererForTesting([&](const platform::ui::DialogRequest& request) {
        asked = request;
        return platform::ui::DialogAnswer{true, path, {}, 0};
    });
    // The path "none" makes ShowSummary ask for the file through the dialog, and the answerer
    // picks the file written above. The answerer is cleared at once, so later dialogs are not
    // answered.
    window->ShowSummary("none", &owner, &owner, 0, &progressBar, 0, 0);
    platform::ui::setDialogAnswererForTesting({});
    EXPECT_EQ(asked.title, "Select DAT file to examine");
    EXPECT_EQ(window->FileName, path);
    EXPECT_EQ(window->RunCells->rowCount(), 2);

    // A missing file raises one box, and FileName and the grids keep the last file's summary.
    window->ShowSummary(testing_env::tempDir() + "/missing.dat", &owner, &owner, 0, &progressBar, 0, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(window->FileName, path);
    EXPECT_EQ(window->RunCells->rowCount(), 2);
    // Opening the data page after the failed load starts no fill thread.
    window->PageControl1->setCurrentIndex(TFormDATView::DataPageIndex);
    EXPECT_EQ(FillThread, nullptr); // nothing to fill from
}

TEST_F(SummaryPagesTest, CopyPutsTheActiveGridOnTheClipboardAndPrintWritesItsPages)
{
    show(plainFile(2, {minuteRun({1, 2, 3, 4})}), "copy.dat");
    window->PageControl1->setCurrentWidget(window->TabSheetChannels);
    // Copy writes the current page's grid as lines of tab-separated cells, heading first. Exactly
    // 3 lines means the heading and the two channels, with no newline after the last line.
    window->SpeedButtonCopyClick();
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Channel \tInput\tRange\tUnit"));
    EXPECT_TRUE(lines[2].startsWith("Channel 2\t"));

    const QString pdf = testing_env::tempDir() + "/statistics.pdf";
    QString jobName;
    // The answerer sends the print to a PDF file and records the job name. Printing the statistics
    // page gives a PDF of one page.
    platform::ui::setPrinterAnswererForTesting([&](QPrinter& printer) {
        printer.setOutputFileName(pdf);
        jobName = printer.docName();
        return true;
    });
    window->PageControl1->setCurrentWidget(window->TabSheetStats);
    window->SpeedButtonPrintGraphClick();
    EXPECT_EQ(jobName, "Kestrum");
    EXPECT_EQ(pdfPageCount(pdf), 1);

    QFile::remove(pdf);
    // When the answerer returns false, printing writes nothing, so the PDF removed above stays
    // absent.
    platform::ui::setPrinterAnswererForTesting([](QPrinter&) { return false; });
    window->SpeedButtonPrintGraphClick();
    platform::ui::setPrinterAnswererForTesting({});
    EXPECT_FALSE(QFile::exists(pdf));
}
