// The graph window's tables filled from a DAT file of eight channels, as a user meets them: the summary with
// every page filled (its Data page after its fill), and the cursor readings table with a row selected. Every
// text shows whole, heading rows and fixed cells included, each shows the colour it is given and reads clearly
// on it, and the colour rows carry each channel's plot colour.

#include "GraphWindowFixture.h"
#include "MinimumSize.h"
#include "TextFitWalker.h"

#include "kestrum/data/DataGridModel.h"
#include "kestrum/data/FillDataGrid.h"
#include "kestrum/data/forms/TFormDATView.h"
#include "kestrum/graphs/forms/ReadingsTableModel.h"
#include "kestrum/graphs/forms/StoredColour.h"
#include "kestrum/graphs/forms/TFormShowReadings.h"
#include "platform/ui/CellGrid.h"

#include <QTabWidget>
#include <QToolButton>

using namespace graphfixtures;
using text_fit::Allowance;
using text_fit::OnPurpose;

namespace {

constexpr int Channels = 8;

class FilledGraphWindowTextTest : public GraphWindowTest {
protected:
    void TearDown() override
    {
        testing_env::spinUntil([] { return FillThread == nullptr; });
        if (window)
            window->close();
        GraphWindowTest::TearDown();
    }

    // Eight channels reading a few tenths of a degree, 30 sets a minute apart.
    TFormGraphView& openEightChannels()
    {
        std::vector<datbuilder::ChannelRecord> records;
        for (uint8_t number = 0; number < Channels; ++number)
            records.push_back(channel(number));
        return open(file(records, {flatRun(30, Channels, 210)}));
    }

    static QStringList cutText(QWidget* shown, const std::vector<OnPurpose>& allowances = {})
    {
        shown->show();
        QCoreApplication::processEvents();
        return text_fit::findCutText(shown, allowances);
    }

    // The plot colour the graph gives the channel of this index.
    static QColor plotColour(const TFormGraphView& view, int channel)
    {
        return colourOfStored(view.ChanSettings.at(size_t(channel)).Colour);
    }
};

TEST_F(FilledGraphWindowTextTest, SummaryPagesShowTheirHeadingsWholeAndTheChannelsColours)
{
    TFormGraphView& view = openEightChannels();
    view.ShowSummary();
    TFormDATView* summary = view.SummaryWindow;
    ASSERT_NE(summary, nullptr);
    summary->PageControl1->setCurrentIndex(TFormDATView::DataPageIndex);
    ASSERT_TRUE(testing_env::spinUntil([&] { return FillThread == nullptr && summary->DataCells->lastCellFilled(); }));
    summary->PageControl1->setCurrentIndex(0);

    for (int column = 1; column <= Channels; ++column)
        EXPECT_EQ(summary->DataCells->index(DataGridModel::ColourRow, column).data(Qt::BackgroundRole).value<QColor>(),
                  plotColour(view, column - 1))
            << "channel column " << column;
    std::vector<OnPurpose> allowed;
    for (const QWidget* grid : {summary->GridChannels, summary->GridRuns, summary->GridData, summary->GridStats})
        allowed.push_back({grid, Allowance::ScrollsSideways, QStringLiteral("a column per field, channel or reading")});
    const QStringList problems = cutText(summary, allowed);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST_F(FilledGraphWindowTextTest, CursorTableShowsItsUnitsOnTheChannelsColoursAndItsSelectedRowReadsClearly)
{
    TFormGraphView& view = openEightChannels();
    view.SpeedButtonCursor->click();
    TFormShowReadings* table = view.ReadingsWindow;
    ASSERT_NE(table, nullptr);
    table->resize(1200, 300);
    const double fifthReading = table->Readings->rows().time(4);
    table->ShowRowAtTime(fifthReading);
    ASSERT_EQ(table->GridData->selectionModel()->selectedRows().size(), 1);

    for (int column = 1; column <= Channels; ++column)
        EXPECT_EQ(table->Readings->index(1, column).data(Qt::BackgroundRole).value<QColor>(),
                  plotColour(view, column - 1))
            << "channel column " << column;
    QStringList problems = cutText(table);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

    testing_env::shrinkToMinimumSize(*table);
    problems = cutText(table, testing_env::tablesScrollSideways(*table));
    EXPECT_TRUE(problems.isEmpty()) << "at its minimum size:\n" << problems.join(u'\n').toStdString();
}

} // namespace
