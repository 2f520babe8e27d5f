// The edit-channel dialog over a logger model filled by hand: what it shows for a selection, what its
// controls change in the working copy, and the legality of engineering-unit ranges.

#include "MainWindowFixture.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "platform/ui/Application.h"
#include "platform/ui/ChangeHandlers.h"
#include "platform/ui/GrayedCheckBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <cstring>

namespace {

// Six channels (five rows): 1 on range 3 with a high alarm, 2 off, 3 on range 4 with a high alarm, 4 on
// range 2, 5 on its EU range over range 3. Every channel takes ranges 2 to 4; ranges 2 to 6 read 0.0 to
// 100.0 'C, range 7 is a 4-20 mA loop shown in %.
class ChannelEditTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        TMarlot& model = *MarlotModel;
        model.NoChannels = 6;
        model.AllocTables();
        for (int r = 2; r <= 7; ++r) {
            // Ranges 2 to 7 all get the same values and units; range 7 is then made type 20, shown
            // in %.
            RangeInfoStruct& range = model.Ranges[size_t(r)];
            range = {1, 1, 1000, 0, 4000, {}, 1};
            std::strcpy(range.Units, "'C");
        }
        model.Ranges[7].Type = 20;
        std::strcpy(model.Ranges[7].Units, "%");
        // Entry i is channel i+1's range, and 0 leaves a channel off (channel 2).
        const uint8_t ranges[] = {3, 0, 4, 2, 1, 5};
        for (int index = 0; index < 6; ++index) {
            channelmodel& channel = model.Channels[index];
            channel.Range = ranges[index];
            channel.MinHdwRange = 2;
            channel.MaxHdwRange = 4;
            channel.EUAllowed = 1;
            channel.HighSet = index == 0 || index == 2;
            // Only indexes 0 and 2 (channels 1 and 3) start with a high alarm set.
            channel.HighStart = 3000;
        }
        // Index 4 is channel 5, the one given an EU range.
        channelmodel& eu = model.Channels[4];
        eu.EUHWRange = 3;
        eu.EUSpan = 5000;
        eu.EUDecimal = 2;
        std::strcpy(eu.EUUnits, "bar");
        model.AlarmType = 2;
        model.LogStatus = '0';
        // ChannelsCurrent is set before FillGrid so that the grid fills from this hand-made model.
        FormChannels->ChannelsCurrent = true;
        FormChannels->FillGrid();
        // Reported exceptions are collected in errors, so a test can check the text of a failed
        // integer entry or check that none came.
        platform::ui::Application::setExceptionReporterForTesting([this](const QString& text) { errors << text; });
    }

    void TearDown() override
    {
        // The reporter is cleared before the base teardown, because the lambda captures this
        // fixture.
        platform::ui::Application::setExceptionReporterForTesting({});
        MainWindowFixture::TearDown();
    }

    // Rows are numbered as the channels are, from 1, while FirstIndex, LastIndex and the working
    // copy count from 0. The selection must be taken before OpenForSelection builds the working
    // copy from it.
    static void open(int top, int bottom)
    {
        FormChannels->GridChannels->SelectRows(top, bottom);
        FormChannels->TakeSelection();
        FormChannelEdit->OpenForSelection();
    }

    // Reads the dialog's working copy, not the model, by 0-based channel index.
    static const channelmodel& copy(int index) { return FormChannelEdit->WorkingCopy[size_t(index)]; }

    QStringList errors;
};

TEST_F(ChannelEditTest, TypingAChannelNumberSelectsThatChannelAlone)
{
    open(3, 5);
    TFormChannelEdit& dialog = *FormChannelEdit;
    EXPECT_EQ(dialog.EditChannel->text(), "3 - 5");
    EXPECT_TRUE(dialog.CheckEURange->isGrayed()) << "only channel 5 uses its EU range";
    // Each setText fires the dialog's change handling at once. Channel 4 becomes index 3 and grid
    // row 4.
    dialog.EditChannel->setText("4");
    EXPECT_EQ(dialog.FirstIndex, 3);
    EXPECT_EQ(dialog.LastIndex, 3);
    EXPECT_EQ(FormChannels->GridChannels->SelectionTop(), 4);
    EXPECT_EQ(FormChannels->GridChannels->SelectionBottom(), 4);
    EXPECT_FALSE(dialog.CheckEURange->isGrayed());
    EXPECT_FALSE(dialog.CheckLog->allowGrayed());
    // The list starts at MinHdwRange 2, so item i is range 2+i: channel 4's range 2 is item 0.
    EXPECT_EQ(dialog.ComboHWRange->currentIndex(), 0) << "channel 4's range 2";

    // Text that is not a number falls back to channel 1. A number past the grid is clamped to the
    // last row, index 4.
    dialog.EditChannel->setText("x");
    EXPECT_EQ(dialog.FirstIndex, 0) << "not a number: channel 1";
    dialog.EditChannel->setText("99");
    EXPECT_EQ(dialog.FirstIndex, 4) << "beyond the grid: the last row";
}

