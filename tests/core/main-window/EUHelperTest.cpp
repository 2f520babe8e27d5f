// The EU range helper over a logger model filled by hand: the EU range two points give, the entries it
// refuses, and what it writes into the edit-channel dialog's selection.

#include "MainWindowFixture.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "kestrum/setup/forms/TFormEUHelper.h"
#include "TestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>

namespace {

// Four channels (three rows) on EU ranges over hardware range 3, which reads 0.0 to 100.0 (one decimal, span
// 1000, full scale 4000); channels 1 and 3 have high alarms.
class EUHelperTest : public MainWindowFixture {
protected:
    // Four channels share hardware range 3 and an EU range that shows 0.0 to 100.0 (span 1000, one
    // decimal); every channel but index 1 gets a high alarm at 3000.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        TMarlot& model = *MarlotModel;
        model.NoChannels = 4;
        model.AllocTables();
        model.Ranges[3] = {1, 1, 1000, 0, 4000, {}, 1};
        std::strcpy(model.Ranges[3].Units, "V");
        for (int index = 0; index < 4; ++index) {
            channelmodel& channel = model.Channels[index];
            channel.Range = 1;
            channel.MinHdwRange = 3;
            channel.MaxHdwRange = 3;
            channel.EUAllowed = 1;
            channel.EUHWRange = 3;
            channel.EUSpan = 1000;
            channel.EUDecimal = 1;
            channel.EUMaxVal = 4000;
            std::strcpy(channel.EUUnits, "bar");
            channel.HighSet = index != 1;
            channel.HighStart = 3000;
        }
        model.AlarmType = 2;
        model.LogStatus = '0';
        // The grid is filled only once the model is complete, so its rows and the selection taken
        // from them match the values set above.
        FormChannels->ChannelsCurrent = true;
        FormChannels->FillGrid();
    }

    // The order matters: the rows are selected, the channels window takes that selection, the edit
    // dialog opens on it, and only then is the helper shown, since the helper works on the
    // dialog's selection.
    static void open(int top, int bottom)
    {
        FormChannels->GridChannels->SelectRows(top, bottom);
        FormChannels->TakeSelection();
        FormChannelEdit->OpenForSelection();
        FormEUHelper->show();
    }

    // Runs the same handler a box calls when it is left, so each entry goes through that box's
    // checks, as a user's would.
    static void enter(QLineEdit* box, const QString& text)
    {
        box->setText(text);
        if (box == FormEUHelper->EditInput1 || box == FormEUHelper->EditInput2)
            FormEUHelper->EditInputExit(box);
        else
            FormEUHelper->EditOutputExit(box);
    }

    // The helper writes into the edit dialog's working copies, not the model's channels, so
    // results are read from there.
    static const channelmodel& copy(int index) { return FormChannelEdit->WorkingCopy[size_t(index)]; }
};

TEST_F(EUHelperTest, ItOpensOnTheHardwareRangesEndsAndTheirPresentEUValues)
{
    open(1, 1);
    const TFormEUHelper& helper = *FormEUHelper;
    EXPECT_EQ(helper.EditInput1->text(), "0.0");
    EXPECT_EQ(helper.EditInput2->text(), "100.0");
    EXPECT_EQ(helper.LabelHWUnits2->text(), "V");
    // The EU minimum is 0 here, so the second output is the EU span at one decimal: 1000 / 10 =
    // 100.0.
    EXPECT_EQ(helper.EditOutput2->text(), "100.0");
    EXPECT_EQ(helper.EditUnits2->text(), "bar");
    // The two units boxes follow each other, so a change in one shows in the other.
    FormEUHelper->EditUnits2->setText("mA");
    EXPECT_EQ(helper.EditUnits1->text(), "mA");
}

