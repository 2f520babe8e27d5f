// The channel setup window: its grid filled from the logger model, the commands it enables, and the changes
// it sends to the simulated logger.

#include "SecurityFixture.h"
#include "SimContactFixture.h"
#include "kestrum/core/forms/StatusPanels.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "kestrum/setup/forms/TFormEUHelper.h"
#include "platform/ui/ModalDialog.h"

#include "platform/ui/ChangeHandlers.h"
#include "platform/ui/GrayedCheckBox.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using testing_env::spinUntil;

// The window over a logger model filled by hand: four channels (three shown), without a logger.
class ChannelCommands : public SecurityFixture {
protected:
    // Channel index i is shown on grid row i+1, so rows 1 to 3 hold channels 0 to 2 and channel 3
    // gets no row. A range of 0 means the channel is not logged: channels 0 and 1 are logged, 2
    // and 3 are off. Each channel's hardware limits bound the ranges that Paste and Edit Channel
    // may use, and only channel 1 allows an EU range, on hardware range 4.
    void SetUp() override
    {
        SecurityFixture::SetUp();
        MarlotModel->NoChannels = 4;
        MarlotModel->AllocTables();
        const int ranges[] = {5, 1, 0, 0};
        const int limits[][2] = {{4, 6}, {3, 5}, {5, 7}, {3, 3}};
        for (int index = 0; index < 4; ++index) {
            channelmodel& channel = MarlotModel->Channels[index];
            channel.Range = uint8_t(ranges[index]);
            channel.MinHdwRange = uint8_t(limits[index][0]);
            channel.MaxHdwRange = uint8_t(limits[index][1]);
        }
        MarlotModel->Channels[1].EUAllowed = 1;
        MarlotModel->Channels[1].EUHWRange = 4;
        MarlotModel->LogStatus = '0';
        // ChannelsCurrent true stands for a configuration the logger has confirmed; with it false,
        // Log and Edit Channel stay off, as the "not yet confirmed" case shows.
        FormChannels->ChannelsCurrent = true;
        FormChannels->FillGrid();
    }

    // Selecting rows does not by itself refresh the actions, so UpdateCommands follows every
    // selection here, and the later tests do the same after SelectRows.
    void select(int top, int bottom)
    {
        FormChannels->GridChannels->SelectRows(top, bottom);
        FormChannels->UpdateCommands();
    }

    // Log, Edit Channel, Cut, Copy, Paste as "LECXP", a dash for each one disabled.
    static QString enabled()
    {
        QString letters;
        const QAction* actions[] = {FormChannels->Log1, FormChannels->EditChannel1, FormChannels->Cut1,
                                    FormChannels->Copy1, FormChannels->Paste1};
        for (int i = 0; i < 5; ++i)
            letters += actions[i]->isEnabled() ? QString("LECXP")[i] : QChar('-');
        return letters;
    }
};

// Cells takes the column first and the row second, and row 0 holds the headings. Cells(3, 2) is
// therefore the range column of channel 1, which shows its EU range. A RowCount of 4 is the
// heading row plus channels 0 to 2.
TEST_F(ChannelCommands, TheGridShowsEveryChannelButTheLast)
{
    const TChannelGrid* grid = FormChannels->GridChannels;
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->Cells(0, 0), "Channel ");
    EXPECT_EQ(grid->Cells(2, 1), "Yes");
    EXPECT_TRUE(grid->Cells(3, 2).startsWith("EU - "));
    EXPECT_EQ(grid->Cells(2, 3), "No");
    EXPECT_EQ(grid->Cells(3, 3), "") << "a channel that is off shows nothing past Log?";
    // Every column must be at least as wide as its heading in the grid's own font, plus a margin
    // of 10 pixels.
    for (int column = 0; column < grid->ColCount(); ++column)
        EXPECT_GE(grid->columnWidth(column), grid->fontMetrics().horizontalAdvance(grid->Cells(column, 0)) + 10);
}

