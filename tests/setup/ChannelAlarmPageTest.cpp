// The Alarm page of the edit-channel dialog over a logger model filled by hand: what each alarm type offers,
// the defaults of enabled levels and delays, the order rules between the levels, the entry check, and the alarm
// type chosen for a logger without hardware alarms.

#include "MainWindowFixture.h"
#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "platform/ui/ChangeHandlers.h"
#include "platform/ui/GrayedCheckBox.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

#include <cstring>

namespace {

constexpr double Second = 1.0 / 86400;

// Three logged channels on a range reading 0.0 to 100.0 in 4000 raw steps (4 per shown digit) and the time
// channel; the logger logs every 10 s.
class ChannelAlarmPageTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        TMarlot& model = *MarlotModel;
        model.NoChannels = 4;
        model.AllocTables();
        RangeInfoStruct& range = model.Ranges[2];
        range = {1, 1, 1000, 0, 4000, {}, 1};
        std::strcpy(range.Units, "'C");
        model.Ranges[70] = {70, 0, 60000, 0, 60000, {}, 1};
        for (int index = 0; index < 4; ++index) {
            channelmodel& channel = model.Channels[index];
            channel.Log = 1;
            channel.Range = index == 3 ? 70 : 2;
            channel.MinHdwRange = channel.MaxHdwRange = channel.Range;
        }
        model.AlarmsAvailable = 1;
        model.LogInt = 10 * Second;
        model.LogStatus = '0';
        useAlarmType(1);
        FormChannels->ChannelsCurrent = true;
        FormChannels->FillGrid();
    }

    static void useAlarmType(int type)
    {
        MarlotModel->AlarmType = uint8_t(type);
        for (int index = 0; index < MarlotModel->NoChannels; ++index) {
            channelmodel& channel = MarlotModel->Channels[index];
            channel.HighSet = channel.LowSet = 0;
            channel.HighStart = channel.HighStop = channel.LowStart = channel.LowStop = MarlotModel->AlarmUnsetValue();
        }
    }

    static void open(int top, int bottom)
    {
        FormChannels->GridChannels->SelectRows(top, bottom);
        FormChannels->TakeSelection();
        FormChannelEdit->OpenForSelection();
    }

    static const channelmodel& copy(int index) { return FormChannelEdit->WorkingCopy[size_t(index)]; }

    // Types a level as a user does and leaves the alarm panel.
    static void enterLevel(QLineEdit* box, const QString& text)
    {
        box->setText(text);
        if (FormChannelEdit->EditAlarmEntryExit(box))
            FormChannelEdit->PanelAlarmExit();
    }

    static std::array<int32_t, 4> levels(const channelmodel& c) { return {c.HighStart, c.HighStop, c.LowStart, c.LowStop}; }

    static QString shown(const QTimeEdit* picker) { return picker->time().toString(QStringLiteral("HH:mm:ss")); }

    // The dialog for channel 1 with its high levels in use, on the Alarm page.
    static void openHighLevels()
    {
        open(1, 1);
        FormChannelEdit->CheckHigh->setChecked(true);
        FormChannelEdit->PageChannelEdit->setCurrentWidget(FormChannelEdit->TabSheetAlarm);
    }

    // Types a High Start level outside the range and clicks button with the mouse; messages then holds what
    // the click brought.
    void clickWhileHighStartIsRefused(QPushButton* button)
    {
        openHighLevels();
        ASSERT_NO_FATAL_FAILURE(typeInto(*FormChannelEdit, FormChannelEdit->EditHiStart, QStringLiteral("150")));
        messages.clear();
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(ChannelAlarmPageTest, EachAlarmTypeOffersItsControls)
{
    struct Case {
        int type;
        bool levels, stops, delay, logPeriod;
    } cases[] = {
        {1, true, true, false, false}, {2, true, false, false, false}, {3, true, false, true, false},
        {6, false, false, false, true}, {0, false, false, false, false}, {5, false, false, false, false},
    };
    TFormChannelEdit& dialog = *FormChannelEdit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        useAlarmType(c.type);
        open(1, 1);
        dialog.CheckHigh->setChecked(c.levels);
        dialog.CheckLow->setChecked(c.levels);
        EXPECT_EQ(dialog.CheckHigh->isEnabled(), c.levels);
        EXPECT_EQ(dialog.EditHiStart->isEnabled(), c.levels);
        EXPECT_EQ(dialog.EditLoStart->isEnabled(), c.levels);
        EXPECT_EQ(dialog.EditHiStop->isEnabled(), c.stops);
        EXPECT_EQ(dialog.EditLoStop->isEnabled(), c.stops);
        EXPECT_EQ(dialog.LabelStop->isEnabled(), c.stops);
        EXPECT_EQ(dialog.CheckDelay->isEnabled(), c.delay);
        EXPECT_EQ(dialog.DateTimePickerLogPeriod->isEnabled(), c.logPeriod);
        dialog.ButtonCancelClick();
    }
}