TEST_F(EUHelperTest, TwoPointsGiveTheEURangeThatFitsOrTheReasonNone)
{
    struct Case {
        const char* what;
        const char* input1;
        const char* output1;
        const char* input2;
        const char* output2;
        int message; // 0 when the range is taken
        int minimum, span, decimals;
    };
    // Each taken case is traced with two decimals. For example, -10 at input 0 and 40 at input 100
    // gives a minimum of -1000 (-10.00) and a span of 5000 (50.00). 3000 to 3100 would give 300000
    // at two decimals, so the range falls back to one decimal: 30000 and 1000.
    const Case cases[] = {
        {"half the scale", "0", "0", "100", "50", 0, 0, 5000, 2},
        {"offset below zero", "0", "-10", "100", "40", 0, -1000, 5000, 2},
        {"over ten times full scale", "0", "0", "100", "50000", 183, 0, 0, 0},
        {"points given high first", "100", "50", "0", "0", 0, 0, 5000, 2},
        {"falling line", "0", "50", "100", "0", 185, 0, 0, 0},
        {"equal outputs", "0", "20", "100", "20", 182, 0, 0, 0},
        {"equal inputs", "50", "0", "50", "20", 182, 0, 0, 0},
        {"steep line beyond 32 bits", "0", "0", "0.1", "3000000", 183, 0, 0, 0},
        {"large minimum falls back to fewer decimals", "0", "3000", "100", "3100", 0, 30000, 1000, 1},
    };
    open(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A span of 1 is a marker: a refused case must leave it there, which shows that nothing
        // was written.
        FormChannelEdit->WorkingCopy[0].EUSpan = 1;
        // A taken case hides the helper, so it is shown again for the next case.
        FormEUHelper->show();
        enter(FormEUHelper->EditInput1, c.input1);
        enter(FormEUHelper->EditOutput1, c.output1);
        enter(FormEUHelper->EditInput2, c.input2);
        enter(FormEUHelper->EditOutput2, c.output2);
        // Only the messages from OK are checked, not those from the entries.
        messages.clear();
        FormEUHelper->ButtonOKClick();
        if (c.message) {
            EXPECT_EQ(messages, QStringList{langText(c.message)});
            EXPECT_EQ(copy(0).EUSpan, 1) << "nothing written";
            EXPECT_TRUE(FormEUHelper->isVisible());
            continue;
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_EQ(copy(0).EUMin, c.minimum);
        EXPECT_EQ(copy(0).EUSpan, c.span);
        EXPECT_EQ(copy(0).EUDecimal, c.decimals);
        EXPECT_FALSE(FormEUHelper->isVisible());
        // The dialog's maximum is the minimum plus the span, for example -1000 + 5000 = 4000.
        EXPECT_EQ(FormChannelEdit->EditMax->text(), QString::number(c.minimum + c.span)) << "the dialog shows it";
        EXPECT_FALSE(FormChannelEdit->Updating);
    }
}

TEST_F(EUHelperTest, EverySelectedChannelTakesTheRangeAndLosesItsAlarms)
{
    // Rows 1 to 3 are the working copies at indices 0 to 2; index 3 stays outside the selection.
    open(1, 3);
    // Only the second output changes, so every selected channel takes 0 to 50.00: a span of 5000
    // at two decimals.
    enter(FormEUHelper->EditOutput2, "50");
    FormEUHelper->EditUnits1->setText("mA");
    FormEUHelper->ButtonOKClick();
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(copy(index).EUSpan, 5000);
        EXPECT_EQ(copy(index).EUDecimal, 2);
        EXPECT_STREQ(copy(index).EUUnits, "mA");
        EXPECT_EQ(copy(index).HighSet, 0);
        EXPECT_EQ(copy(index).AlarmChanged, 1);
        EXPECT_EQ(copy(index).Changed, 1);
    }
    EXPECT_EQ(copy(3).HighSet, 1) << "outside the selection";
}

TEST_F(EUHelperTest, AnInputOutsideTheHardwareRangeIsRefusedAndTheLastGoodOneKept)
{
    open(1, 1);
    TFormEUHelper& helper = *FormEUHelper;
    enter(helper.EditInput2, "80");
    EXPECT_EQ(helper.Input2Value, 80.0);
    // 150.0 lies beyond the range's 100.0, so it is refused. The box shows the range end again,
    // while the value keeps the last accepted 80.
    enter(helper.EditInput2, "150.0");
    EXPECT_EQ(messages.last(), langText(184));
    EXPECT_EQ(helper.EditInput2->text(), "100.0") << "the box goes back to the range end";
    EXPECT_EQ(helper.Input2Value, 80.0);

    messages.clear();
    enter(helper.EditInput1, "abc");
    EXPECT_EQ(messages, QStringList{"'abc' is not a valid floating point value"});
    // An empty box goes back to the range's start, 0.0.
    enter(helper.EditInput1, "");
    EXPECT_EQ(helper.EditInput1->text(), "0.0");
    enter(helper.EditInput1, "12.31");
    EXPECT_EQ(helper.EditInput1->text(), "12.3") << "snapped to a reading of the hardware range";
    enter(helper.EditOutput1, "1.234");
    EXPECT_EQ(helper.Output1Value, 1.234);
    EXPECT_EQ(helper.EditOutput1->text(), "1.234") << "outputs stay as typed";
}