TEST_F(ChannelEditTest, AMixedLogSelectionIsGrayedAndSwitchesItsAlarmsOff)
{
    // Channels 1 and 3 are logged and channel 2 is off, so the log box is grayed.
    open(1, 3);
    TFormChannelEdit& dialog = *FormChannelEdit;
    EXPECT_TRUE(dialog.CheckLog->isGrayed());
    EXPECT_FALSE(dialog.ComboHWRange->isEnabled());
    EXPECT_FALSE(dialog.CheckHigh->isEnabled());
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(copy(index).HighSet, 0) << index;
        EXPECT_EQ(copy(index).AlarmChanged, 1) << index;
    }
    EXPECT_EQ(copy(3).AlarmChanged, 0) << "outside the selection";
}

TEST_F(ChannelEditTest, ChannelsOnDifferentRangesShowNoItemAndNoAlarmControls)
{
    TFormChannelEdit& dialog = *FormChannelEdit;
    // The alarm type item is set before opening, so the test can show that opening keeps it.
    dialog.ComboBoxAlarmType->setCurrentIndex(3);
    // Channels 3 and 4 are on ranges 4 and 2, which no single item can show, so the list has no
    // current item.
    open(3, 4);
    EXPECT_EQ(dialog.ComboHWRange->count(), 3);
    EXPECT_EQ(dialog.ComboHWRange->currentIndex(), -1);
    EXPECT_EQ(dialog.ComboBoxAlarmType->currentIndex(), 3) << "the alarm type box keeps its item";
    EXPECT_FALSE(dialog.CheckHigh->isEnabled());

    // Item 1 is range 3, stored into both selected channels.
    platform::ui::chooseItem(dialog.ComboHWRange, 1);
    EXPECT_EQ(copy(2).Range, 3);
    EXPECT_EQ(copy(3).Range, 3);
    EXPECT_TRUE(copy(2).Changed && copy(3).Changed);
    EXPECT_EQ(copy(2).HighSet, 0) << "a new range clears the alarm levels";
    EXPECT_EQ(dialog.ComboHWRange->currentIndex(), 1);
    EXPECT_EQ(dialog.ComboBoxAlarmType->currentIndex(), 2) << "one range: the logger's alarm type";
}

TEST_F(ChannelEditTest, UncheckingTheOnlyLoggedChannelDisablesOK)
{
    // Channel 2 is already off, so after this channel 1 is the only logged channel.
    for (int index : {2, 3, 4, 5})
        MarlotModel->Channels[index].Range = 0;
    open(1, 1);
    TFormChannelEdit& dialog = *FormChannelEdit;
    ASSERT_TRUE(dialog.ButtonOK->isEnabled());
    // Unchecking the only logged channel would send a logger that logs nothing, so OK is disabled;
    // the channel's high alarm is cleared as well.
    dialog.CheckLog->click();
    EXPECT_FALSE(dialog.ButtonOK->isEnabled());
    EXPECT_EQ(copy(0).Log, 0);
    EXPECT_EQ(copy(0).HighSet, 0);
    dialog.CheckLog->click();
    EXPECT_TRUE(dialog.ButtonOK->isEnabled());

    // The unchecked copy is cancelled. Channel 3 is then logged in the model, and the reopened
    // copy is built from it.
    dialog.CheckLog->click();
    dialog.ButtonCancel->click();
    MarlotModel->Channels[2].Range = 4;
    open(1, 1);
    EXPECT_TRUE(dialog.ButtonOK->isEnabled()) << "a fresh copy with a logged channel can be sent";
}

TEST_F(ChannelEditTest, LoggersWithALogPeriodPerChannelShowOnlyItsPicker)
{
    MarlotModel->AlarmsAvailable = 1;
    MarlotModel->AlarmType = 6;
    open(1, 1);
    TFormChannelEdit& dialog = *FormChannelEdit;
    // Text numbers 56 and 896 are whatever the language table holds; only their switch between
    // alarm types 6 and 2 is checked.
    EXPECT_EQ(dialog.PageChannelEdit->tabText(1), langText(56));
    EXPECT_FALSE(dialog.PanelAlarm->isEnabled());
    EXPECT_FALSE(dialog.PanelLogPeriod->isHidden());
    EXPECT_FALSE(dialog.ComboBoxAlarmType->isEnabled());

    dialog.ButtonCancel->click();
    MarlotModel->AlarmType = 2;
    open(1, 1);
    EXPECT_EQ(dialog.PageChannelEdit->tabText(1), langText(896));
    EXPECT_TRUE(dialog.PanelLogPeriod->isHidden());
}