TEST_F(ChannelAlarmPageTest, EnabledLevelsStartAtTheEndsOfTheScaleWithStopsOneStepInside)
{
    open(1, 2);
    TFormChannelEdit& dialog = *FormChannelEdit;
    dialog.CheckHigh->setChecked(true);
    EXPECT_EQ(dialog.EditHiStart->text(), "100.0");
    EXPECT_EQ(dialog.EditHiStop->text(), "99.9");
    dialog.CheckLow->setChecked(true);
    EXPECT_EQ(dialog.EditLoStart->text(), "0.0");
    EXPECT_EQ(dialog.EditLoStop->text(), "0.1");
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(copy(index).HighStart, 4000);
        EXPECT_EQ(copy(index).HighStop, 3996);
        EXPECT_EQ(copy(index).LowStart, 0);
        EXPECT_EQ(copy(index).LowStop, 4);
        EXPECT_TRUE(copy(index).HighSet && copy(index).LowSet && copy(index).AlarmChanged);
    }
    EXPECT_FALSE(copy(2).AlarmChanged) << "outside the selection";
}

TEST_F(ChannelAlarmPageTest, OrderRulesNameTheLevelJustEnteredAndHoldTheOtherChannelsBack)
{
    struct Case {
        int type;
        QLineEdit* TFormChannelEdit::*box;
        const char* typed;
        int message;
        int icon;
    } cases[] = {
        {1, &TFormChannelEdit::EditHiStop, "100.0", 63, MsgBoxStyle::MB_ICONINFORMATION},
        {1, &TFormChannelEdit::EditHiStart, "99.9", 60, MsgBoxStyle::MB_ICONWARNING},
        {1, &TFormChannelEdit::EditHiStart, "0.1", 60, MsgBoxStyle::MB_ICONWARNING},
        {1, &TFormChannelEdit::EditHiStop, "0.0", 62, MsgBoxStyle::MB_ICONWARNING},
        {1, &TFormChannelEdit::EditLoStart, "0.1", 66, MsgBoxStyle::MB_ICONINFORMATION},
        {1, &TFormChannelEdit::EditLoStop, "0.0", 67, MsgBoxStyle::MB_ICONWARNING},
        {1, &TFormChannelEdit::EditLoStop, "100.0", 68, MsgBoxStyle::MB_ICONWARNING},
        {2, &TFormChannelEdit::EditHiStart, "0.0", 59, MsgBoxStyle::MB_ICONWARNING},
        {2, &TFormChannelEdit::EditLoStart, "100.0", 64, MsgBoxStyle::MB_ICONINFORMATION},
    };
    TFormChannelEdit& dialog = *FormChannelEdit;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("type %1, %2").arg(c.type).arg(c.typed).toStdString());
        useAlarmType(c.type);
        open(1, 2);
        dialog.CheckHigh->setChecked(true);
        dialog.CheckLow->setChecked(true);
        messages.clear();
        messageFlags.clear();
        const std::array<int32_t, 4> second = levels(copy(1));
        QLineEdit* box = dialog.*c.box;
        enterLevel(box, c.typed);
        EXPECT_EQ(messages, QStringList{langText(c.message)});
        EXPECT_EQ(messageFlags, QList<int>{c.icon});
        EXPECT_TRUE(dialog.AlarmOrderPending);
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.focusWidget(), box);
        EXPECT_EQ(levels(copy(1)), second) << "channel 2 keeps its levels";
        dialog.ButtonCancelClick();
    }
}

