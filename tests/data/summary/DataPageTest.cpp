// The Data page: rows filled by the worker thread on demand, cancelling, refilling, and reloads during a fill.

#include "SummaryWindowTest.h"

#include "TestEnvironment.h"
#include "kestrum/data/DataGridModel.h"
#include "kestrum/data/FillDataGrid.h"

#include <QPushButton>
#include <QTabWidget>

using namespace datbuilder;

namespace {

// Values count 0 to 99 and then repeat, so the value in any row can be predicted from its index.
std::vector<uint16_t> countingReadings(int values)
{
    std::vector<uint16_t> readings;
    for (int i = 0; i < values; ++i)
        readings.push_back(uint16_t(i % 100));
    return readings;
}

} // namespace

class DataPageTest : public SummaryWindowTest {
protected:
    // Opens the Data page and waits for the fill it starts.
    void visitDataPage()
    {
        // Switching to the Summary page first makes the change of index to the Data page take
        // effect even when that page was already current.
        window->PageControl1->setCurrentWidget(window->TabSheetSummary);
        window->PageControl1->setCurrentIndex(TFormDATView::DataPageIndex);
        // A cleared FillThread means the worker has ended, whether the fill finished or was
        // cancelled.
        ASSERT_TRUE(testing_env::spinUntil([] { return FillThread == nullptr; }));
    }
    QString cell(int column, int row) const { return window->DataCells->cell(column, row); }
};