TEST_F(ChannelEditTest, CancelSendsNothingAndTheNextOpeningShowsTheModel)
{
    open(1, 1);
    TFormChannelEdit& dialog = *FormChannelEdit;
    // Item 2 is range 4.
    platform::ui::chooseItem(dialog.ComboHWRange, 2);
    ASSERT_EQ(copy(0).Range, 4);
    dialog.ButtonCancel->click();
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_EQ(MarlotModel->Channels[0].Range, 3);
    EXPECT_TRUE(FormChannels->Log1->isEnabled());
    open(1, 1);
    EXPECT_EQ(copy(0).Range, 3);
    // Reopening shows the model's range 3, which is item 1.
    EXPECT_EQ(dialog.ComboHWRange->currentIndex(), 1);
}

// The list opened and an item clicked in it, as a user picks a range: on the plain range and on the EU range.
TEST_F(ChannelEditTest, ARangePickedWithTheMouseIsShownAndTaken)
{
    struct Case {
        int row;
        int item;
        // A pointer to member lets one loop check Range for row 4 and EUHWRange for row 5. Row 4
        // goes from range 2 to item 1, and row 5 from EU range 3 to item 2.
        uint8_t channelmodel::*field;
    };
    for (const Case& c : {Case{4, 1, &channelmodel::Range}, Case{5, 2, &channelmodel::EUHWRange}}) {
        open(c.row, c.row);
        QComboBox* list = FormChannelEdit->ComboHWRange;
        ASSERT_NE(list->currentIndex(), c.item) << c.row;
        QTest::mouseClick(list, Qt::LeftButton);
        QAbstractItemView* popup = list->view();
        ASSERT_TRUE(popup->isVisible()) << c.row;
        const QPoint at = popup->visualRect(popup->model()->index(c.item, 0)).center();
        // The mouse is moved onto the item before the click so the popup highlights it;
        // processEvents lets the popup close and the choice land.
        QTest::mouseMove(popup->viewport(), at);
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        EXPECT_FALSE(popup->isVisible()) << c.row;
        EXPECT_EQ(list->currentIndex(), c.item) << c.row;
        // The chosen item i is stored as range 2+i: item 1 as range 3, item 2 as range 4.
        EXPECT_EQ(copy(c.row - 1).*c.field, 2 + c.item) << c.row;
        EXPECT_TRUE(copy(c.row - 1).Changed) << c.row;
    }
}

TEST_F(ChannelEditTest, TheRangeListNamesEachRangeAndTheCurrentLoopInPercent)
{
    // With MaxHdwRange 7 the list holds ranges 2 to 7, six items; the last is the type-20 loop.
    for (int index = 0; index < 6; ++index)
        MarlotModel->Channels[index].MaxHdwRange = 7;
    open(1, 1);
    const QComboBox* list = FormChannelEdit->ComboHWRange;
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->itemText(0), MarlotModel->RangeTypeName(1) + " 0.0 " + langText(966) + " 100.0 'C");
    EXPECT_EQ(list->itemText(5), MarlotModel->RangeTypeName(20) + " 4 to 20 mA (0.00 to 100.00 %)");
}