// Each case starts from the state that the loop restores, changes one thing, selects rows top to
// bottom and compares the letters. Cut and Copy need a single logged row, so an unlogged row or a
// two-row selection leaves them off. Worked case: with channel 0's maximum lowered from 6 to 4,
// rows 1 to 3 span hardware ranges 4..4, 3..5 and 5..7, which share no range, so Edit Channel is
// off while Log stays on.
TEST_F(ChannelCommands, CommandsFollowTheSelectionAndTheLoggerState)
{
    struct Case {
        const char* what;
        int top, bottom;
        std::function<void()> arrange;
        QString expected;
    };
    // Paste needs a copied channel whose range fits every selected row. Row 3's channel takes
    // 5..7, so a copied range of 6 fits and 4 does not. An EU copy (Range 1, EUHWRange 4) pastes
    // onto row 2, whose channel allows EU on hardware range 4, while rows 2 to 3 with EUHWRange 5
    // get no Paste.
    const std::vector<Case> cases = {
        {"one logged row", 1, 1, [] {}, "LECX-"},
        {"an unlogged row", 3, 3, [] {}, "LE---"},
        {"every logged channel selected", 1, 2, [] {}, "-E---"},
        {"no common hardware range", 1, 3, [] { MarlotModel->Channels[0].MaxHdwRange = 4; }, "L----"},
        {"not yet confirmed", 1, 1, [] { FormChannels->ChannelsCurrent = false; }, "--CX-"},
        {"logging", 1, 1, [] { MarlotModel->LogStatus = '3'; }, "---X-"},
        {"offline", 1, 1, [] { MarlotModel->LogStatus = '4'; }, "LECX-"},
        {"settings locked, Copy kept", 1, 1, [] { FormPassword->ProtectionState = TFormPassword::Locked; }, "---X-"},
        {"dialog shown", 1, 1, [] { FormChannelEdit->show(); }, "-ECX-"},
        {"copied range fits", 3, 3, [] { FormChannelEdit->CopiedChannel.Range = 6; }, "LE--P"},
        {"copied range outside", 3, 3, [] { FormChannelEdit->CopiedChannel.Range = 4; }, "LE---"},
        {"copied EU range, all EU", 2, 2, [] {
             FormChannelEdit->CopiedChannel.Range = 1;
             FormChannelEdit->CopiedChannel.EUHWRange = 4;
         }, "LECXP"},
        {"copied EU range, one without EU", 2, 3, [] {
             FormChannelEdit->CopiedChannel.Range = 1;
             FormChannelEdit->CopiedChannel.EUHWRange = 5;
         }, "LE---"},
    };
    // The cases share one fixture, so every setting any case changes is put back first. Without
    // this, a case such as logging ('3') or a locked password would carry into the cases after it.
    // Channel 0's maximum goes back to its fixture value of 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormChannels->ChannelsCurrent = true;
        MarlotModel->LogStatus = '0';
        MarlotModel->Channels[0].MaxHdwRange = 6;
        FormPassword->ProtectionState = TFormPassword::LockOff;
        FormChannelEdit->hide();
        // Value-initialising CopiedChannel drops whatever an earlier case copied.
        FormChannelEdit->CopiedChannel = {};
        c.arrange();
        select(c.top, c.bottom);
        EXPECT_EQ(enabled(), c.expected);
    }
}

// Runs the window against the simulated logger. SetUp makes a direct contact, waits until it is
// connected and the link thread has stopped, then opens Channel Setup from the main window.
// Changes made in the window reach the simulator over that link, so the tests wait on
// ChannelsCurrent and then read the simulator's state through runner.withSim.
class ChannelSetupTest : public SimContactFixture {
protected:
    void SetUp() override
    {
        SimContactFixture::SetUp();
        // The logger is arranged before connecting, so the contact reads its final shape;
        // subclasses reshape it through arrangeLogger.
        runner.withSim([this](LoggerSim& sim) {
            sim.logger().logStatus = '0';
            arrangeLogger(sim.logger());
        });
        connectDirectly();
        // ConnectionMode 2 is the connected state. The link thread must also have stopped, so no
        // exchange is still under way when the window opens. The messages shown so far are printed
        // if the wait times out.
        ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); }))
            << messages.join('\n').toStdString();
        FormMain->ChannelSetup1Click();
        ASSERT_TRUE(FormChannels->isVisible());
    }

    virtual void arrangeLogger(SimLogger&) {}

    // The range is copied out inside the withSim callback and returned after it.
    uint8_t simRange(int index)
    {
        uint8_t range = 0;
        runner.withSim([&](LoggerSim& sim) { range = sim.logger().channelRanges[size_t(index)]; });
        return range;
    }

    static TChannelGrid* grid() { return FormChannels->GridChannels; }
    // The in-place editor is found as a QLineEdit child of the grid; type asserts that it exists
    // once the first key has been sent.
    static QLineEdit* nameEditor() { return grid()->findChild<QLineEdit*>(); }

    // The first key opens the editor in the current cell, as it does for a user; the rest go into it.
    static void type(const QString& text)
    {
        // The first character is sent to the grid as a Latin-1 key press, which opens the editor;
        // the text must therefore start with such a character.
        QTest::keyClick(grid(), text.at(0).toLatin1());
        ASSERT_NE(nameEditor(), nullptr);
        QTest::keyClicks(nameEditor(), text.mid(1));
    }
};

