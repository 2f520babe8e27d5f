// The logger settings window offscreen without a logger: what its showing enables, and the rules of its
// controls up to OK.

#include "SecurityFixture.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TFormMlSettings.h"
#include "platform/DayTime.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>

namespace {

// Drives the window with model fields set by hand; no logger is connected.
class SettingsWindowTest : public SecurityFixture {
protected:
    void SetUp() override
    {
        SecurityFixture::SetUp();
        // Set after the base SetUp so each showing reads a reset logger with a 10 s interval,
        // 128000 total and 32000 used.
        MarlotModel->LogStatus = '0';
        MarlotModel->MemMode = '0';
        MarlotModel->ExtTrig = '0';
        MarlotModel->LogMode = '0';
        MarlotModel->LogInt = platform::encodeTime(0, 0, 10);
        MarlotModel->TotalMemory = 128000;
        MarlotModel->MemoryInUse = 32000;
    }

    void TearDown() override
    {
        // Hidden so that no showing carries over to the next test.
        FormMlSettings->hide();
        SecurityFixture::TearDown();
    }

    // Hiding first makes the showing logic run again even while the window is already up.
    static void show()
    {
        FormMlSettings->hide();
        FormMlSettings->show();
    }

    // Twelve channels are allocated; the first count get range 2 and the rest 0. useChannels(8),
    // for example, leaves channels 8 to 11 unused.
    static void useChannels(int count)
    {
        MarlotModel->NoChannels = 12;
        MarlotModel->AllocTables();
        for (int channel = 0; channel < 12; ++channel)
            MarlotModel->Channels[channel].Range = channel < count ? 2 : 0;
    }

    static QString logInterval() { return platform::ui::maskedText(FormMlSettings->EditLogInt); }
};

TEST_F(SettingsWindowTest, ShowingEnablesByTheLoggerStateAndTheLock)
{
    const struct {
        char status;
        bool locked;
        bool ok;
        // Unlocked status '0', '1' and '4' enable OK, while '3' disables it even unlocked. The
        // group stays open only for '0' and '4', locked or not.
        bool lockedGroup; // memory size, trigger, sensor time, buttons
    } cases[] = {{'0', false, true, true}, {'0', true, false, true},  {'4', false, true, true},
                 {'1', false, true, false}, {'1', true, false, false}, {'3', false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("status ") + c.status + (c.locked ? " locked" : ""));
        MarlotModel->LogStatus = c.status;
        FormPassword->ProtectionState = c.locked ? TFormPassword::Locked : TFormPassword::Unlocked;
        show();
        EXPECT_EQ(FormMlSettings->ButtonOK->isEnabled(), c.ok);
        for (QWidget* control : std::initializer_list<QWidget*>{FormMlSettings->CSpinEditMemSize, FormMlSettings->CheckExtTrig,
                                                                FormMlSettings->CSpinEditSensorTime, FormMlSettings->CheckBoxButtons,
                                                                FormMlSettings->RadioMemMode})
            EXPECT_EQ(control->isEnabled(), c.lockedGroup);
        EXPECT_TRUE(FormMlSettings->RadioLogMode->isEnabled()) << "without fast logging the log mode stays open";
        EXPECT_TRUE(FormMlSettings->DateTimePickerStartTime->isEnabled());
    }

    MarlotModel->LogStatus = '0';
    // With TotalMemory 0, Maximum is disabled and the size shows 32, from 32000 in use.
    MarlotModel->TotalMemory = 0;
    show();
    EXPECT_EQ(FormMlSettings->MaxMem->text(), "Unknown");
    EXPECT_FALSE(FormMlSettings->ButtonMaximum->isEnabled());
    EXPECT_EQ(FormMlSettings->CSpinEditMemSize->value(), 32);
    EXPECT_EQ(FormMlSettings->PageMarlot->currentIndex(), 0);
    // Without a special mode the fifth tab stays hidden.
    EXPECT_FALSE(FormMlSettings->PageMarlot->isTabVisible(4));
}

// The PC clock stands at the time given; the start follows the delay and the rounding.
TEST_F(SettingsWindowTest, AutoSetTakesTheClockAndRoundsTheStart)
{
    const struct {
        int hour, minute, second;
        int rounding;
        int days;
        const char* start;
        QDate date;
    } cases[] = {
        {10, 29, 40, 0, 0, "10:29:40", QDate(2024, 3, 5)}, {10, 29, 40, 1, 0, "10:30:00", QDate(2024, 3, 5)},
        {10, 29, 40, 2, 0, "10:30:00", QDate(2024, 3, 5)}, {10, 30, 0, 2, 0, "11:00:00", QDate(2024, 3, 5)},
        {10, 29, 40, 3, 0, "11:00:00", QDate(2024, 3, 5)}, {23, 45, 0, 3, 0, "00:00:00", QDate(2024, 3, 6)},
        {10, 29, 40, 0, 2, "10:29:40", QDate(2024, 3, 7)},
    };
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        // c is captured by value because the clock hook outlives this iteration.
        platform::setClockForTesting([c] { return platform::encodeDateTime({2024, 3, 5, c.hour, c.minute, c.second, 0}); });
        FormMlSettings->RadioRounding->setItemIndex(c.rounding);
        FormMlSettings->CSpinEditDays->setValue(c.days);
        FormMlSettings->ButtonAutoSet->click();
        EXPECT_EQ(FormMlSettings->DateTimePickerStartTime->time().toString("HH:mm:ss"), c.start);
        EXPECT_EQ(FormMlSettings->DateTimePickerStartDate->date(), c.date);
        EXPECT_EQ(FormMlSettings->DateTimePickerRealTime->time(), QTime(c.hour, c.minute, c.second));
        EXPECT_TRUE(FormMlSettings->AutoSetPending) << "the window's own writing of the pickers keeps it";
        EXPECT_TRUE(FormMlSettings->ClockChanged);
    }
    // An edit through the picker clears AutoSetPending. ResetDelay clears it again after a fresh
    // AutoSet and sets the days back to 0.
    FormMlSettings->DateTimePickerStartTime->setTime(QTime(9, 0)); // as the user's edit signals it
    EXPECT_FALSE(FormMlSettings->AutoSetPending);
    FormMlSettings->ButtonAutoSet->click();
    FormMlSettings->ButtonResetDelay->click();
    EXPECT_FALSE(FormMlSettings->AutoSetPending);
    EXPECT_EQ(FormMlSettings->CSpinEditDays->value(), 0);