TEST_F(DataPageTest, EachReadingSetGetsARowBelowTheThreeHeadingRows)
{
    show(plainFile(2, {minuteRun({5, 6, 7, 8, 9, 10})}), "three.dat");
    visitDataPage();

    // The three heading rows plus three sets make six rows.
    EXPECT_EQ(window->DataCells->rowCount(), 6);
    EXPECT_EQ(window->DataCells->columnCount(), 3);
    // Read row by row across three columns: the first heading row has the names, and the second
    // has a blank cell and the units.
    const QStringList headings = {"Date and Time", "Channel 1", "Channel 2", "", "\u00B0C", "\u00B0C"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(cell(i % 3, i / 3), headings[i]) << i;
    // The cell for channel 2 takes the owner's colour for index 1.
    EXPECT_EQ(window->DataCells->data(window->DataCells->index(2, 2), Qt::BackgroundRole).value<QColor>(), owner.colour(1));
    EXPECT_EQ(cell(0, 3), "01/06/2024 12:00:00");
    EXPECT_EQ(cell(0, 5), "01/06/2024 12:02:00");
    EXPECT_EQ(cell(2, 5), "10");
    EXPECT_TRUE(window->DataCells->lastCellFilled());
    EXPECT_FALSE(window->ButtonCancel->isEnabled());
    EXPECT_EQ(progressBar.value(), 0);
}

TEST_F(DataPageTest, OnlyTheSetsInsideTheWindowGetRowsOneAfterAnother)
{
    // The window from 12:02 to 12:04 keeps the sets valued 2, 3 and 4, in rows 3 to 5.
    show(plainFile(1, {minuteRun({0, 1, 2, 3, 4, 5})}), "half.dat", 0, at(12, 2, 0), at(12, 4, 0));
    visitDataPage();

    EXPECT_EQ(window->DataCells->rowCount(), 6);
    for (int row = 3; row < 6; ++row)
        EXPECT_EQ(cell(1, row), QString::number(row - 1)) << row;
}

TEST_F(DataPageTest, TenthsLabelsAndTimeWordsOfAJoinedFile)
{
    DatFile file = plainFile(1, {});
    file.channels.push_back(timeChannel(1));
    file.timeExponent = 0xFF;
    RunRecord run = minuteRun({1, 7, 2, 600, 50, 0xFD20, 3, 1});
    run.start = {30, 15, 10, 1, 6, 24};
    run.end = {0, 0, 14, 1, 6, 24};
    file.runs = {run};
    show(file, "tenths.dat");
    visitDataPage();

    EXPECT_EQ(window->DataCells->columnCount(), 2);
    // Four sets give three rows, because the Max Time set has no row of its own.
    EXPECT_EQ(window->DataCells->rowCount(), 6);
    EXPECT_EQ(cell(0, 3), "01/06/2024 10:15:30.7");
    EXPECT_EQ(cell(0, 4), "01/06/2024 10:16:30.7");
    EXPECT_EQ(cell(0, 5), "01/06/2024 12:04:30.8"); // 6480 s and 0.1 s later; the Max Time set has no row
    EXPECT_EQ(cell(1, 5), "3");
}

TEST_F(DataPageTest, CancelStopsWithinABatchAndTheNextVisitFillsAgainOnce)
{
    // Enough sets for three batches, so a cancel after the first row leaves most of the page
    // unfilled.
    constexpr int Sets = 3 * FillDataGrid::BatchRows;
    show(plainFile(1, {minuteRun(countingReadings(Sets))}), "long.dat");
    // Cancel as soon as the first row arrives, while the worker waits for that hand-over.
    auto cancel = QObject::connect(window->DataCells, &QAbstractItemModel::dataChanged, window.get(), [this] {
        // Cancels on the first data row, not on the heading rows.
        if (window->DataCells->rowsWritten() > DataGridModel::HeadingRows)
            window->ButtonCancelClick();
    });
    visitDataPage();
    QObject::disconnect(cancel);

    // Exactly one data row was written before the cancel took effect.
    EXPECT_EQ(window->DataCells->rowsWritten(), DataGridModel::HeadingRows + 1);
    // The model is sized for every set even though most rows stay empty.
    EXPECT_EQ(window->DataCells->rowCount(), Sets + DataGridModel::HeadingRows);
    EXPECT_FALSE(window->DataCells->lastCellFilled());
    EXPECT_FALSE(window->ButtonCancel->isEnabled());
    EXPECT_EQ(progressBar.value(), 0);

    visitDataPage();
    EXPECT_TRUE(window->DataCells->lastCellFilled());
    // The last row is Sets + 2, that is the three heading rows plus Sets - 1, and it holds (Sets -
    // 1) % 100.
    EXPECT_EQ(cell(1, Sets + 2), QString::number((Sets - 1) % 100));

    window->PageControl1->setCurrentWidget(window->TabSheetSummary);
    window->PageControl1->setCurrentIndex(TFormDATView::DataPageIndex);
    EXPECT_EQ(FillThread, nullptr); // a complete page is not filled again
}

TEST_F(DataPageTest, AReloadOrTheWindowsEndStopsTheFillFirst)
{
    // 40000 readings over two channels make 20000 sets, enough that the fill is still running when
    // the next step starts.
    const DatFile large = plainFile(2, {minuteRun(countingReadings(2 * 20000))});
    show(large, "large.dat");
    window->PageControl1->setCurrentIndex(TFormDATView::DataPageIndex);
    ASSERT_NE(FillThread, nullptr);

    // Reloading stops the running fill before the new file is shown, so FillThread is already
    // cleared. The Data page is left unfilled, and the statistics show the one-channel file.
    show(plainFile(1, {minuteRun({1, 2})}), "small.dat");
    EXPECT_EQ(FillThread, nullptr);
    EXPECT_FALSE(window->DataCells->lastCellFilled());
    EXPECT_EQ(window->StatsCells->columnCount(), 2);
    visitDataPage();
    // Two sets plus three heading rows make five rows.
    EXPECT_EQ(window->DataCells->rowCount(), 5);

    show(large, "large.dat");
    window->PageControl1->setCurrentIndex(TFormDATView::DataPageIndex);
    ASSERT_NE(FillThread, nullptr);
    // Destroying the window while the fill runs must stop the worker first.
    window.reset();
}