TEST_F(ChannelAlarmPageTest, LevelsInOrderGoToEveryChannelOfTheSelection)
{
    open(1, 3);
    TFormChannelEdit& dialog = *FormChannelEdit;
    dialog.CheckHigh->setChecked(true);
    enterLevel(dialog.EditHiStop, "90.02");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(dialog.AlarmOrderPending);
    EXPECT_EQ(dialog.EditHiStop->text(), "90.0");
    for (int index : {0, 1, 2})
        EXPECT_EQ(copy(index).HighStop, 3601) << index;
}

TEST_F(ChannelAlarmPageTest, EntriesOutsideTheRangeOrNotNumbersAreRefused)
{
    open(1, 1);
    TFormChannelEdit& dialog = *FormChannelEdit;
    dialog.CheckHigh->setChecked(true);
    dialog.EditHiStart->setText("150");
    EXPECT_FALSE(dialog.EditAlarmEntryExit(dialog.EditHiStart));
    dialog.EditHiStart->setText("abc");
    EXPECT_FALSE(dialog.EditAlarmEntryExit(dialog.EditHiStart));
    EXPECT_EQ(messages, QStringList({langText(57), "'abc' is not a valid floating point value", langText(57)}));
    EXPECT_EQ(copy(0).HighStart, 4000) << "nothing stored";
}

TEST_F(ChannelAlarmPageTest, DelayStartsAtTheIntervalStopsAt18HoursAndGoesWithTheLastLevel)
{
    useAlarmType(3);
    open(1, 2);
    TFormChannelEdit& dialog = *FormChannelEdit;
    EXPECT_FALSE(dialog.CheckDelay->isEnabled()) << "no level is set";
    dialog.CheckHigh->setChecked(true);
    ASSERT_TRUE(dialog.CheckDelay->isEnabled());
    dialog.CheckDelay->setChecked(true);
    EXPECT_EQ(shown(dialog.DateTimePickerDelay), "00:00:10");
    EXPECT_NEAR(copy(1).AlarmDelay, 10 * Second, 1e-9);

    dialog.DateTimePickerDelay->setTime(QTime(19, 0, 0));
    dialog.DateTimePickerDelayExit();
    EXPECT_EQ(shown(dialog.DateTimePickerDelay), "18:00:00");
    EXPECT_EQ(copy(0).AlarmDelay, 0.75);
    EXPECT_EQ(copy(1).AlarmDelay, 0.75);

    dialog.CheckHigh->setChecked(false);
    EXPECT_FALSE(dialog.CheckDelay->isEnabled());
    EXPECT_EQ(dialog.CheckDelay->checkState(), Qt::Unchecked);
    EXPECT_EQ(copy(0).AlarmDelay, 0);
    EXPECT_EQ(copy(1).AlarmDelay, 0);
}

TEST_F(ChannelAlarmPageTest, DifferingSetFlagsShowGrayedAndLeaveTheLevelsAsShown)
{
    MarlotModel->Channels[0].HighSet = 1;
    MarlotModel->Channels[0].HighStart = 3000;
    MarlotModel->Channels[0].HighStop = 2800;
    open(1, 2);
    TFormChannelEdit& dialog = *FormChannelEdit;
    EXPECT_TRUE(dialog.CheckHigh->isGrayed());
    EXPECT_EQ(dialog.EditHiStart->text(), "75.0");
    EXPECT_FALSE(copy(1).HighSet) << "a grayed box changes nothing";
    dialog.CheckHigh->setChecked(true);
    EXPECT_FALSE(dialog.CheckHigh->allowGrayed());
    EXPECT_EQ(copy(1).HighStart, 3000);
    EXPECT_TRUE(copy(1).HighSet);
}