TEST_F(ChannelSetupTest, ChannelSetupListsTheLoggersChannels)
{
    EXPECT_EQ(grid()->RowCount(), 9) << "eight rows for nine channels, under the headings";
    EXPECT_EQ(grid()->Cells(0, 1), "1");
    EXPECT_EQ(grid()->Cells(1, 1), "Input 1");
    EXPECT_EQ(grid()->Cells(2, 1), "Yes");
    EXPECT_EQ(grid()->Cells(5, 1), "Off");
    EXPECT_TRUE(FormChannels->ChannelsCurrent);
}

TEST_F(ChannelSetupTest, LogOnALoggedRowSwitchesItOffAndWaitsForTheReadBack)
{
    // Row 2 is channel index 1, as simRange(1) below reads. Log1Click clears ChannelsCurrent, and
    // the read back sets it again. After that the simulator holds range 0 and the grid's Log? cell
    // shows No.
    grid()->SelectRows(2, 2);
    FormChannels->UpdateCommands();
    ASSERT_TRUE(FormChannels->Log1->isEnabled());
    FormChannels->Log1Click();
    EXPECT_FALSE(FormChannels->ChannelsCurrent);
    EXPECT_FALSE(FormChannels->Log1->isEnabled()) << "Log waits for the logger to confirm";
    EXPECT_FALSE(FormChannels->EditChannel1->isEnabled());
    ASSERT_TRUE(spinUntil([] { return FormChannels->ChannelsCurrent; }));
    EXPECT_EQ(simRange(1), 0);
    EXPECT_EQ(grid()->Cells(2, 2), "No");
}

// The logger keeps a channel switched off: the next contact reads its configuration in full (the checksums
// differ from those cached) and the one after takes it from the cache by matching checksums.
TEST_F(ChannelSetupTest, AChannelSwitchedOffStaysOffAtTheNextContacts)
{
    // Channel index 1 is switched off and confirmed first. Only then does the simulator start
    // reporting checksums, so the first reconnect sees checksums unlike those cached.
    grid()->SelectRows(2, 2);
    FormChannels->UpdateCommands();
    FormChannels->Log1Click();
    ASSERT_TRUE(spinUntil([] { return FormChannels->ChannelsCurrent; }));
    runner.withSim([](LoggerSim& sim) { sim.logger().reportsChecksums = true; });

    for (const QString status : {"Connected", "Connected - Match"}) {
        SCOPED_TRACE(status.toStdString());
        FormMain->ButtonDisconnect->click();
        ASSERT_TRUE(spinUntil(idle));
        messages.clear(); // the question before disconnecting
        // ChannelsCurrent is cleared by hand, so the wait below ends only when this contact's read
        // has set it again.
        FormChannels->ChannelsCurrent = false;
        connectDirectly();
        ASSERT_TRUE(spinUntil([] { return exchangeDone() && FormChannels->ChannelsCurrent; }))
            << messages.join('\n').toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_EQ(FormMain->MainStatusBar->panelText(0), status);
        // Both paths give the same model: UsedChans stays 7 and channel index 1 stays on range 0.
        EXPECT_EQ(MarlotModel->UsedChans, 7);
        EXPECT_EQ(MarlotModel->Channels[1].Range, 0);
        // The grid is refilled from the model here, so its cells reflect this contact's read,
        // whichever path it took.
        FormChannels->FillGrid();
        EXPECT_EQ(grid()->Cells(2, 2), "No");
        // Row 3 (channel index 2) is still logged, so only the channel that was switched off
        // changed.
        EXPECT_EQ(grid()->Cells(2, 3), "Yes");
    }
}