    // A delay not kept by OK is forgotten at the next showing; a real-clock edit asks for the clock to be set.
    FormMlSettings->CSpinEditHours->setValue(5);
    // Showing again drops the unsaved 5 hours and clears ClockChanged.
    show();
    EXPECT_EQ(FormMlSettings->CSpinEditHours->value(), 0);
    EXPECT_FALSE(FormMlSettings->ClockChanged);
    FormMlSettings->DateTimePickerRealDate->setDate(QDate(2024, 1, 1));
    EXPECT_TRUE(FormMlSettings->ClockChanged);
}

TEST_F(SettingsWindowTest, SetToMinimumFollowsTheChannelsInUse)
{
    const struct {
        int channels;
        bool fast;
        int logMode;
        const char* log;
        const char* sample;
    } cases[] = {{8, false, 0, "00:00:01", "00:00:00"}, {8, true, 0, "00:00:00.1", "00:00:00"},
                 {9, false, 0, "00:00:01", "00:00:00"}, {9, true, 0, "00:00:00.2", "00:00:00"},
                 {11, false, 0, "00:00:02", "00:00:00"}, {11, true, 0, "00:00:00.2", "00:00:00"},
                 {11, false, 1, "00:00:04", "00:00:02"}, {0, false, 0, "00:00:01", "00:00:00"}};
    // With one fast digit, the fast intervals show one decimal.
    MarlotModel->FastDigits = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        useChannels(c.channels);
        MarlotModel->FastLogging = c.fast;
        MarlotModel->LogMode = char('0' + c.logMode);
        show();
        FormMlSettings->ButtonMinimum->click();
        EXPECT_EQ(logInterval(), c.log);
        EXPECT_EQ(platform::ui::maskedText(FormMlSettings->EditScanInt), c.sample);
    }
}

TEST_F(SettingsWindowTest, TheCalculatorSizesTheMemoryForTheDuration)
{
    useChannels(2);
    // The counting call lets the calculator see the two ranged channels. The 17.28 is rounded up.
    MarlotModel->CountUsedChannels();
    show();
    FormMlSettings->CSpinEditDuration->setValue(1);
    FormMlSettings->ComboBoxDuration->setCurrentIndex(3); // days
    FormMlSettings->ButtonCalculate->click();
    EXPECT_EQ(FormMlSettings->CSpinEditMemSize->value(), 18) << "86400 x 2 / 10000 = 17.28";
    EXPECT_TRUE(messages.isEmpty());

    // 999 years stops at the spin edit's 9999 and brings one warning.
    FormMlSettings->CSpinEditDuration->setValue(999);
    FormMlSettings->ComboBoxDuration->setCurrentIndex(6); // years
    FormMlSettings->ButtonCalculate->click();
    EXPECT_EQ(FormMlSettings->CSpinEditMemSize->value(), 9999);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("exceeds the total memory")) << messages[0].toStdString();

    messages.clear();
    FormMlSettings->CSpinEditMemSize->setValue(40);
    // A zero interval leaves the size at 40 without a message, since only the invalid time's
    // message follows.
    FormMlSettings->EditLogInt->setText("00:00:00");
    FormMlSettings->ButtonCalculate->click();
    EXPECT_EQ(FormMlSettings->CSpinEditMemSize->value(), 40) << "a zero interval is refused";
    FormMlSettings->EditLogInt->setText("25:00:00");
    FormMlSettings->ButtonCalculate->click();
    EXPECT_EQ(messages, QStringList{"'25:00:00' is not a valid time"});
    EXPECT_EQ(FormMlSettings->CSpinEditMemSize->value(), 40);
}