// Without hardware alarms the user's choice of type sets the logger model's at once; going to start and stop
// levels gives every set pair a stop level one step inside, and going back leaves them.
TEST_F(ChannelAlarmPageTest, ChoosingStartAndStopLevelsWithoutHardwareAlarmsAddsStopLevels)
{
    MarlotModel->AlarmsAvailable = 0;
    useAlarmType(2);
    channelmodel& first = MarlotModel->Channels[0];
    first.HighSet = first.LowSet = 1;
    first.HighStart = 3000;
    first.LowStart = 1000;
    open(1, 1);
    TFormChannelEdit& dialog = *FormChannelEdit;
    ASSERT_TRUE(dialog.ComboBoxAlarmType->isEnabled());
    platform::ui::chooseItem(dialog.ComboBoxAlarmType, 1);
    EXPECT_EQ(MarlotModel->AlarmType, 1);
    EXPECT_EQ(copy(0).HighStop, 2996);
    EXPECT_EQ(copy(0).LowStop, 1004);
    EXPECT_EQ(copy(1).HighStop, 65535) << "an unset pair takes the new type's unset code";
    EXPECT_EQ(dialog.EditHiStop->text(), "74.9");
    platform::ui::chooseItem(dialog.ComboBoxAlarmType, 2);
    EXPECT_EQ(copy(0).HighStop, 2996);

    platform::ui::chooseItem(dialog.ComboBoxAlarmType, 1);
    dialog.ButtonOKClick();
    EXPECT_EQ(first.HighStop, 2996) << "the model takes the levels";
    EXPECT_EQ(first.LowStop, 1004);
}

// OK clicked with the mouse takes the focus from the level box, so the box's exit checks the entry: a refused
// entry or order is told once, and the dialog stays open with the focus back in the box.
TEST_F(ChannelAlarmPageTest, OkClickedAfterARefusedLevelTellsItOnce)
{
    TFormChannelEdit& dialog = *FormChannelEdit;
    openHighLevels();
    struct Refusal {
        QLineEdit* TFormChannelEdit::*box;
        const char* typed;
        int message;
        const char* corrected;
    } refusals[] = {
        {&TFormChannelEdit::EditHiStart, "150", 57, "100.0"}, // outside the range
        {&TFormChannelEdit::EditHiStop, "100.0", 63, "90.0"}, // not below the start
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.typed);
        QLineEdit* box = dialog.*refusal.box;
        ASSERT_NO_FATAL_FAILURE(typeInto(dialog, box, refusal.typed));
        messages.clear();
        QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
        EXPECT_EQ(messages, QStringList{langText(refusal.message)});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), box);
        box->setText(refusal.corrected);
    }
    messages.clear();
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(copy(0).HighStop, 3600) << "the level OK sends";
}

// Cancel is never held back by a level the box refuses: it closes the dialog, after the one message at most,
// and nothing refused is stored.
TEST_F(ChannelAlarmPageTest, CancelClosesTheDialogWhileALevelIsRefused)
{
    TFormChannelEdit& dialog = *FormChannelEdit;
    ASSERT_NO_FATAL_FAILURE(clickWhileHighStartIsRefused(dialog.ButtonCancel));
    ASSERT_TRUE(testing_env::spinUntil([&dialog] { return !dialog.isVisible(); }));
    EXPECT_LE(messages.size(), 1);
    EXPECT_EQ(MarlotModel->Channels[0].HighStart, MarlotModel->AlarmUnsetValue());
}

// Help clicked while a level is refused opens the help after the refusal, with the entry left in its box; the
// window's close box then closes the dialog without a further message.
TEST_F(ChannelAlarmPageTest, HelpAndTheCloseBoxActWhileALevelIsRefused)
{
    TFormChannelEdit& dialog = *FormChannelEdit;
    ASSERT_NO_FATAL_FAILURE(clickWhileHighStartIsRefused(dialog.ButtonHelp));
    ASSERT_TRUE(testing_env::spinUntil([this] { return messages.size() == 2; }));
    EXPECT_EQ(messages.first(), langText(57));
    EXPECT_TRUE(messages.last().contains(applicationHelpFile())) << "the help was asked for";
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.EditHiStart->text(), "150");

    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(messages.size(), 2);
}

} // namespace