TEST_F(ChannelSetupTest, PasteSendsTheCopiedRangeOnlyWhereItFits)
{
    grid()->SelectRows(2, 2); // range 3 of 3..5
    FormChannels->UpdateCommands();
    // Copy stores channel index 1's range 3. Paste is judged against the limits of the row
    // selected when UpdateCommands runs, so each selection below is followed by it.
    FormChannels->Copy1Click();
    grid()->SelectRows(3, 3); // takes 4..6
    FormChannels->UpdateCommands();
    EXPECT_FALSE(FormChannels->Paste1->isEnabled());
    grid()->SelectRows(1, 1); // takes 2..4
    FormChannels->UpdateCommands();
    ASSERT_TRUE(FormChannels->Paste1->isEnabled());
    FormChannels->Paste1Click();
    ASSERT_TRUE(spinUntil([] { return FormChannels->ChannelsCurrent; }));
    // Channel index 0 now holds range 3. Both rows are on range 3, so their range-span cells in
    // column 4 read the same.
    EXPECT_EQ(simRange(0), 3);
    EXPECT_EQ(grid()->Cells(4, 1), grid()->Cells(4, 2));
}

TEST_F(ChannelSetupTest, EditChannelSendsTheChosenRangeAndTheReadBackRefillsTheRow)
{
    grid()->SelectRows(2, 2);
    FormChannels->EditChannel1Click();
    TFormChannelEdit& dialog = *FormChannelEdit;
    ASSERT_TRUE(dialog.isVisible());
    ASSERT_EQ(dialog.ComboHWRange->count(), 3) << "channel 2 takes ranges 3 to 5";
    // The combo lists only the channel's allowed ranges 3, 4 and 5, so item 2 is range 5, which
    // simRange(1) checks below.
    platform::ui::chooseItem(dialog.ComboHWRange, 2);
    dialog.ButtonOK->click();
    // OK hides the dialog before the logger answers.
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_FALSE(FormChannels->Log1->isEnabled()) << "the commands wait for the logger to confirm";
    EXPECT_FALSE(FormChannels->EditChannel1->isEnabled());
    ASSERT_TRUE(spinUntil([] { return FormChannels->ChannelsCurrent; }));
    EXPECT_EQ(simRange(1), 5);
    // Column 4 shows the span text of the range now in use, as the model formats it from its range
    // table.
    EXPECT_EQ(grid()->Cells(4, 2), MarlotModel->RangeSpanText(MarlotModel->Ranges[5]));
    // Edit Channel comes back once the read back has set ChannelsCurrent.
    EXPECT_TRUE(FormChannels->EditChannel1->isEnabled());
}

TEST_F(ChannelSetupTest, AnEURangeIsSentBeforeTheChannelIsSwitchedToIt)
{
    grid()->SelectRows(1, 1); // channel 1 allows an EU range
    FormChannels->EditChannel1Click();
    TFormChannelEdit& dialog = *FormChannelEdit;
    ASSERT_TRUE(dialog.CheckEURange->isEnabled());
    dialog.CheckEURange->click();
    // With two decimals, a maximum of 5000 counts reads 50.00, which EditSample shows with the
    // units: 0.00 to 50.00 mA.
    dialog.EditMin->setText("0");
    dialog.EditDP->setText("2");
    dialog.EditMax->setText("5000");
    dialog.EditUnits->setText("mA");
    EXPECT_EQ(dialog.EditSample->text(), "0.00 to 50.00 mA");
    // History is cleared just before OK, so only the commands OK sends are counted.
    runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });
    dialog.ButtonOK->click();
    ASSERT_TRUE(spinUntil([] { return FormChannels->ChannelsCurrent; }));

    QByteArray sent;
    runner.withSim([&](LoggerSim& sim) {
        // Each 'q' or 's' event is recorded as its letter followed by its second data byte, or by
        // 0 when the data has fewer than two bytes. This keeps both the order of the two commands
        // and their targets in one string.
        for (const LoggerSim::Event& event : sim.history())
            if (event.letter == 'q' || event.letter == 's')
                sent += event.letter + QByteArray::number(event.data.size() > 1 ? uint8_t(event.data[1]) : 0);
    });
    EXPECT_EQ(sent, "q2s1") << "the EU range on hardware range 2, then the channel on range 1";
    EXPECT_EQ(simRange(0), 1);
    // Row 1 (channel index 0) now shows the EU range: its label in column 3, the span with the
    // chosen decimals in column 4 and the units in column 6.
    EXPECT_TRUE(grid()->Cells(3, 1).startsWith("EU - "));
    EXPECT_EQ(grid()->Cells(4, 1), "0.00 to 50.00");
    EXPECT_EQ(grid()->Cells(6, 1), "mA");
}