TEST_F(SettingsWindowTest, ModeAndTriggerRules)
{
    show();
    // Log mode 1 opens the sample interval at half the 10 s log interval.
    EXPECT_FALSE(FormMlSettings->EditScanInt->isEnabled()) << "interval mode without hardware alarms";
    FormMlSettings->RadioLogMode->setItemIndex(1);
    EXPECT_TRUE(FormMlSettings->EditScanInt->isEnabled());
    EXPECT_EQ(platform::ui::maskedText(FormMlSettings->EditScanInt), "00:00:05") << "half the log interval";

    // Fast logging works in Interval mode; leaving it keeps the whole seconds.
    MarlotModel->FastDigits = 1;
    show();
    // Checking fast logging forces log mode 0 and locks it. Unchecking it drops the fraction, so
    // 05.5 becomes 05.
    FormMlSettings->CheckBoxFastInterval->setChecked(true);
    EXPECT_EQ(FormMlSettings->RadioLogMode->itemIndex(), 0);
    EXPECT_FALSE(FormMlSettings->RadioLogMode->isEnabled());
    FormMlSettings->EditLogInt->setText("00:00:05.5");
    FormMlSettings->CheckBoxFastInterval->setChecked(false);
    EXPECT_EQ(logInterval(), "00:00:05");
    EXPECT_TRUE(FormMlSettings->RadioLogMode->isEnabled());

    // Trigger Runs and Continuous memory exclude each other; each choice corrects the other.
    FormMlSettings->CheckExtTrig->setChecked(true);
    FormMlSettings->RadioTrigRuns->setChecked(true);
    // Continuous memory after Trigger Runs switches the trigger to Records. Trigger Runs again
    // puts the memory mode back to 0. Each correction adds one message.
    FormMlSettings->RadioMemMode->setItemIndex(1);
    EXPECT_TRUE(FormMlSettings->RadioTrigRecords->isChecked());
    FormMlSettings->RadioTrigRuns->setChecked(true);
    EXPECT_EQ(FormMlSettings->RadioMemMode->itemIndex(), 0);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith("The Continuous Memory mode cannot be used"));
    EXPECT_TRUE(messages[1].startsWith("Trigger Runs cannot be used"));
    EXPECT_FALSE(FormMlSettings->RadioAlarmRuns->isEnabled()) << "no hardware alarms";
}

TEST_F(SettingsWindowTest, SpecialLoggersShowTheirTab)
{
    // Mode 2 shows the "Brenlow" tab with the coefficients as typed text. Mode 1 renames the tab,
    // hides that panel and shows the stop hour 19 as 19:00:00.
    MarlotModel->SpecialMode = 2;
    MarlotModel->CoeffA = -50;
    MarlotModel->CoeffB = 0.0045;
    MarlotModel->CoeffC = 450;
    MarlotModel->CoeffD = 300;
    show();
    EXPECT_TRUE(FormMlSettings->PageMarlot->isTabVisible(4));
    EXPECT_EQ(FormMlSettings->PageMarlot->tabText(4), "Brenlow");
    EXPECT_EQ(FormMlSettings->EditCoeffA->text(), "-50");
    EXPECT_EQ(FormMlSettings->EditCoeffB->text(), "0.0045");
    EXPECT_EQ(FormMlSettings->EditCoeffC->text(), "450");

    MarlotModel->SpecialMode = 1;
    MarlotModel->ScanStartHour = 7;
    MarlotModel->ScanStopHour = 19;
    show();
    EXPECT_EQ(FormMlSettings->PageMarlot->tabText(4), "Ostra Dellacort");
    EXPECT_TRUE(FormMlSettings->PanelBrenlow->isHidden());
    EXPECT_EQ(platform::ui::maskedText(FormMlSettings->MaskEditStop), "19:00:00");
}

// Escape in a spin edit is Cancel, Enter is OK only while OK may be pressed, and only digits and backspace are typed.
TEST_F(SettingsWindowTest, TheSpinEditsKeys)
{
    show();
    QSpinBox* spin = FormMlSettings->CSpinEditSensorTime;
    // Selecting all lets the '7' replace the value. The letter and the minus are not typed.
    spin->selectAll();
    for (auto [key, typed] : {std::pair{Qt::Key_A, "a"}, {Qt::Key_Minus, "-"}, {Qt::Key_7, "7"}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(spin, &press);
    }
    EXPECT_EQ(spin->text(), "7");
    // With OK disabled, Enter leaves the window up. Escape then closes it as Rejected.
    FormMlSettings->ButtonOK->setEnabled(false); // as the settings lock leaves it
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(spin, &enter);
    EXPECT_TRUE(FormMlSettings->isVisible()) << "Enter is no way round a locked OK";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(spin, &escape);
    EXPECT_FALSE(FormMlSettings->isVisible());
    EXPECT_EQ(FormMlSettings->result(), QDialog::Rejected);
}

} // namespace
