// The channels-and-ranges view: the raw fields of the channel table, the range table and the edit-channel
// dialog's working copy, and the hidden command that opens it.

#include "MainWindowFixture.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/setup/forms/TFormCR.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"

#include <QTest>

#include <cstring>

namespace {

// Fills the logger model by hand and switches the window between its three views, reading their
// cells column first and row second.
class ChannelsRangesViewTest : public MainWindowFixture {
protected:
    static const TChannelGrid& grid() { return *FormCR->GridCR; }

    // Two channels, the first on range 3 with a high alarm that is switched off, and ranges 2 to 3.
    static void fillModel()
    {
        TMarlot& model = *MarlotModel;
        model.NoChannels = 2;
        model.AllocTables();
        channelmodel& channel = model.Channels[0];
        channel.Log = 1;
        channel.Range = 3;
        channel.EUMin = -5;
        channel.EUSpan = 60000;
        // Seven letters are copied with no terminator, and the channel view shows only the first
        // six.
        std::memcpy(channel.EUUnits, "abcdefg", 7);
        channel.HighStart = 1234;
        // HighSet 0 makes the channel view show Unset for the high level, while LowSet 1 lets the
        // low level of 10 show.
        channel.HighSet = 0;
        channel.LowStart = 10;
        channel.LowSet = 1;
        // Times are fractions of a day: 90/86400 is 90 seconds, shown as 00:01:30.
        channel.AlarmDelay = 90.0 / 86400;
        // Ranges 2 and 3 give two rows under the headings in the range view, with range 3 on row
        // 2.
        model.FirstRange = 2;
        model.LastRange = 3;
        model.Ranges[3] = {34, 1, 1000, -200, 4000, {}, 1};
        std::strcpy(model.Ranges[3].Units, "'C");
    }
};

TEST_F(ChannelsRangesViewTest, EachViewShowsItsTableFieldByField)
{
    fillModel();
    FormCR->ButtonChannelsClick();
    ASSERT_EQ(grid().ColCount(), 22);
    ASSERT_EQ(grid().RowCount(), 3);
    EXPECT_EQ(grid().Cells(0, 0), "");
    EXPECT_EQ(grid().Cells(21, 0), "Meter Value");
    EXPECT_EQ(grid().Cells(0, 1), "Channel 1 ");
    EXPECT_EQ(grid().Cells(1, 1), "Yes");
    EXPECT_EQ(grid().Cells(3, 1), "3");
    EXPECT_EQ(grid().Cells(10, 1), "60000");
    EXPECT_EQ(grid().Cells(11, 1), "-5");
    EXPECT_EQ(grid().Cells(13, 1), "abcdef");
    EXPECT_EQ(grid().Cells(15, 1), "Unset");
    EXPECT_EQ(grid().Cells(17, 1), "10");
    EXPECT_EQ(grid().Cells(19, 1), "00:01:30");

    FormCR->ButtonRangesClick();
    ASSERT_EQ(grid().ColCount(), 8);
    ASSERT_EQ(grid().RowCount(), 3);
    EXPECT_EQ(grid().Cells(0, 2), "Range 3 ");
    EXPECT_EQ(grid().Cells(4, 2), "-200");
    EXPECT_EQ(grid().Cells(6, 2), "'C");
    EXPECT_EQ(grid().Cells(7, 2), "Yes");

    // The copy view reads the edit dialog's working copy, filled here from the model, rather than
    // the model itself.
    FormChannelEdit->CopyFromModel();
    FormChannelEdit->WorkingCopy[0].HighStart = 1234;
    FormCR->ButtonCopyClick();
    ASSERT_EQ(grid().ColCount(), 20);
    EXPECT_EQ(grid().Cells(19, 0), "Chan Changed?");
    EXPECT_EQ(grid().Cells(13, 1), "1234") << "the copy shows the stored level whatever its set flag";

    MarlotModel->Channels[0].Range = 5;
    EXPECT_EQ(grid().Cells(3, 1), "3") << "the view keeps what it showed";
}

TEST_F(ChannelsRangesViewTest, EmptyTablesShowTheHeadingsOnly)
{
    // FirstRange above LastRange leaves no range rows. Each view's handler is called through a
    // member-function pointer on the same window.
    MarlotModel->NoChannels = 0;
    MarlotModel->FirstRange = 100;
    MarlotModel->LastRange = 0;
    for (auto view : {&TFormCR::ButtonChannelsClick, &TFormCR::ButtonRangesClick, &TFormCR::ButtonCopyClick}) {
        (FormCR->*view)();
        EXPECT_EQ(grid().RowCount(), 1);
    }
    MarlotModel->FirstRange = 90;
    MarlotModel->LastRange = 200; // beyond the table: only its last entries are read
    FormCR->ButtonRangesClick();
    // Ranges 90 to 99 give ten rows plus the heading, so range 99 is the last entry the view
    // reads.
    EXPECT_EQ(grid().RowCount(), 11);
    EXPECT_EQ(grid().Cells(0, 10), "Range 99");
}

TEST_F(ChannelsRangesViewTest, CtrlF12OpensItOnTheChannelView)
{
    fillModel();
    FormMain->show();
    FormMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FormMain));
    // The menu item is not visible, yet its Ctrl+F12 shortcut still reaches it once the main
    // window is active.
    ASSERT_FALSE(FormMain->ChansRanges1->isVisible());
    QTest::keyClick(FormMain, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_TRUE(FormCR->isVisible());
    EXPECT_EQ(grid().ColCount(), 22);
    EXPECT_EQ(grid().Cells(0, 1), "Channel 1 ");
}

} // namespace