TEST_F(ChannelSetupTest, TheHelpersRangeIsSentWithTheDialogsOK)
{
    grid()->SelectRows(1, 1);
    FormChannels->EditChannel1Click();
    TFormChannelEdit& dialog = *FormChannelEdit;
    dialog.CheckEURange->click();
    // The hardware range reads -20.0 to 80.0: showing 0 to 100 over it needs two decimals and 10000 counts.
    platform::ui::setModalAnswererForTesting([](QDialog& shown) {
        // The answerer plays the user's part. It receives the shown dialog and types 100 as the
        // second output. It then runs the exit handler as leaving the field would, presses OK and
        // returns the dialog's result as the modal answer.
        auto& helper = static_cast<TFormEUHelper&>(shown);
        helper.EditOutput2->setText("100");
        helper.EditOutputExit(helper.EditOutput2);
        helper.ButtonOKClick();
        return helper.result();
    });
    dialog.ButtonEUHelper->click();
    // The answerer is removed right away, so it answers no later modal dialog.
    platform::ui::setModalAnswererForTesting({});
    EXPECT_EQ(dialog.EditSample->text(), "0.00 to 100.00 bar");
    runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });
    dialog.ButtonOK->click();
    ASSERT_TRUE(spinUntil([] { return FormChannels->ChannelsCurrent; }));

    QByteArray euRecord;
    runner.withSim([&](LoggerSim& sim) {
        // Each later 'q' event overwrites the one before, so only the last one's data past its
        // first two bytes is kept.
        for (const LoggerSim::Event& event : sim.history())
            if (event.letter == 'q')
                euRecord = event.data.mid(2);
    });
    ASSERT_GE(euRecord.size(), 4);
    // Within that record, byte 1 holds the decimals and bytes 2 and 3 the span, high byte first:
    // 10000 is 0x27 then 0x10.
    EXPECT_EQ(uint8_t(euRecord[1]), 2) << "decimals";
    EXPECT_EQ(uint8_t(euRecord[2]) << 8 | uint8_t(euRecord[3]), 10000) << "span";
    EXPECT_EQ(simRange(0), 1);
    EXPECT_EQ(grid()->Cells(4, 1), "0.00 to 100.00");
}

TEST_F(ChannelSetupTest, ANameTypedInPlaceIsStoredOnEnterRestoredByEscAndNeverSent)
{
    // setCurrentCell counts rows from the first channel and takes the row first. Cells counts the
    // heading row as row 0 and takes the column first. So the cell set here at (0, 1) is the one
    // read back as Cells(1, 1).
    grid()->setFocus();
    grid()->setCurrentCell(0, 1); // the first channel's name
    type("Tank");
    QTest::keyClick(nameEditor(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits once control is back in the event loop
    EXPECT_EQ(MarlotModel->Channels[0].Ident, "Tank");
    EXPECT_EQ(grid()->Cells(1, 1), "Tank");
    EXPECT_TRUE(MarlotModel->IdentsEdited);

    grid()->setCurrentCell(1, 1);
    type("Pump");
    // Esc drops the typed text, so both the model and the cell keep the name read from the logger.
    QTest::keyClick(nameEditor(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(MarlotModel->Channels[1].Ident, "Input 2");
    EXPECT_EQ(grid()->Cells(1, 2), "Input 2");

    QByteArray simName;
    // The simulator's first channel keeps its old name, because the name edited in the model is
    // not sent.
    runner.withSim([&](LoggerSim& sim) { simName = sim.logger().setup.channels[0].name; });
    EXPECT_EQ(simName, "Input 1");
}

class LargeChannelSetupTest : public ChannelSetupTest {
protected:
    // The 125 channels are set on the simulator before the contact, so the window fills from a
    // read of that size.
    void arrangeLogger(SimLogger& logger) override { logger.setChannelCount(125); }
};

TEST_F(LargeChannelSetupTest, ALoggerOf125ChannelsGives124Rows)
{
    EXPECT_EQ(MarlotModel->NoChannels, 125);
    EXPECT_EQ(grid()->RowCount(), 125) << "124 rows under the headings";
    // Row 124 is the last one shown; its number column reads 124 and that channel is not logged.
    EXPECT_EQ(grid()->Cells(0, 124), "124");
    EXPECT_EQ(grid()->Cells(2, 124), "No");
}

} // namespace