// Cancel clicked while an input box holds a refused entry closes the helper, with one message at most, and
// leaves the dialog's channels as they were.
TEST_F(EUHelperTest, CancelClosesTheHelperWhileAnInputIsRefused)
{
    open(1, 1);
    const auto euSpan = copy(0).EUSpan;
    // The 150.0 stays in the box without being checked. Leaving the box for Cancel can still
    // refuse it, so at most one message is allowed.
    ASSERT_NO_FATAL_FAILURE(typeInto(*FormEUHelper, FormEUHelper->EditInput2, QStringLiteral("150.0")));
    messages.clear();
    QTest::mouseClick(FormEUHelper->ButtonCancel, Qt::LeftButton);
    // The helper may close only after queued events run, so the test waits for it to close.
    ASSERT_TRUE(testing_env::spinUntil([] { return !FormEUHelper->isVisible(); }));
    EXPECT_LE(messages.size(), 1);
    EXPECT_EQ(copy(0).EUSpan, euSpan);
}

// Enter in a box just typed in takes that box's value, with its checks, before OK works out the range.
TEST_F(EUHelperTest, EnterTakesTheValueTypedInTheFocusedBox)
{
    open(1, 1);
    TFormEUHelper& helper = *FormEUHelper;
    ASSERT_NO_FATAL_FAILURE(typeInto(helper, helper.EditOutput1, QStringLiteral("200")));
    messages.clear();
    QTest::keyClick(helper.EditOutput1, Qt::Key_Return);
    // 200 at input 0 and the present 100.0 at input 100 make a falling line.
    EXPECT_EQ(messages, QStringList{langText(185)}) << "200 at input 0 and 100 at input 100 fall";
    EXPECT_TRUE(helper.isVisible());

    enter(helper.EditOutput1, "0");
    enter(helper.EditInput2, "80");
    // With both inputs at 80 the gradient has no run, so OK is refused as equal inputs.
    ASSERT_NO_FATAL_FAILURE(typeInto(helper, helper.EditInput1, QStringLiteral("80.0")));
    messages.clear();
    QTest::keyClick(helper.EditInput1, Qt::Key_Return);
    EXPECT_EQ(messages, QStringList{langText(182)});
    EXPECT_TRUE(helper.isVisible());

    enter(helper.EditInput1, "0");
    ASSERT_NO_FATAL_FAILURE(typeInto(helper, helper.EditOutput2, QStringLiteral("50")));
    messages.clear();
    QTest::keyClick(helper.EditOutput2, Qt::Key_Return);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(helper.isVisible());
    // 0 to 80 shows 0 to 50, so each input unit gives 0.625. At 100 that is 62.50, which is 6250
    // at two decimals.
    EXPECT_EQ(copy(0).EUSpan, 6250) << "0 to 80 shows 0 to 50: 0 to 100 shows 0 to 62.50";
    EXPECT_EQ(copy(0).EUDecimal, 2);
}

TEST_F(EUHelperTest, AnEmptyHardwareRangeGivesNoGradientInsteadOfDividingByZero)
{
    // With a zero span and a zero full scale the hardware range has no width, so OK must report
    // equal points instead of dividing by it.
    MarlotModel->Ranges[3].MaxVal = 0;
    MarlotModel->Ranges[3].Span = 0;
    open(1, 1);
    enter(FormEUHelper->EditOutput2, "50");
    messages.clear();
    FormEUHelper->ButtonOKClick();
    EXPECT_EQ(messages, QStringList{langText(182)});
}

} // namespace