TEST_F(ChannelEditTest, TheEURangeIsLegalWithinSixteenBits)
{
    open(5, 5);
    TFormChannelEdit& dialog = *FormChannelEdit;
    struct Case {
        const char* minimum;
        const char* maximum;
        bool legal;
    };
    // The pairs sit on either side of each limit that the dialog enforces. A minimum equal to or
    // above the maximum is illegal whatever the values.
    const Case cases[] = {{"0", "65000", true},  {"0", "65001", false},   {"-10", "32767", true},
                          {"-10", "32768", false}, {"5", "5", false},     {"-32768", "0", true},
                          {"-32769", "0", false},  {"100", "50", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.minimum) + " to " + c.maximum);
        // The minimum is reset to 1 first so the previous case's minimum is not judged against the
        // new maximum; the case's own minimum is entered last.
        dialog.EditMin->setText("1");
        dialog.EditMax->setText(c.maximum);
        dialog.EditMin->setText(c.minimum);
        EXPECT_EQ(!dialog.EURangeInvalid, c.legal);
        EXPECT_EQ(dialog.ButtonOK->isEnabled(), c.legal);
        EXPECT_EQ(dialog.EditChannel->isEnabled(), c.legal);
        // An illegal range replaces the sample text with language text 55.
        EXPECT_EQ(dialog.EditSample->text() == langText(55), !c.legal);
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ChannelEditTest, EUEntriesAreStoredIntoEverySelectedChannel)
{
    MarlotModel->Channels[3].Range = 1;
    // EUHWRange 0 is below the list's first range, 2.
    MarlotModel->Channels[3].EUHWRange = 0; // never set: below the lowest hardware range
    open(4, 5);
    TFormChannelEdit& dialog = *FormChannelEdit;
    EXPECT_EQ(copy(3).EUHWRange, 2) << "the first channel takes the range the list shows";
    EXPECT_EQ(copy(4).EUHWRange, 2);

    dialog.EditDP->setText("2");
    dialog.EditMax->setText("5000");
    dialog.EditUnits->setText("mA");
    // The span of 5000 with 2 decimals reads 50.00, and the minimum here is 0.
    EXPECT_EQ(dialog.EditSample->text(), "0.00 to 50.00 mA");
    for (int index : {3, 4}) {
        EXPECT_EQ(copy(index).EUSpan, 5000) << index;
        EXPECT_EQ(copy(index).EUDecimal, 2) << index;
        EXPECT_STREQ(copy(index).EUUnits, "mA") << index;
        EXPECT_TRUE(copy(index).Changed) << index;
    }

    dialog.EditMin->setText("-100");
    dialog.EditMax->setText("12a");
    EXPECT_EQ(errors, QStringList{"'12a' is not a valid integer value"});
    // Span is maximum minus minimum. It is recomputed when the minimum changes: 5000 − (−100) =
    // 5100. The failing maximum then leaves it there.
    EXPECT_EQ(copy(3).EUMin, -100) << "the minimum is stored before the failing maximum";
    EXPECT_EQ(copy(3).EUSpan, 5100) << "the span is not";

    dialog.EditMax->setText("");
    // Leaving an empty maximum writes "0" back into the box, so the span becomes 0 − (−100) = 100.
    dialog.EditNumberExit(dialog.EditMax);
    EXPECT_EQ(dialog.EditMax->text(), "0");
    EXPECT_EQ(copy(3).EUSpan, 100);
}

// The decimals box takes what a range's one byte holds, 0 to 255, and shows the EU range with all of them;
// leaving it with more, or with fewer than 0, is refused with a message and the focus back in the box, and
// the channels keep their decimals. OK pressed with Enter from the box checks the entry the same way.
TEST_F(ChannelEditTest, TheDecimalsBoxRefusesWhatARangeCannotHold)
{
    open(5, 5);
    TFormChannelEdit& dialog = *FormChannelEdit;
    const QStringList refusal = {"The DP Position must be a whole number from 0 to 255"};
    struct Case {
        const char* typed;
        int stored; // -1: refused, the channel keeps 2
    };
    const Case cases[] = {{"12", 12}, {"255", 255}, {"256", -1}, {"1000", -1}, {"-1", -1}, {"0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from a stored 2 decimals, so a refusal can be seen as the 2 kept.
        ASSERT_NO_FATAL_FAILURE(typeInto(dialog, dialog.EditDP, "2"));
        dialog.EditDP->setText(c.typed);
        messages.clear();
        // Moving the focus away is what runs the exit check on the decimals box.
        dialog.EditUnits->setFocus();
        const bool refused = c.stored < 0;
        EXPECT_EQ(messages, refused ? refusal : QStringList{});
        EXPECT_EQ(QApplication::focusWidget(), refused ? dialog.EditDP : dialog.EditUnits);
        EXPECT_EQ(copy(4).EUDecimal, refused ? 2 : c.stored);
    }
    EXPECT_TRUE(errors.isEmpty());

    dialog.EditDP->setText("12");
    // 12 decimals turn the span of 5000 into 0.000000005000.
    EXPECT_EQ(dialog.EditSample->text(), "0.000000000000 to 0.000000005000 bar");

    ASSERT_NO_FATAL_FAILURE(typeInto(dialog, dialog.EditDP, "256"));
    messages.clear();
    // Enter presses OK. The same check refuses 256, the dialog stays open with the focus in the
    // box, and the decimals stay at 12.
    QTest::keyClick(dialog.EditDP, Qt::Key_Return);
    EXPECT_EQ(messages, refusal);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog.EditDP);
    EXPECT_EQ(copy(4).EUDecimal, 12);
    dialog.ButtonCancelClick();
}

TEST_F(ChannelEditTest, ASelectionWithoutEUCannotSwitchToIt)
{
    MarlotModel->Channels[3].EUAllowed = 0;
    // Channel 4 has no EU, so a selection that includes it cannot switch. Channel 3 alone can, and
    // switching enables the EU entries.
    open(3, 4);
    EXPECT_FALSE(FormChannelEdit->CheckEURange->isEnabled());
    open(3, 3);
    FormChannelEdit->CheckEURange->click();
    EXPECT_EQ(copy(2).UsingEU, 1);
    EXPECT_TRUE(FormChannelEdit->EditMax->isEnabled());
}

} // namespace
