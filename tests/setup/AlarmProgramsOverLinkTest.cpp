// The alarm programs of a logger with AlarmType 5, read from the simulated logger, edited and sent back: what
// goes out on the line, and what the list shows once the logger's answer has been read back.

#include "SimContactFixture.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TFormAlarmEdit.h"
#include "kestrum/setup/forms/TFormAlarms.h"
#include "platform/ui/SpinEdit.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace {

using testing_env::spinUntil;

// Each value is packed as two bytes, high byte first, so 3000 (0x0BB8) becomes 0B B8; programSent
// builds its ten fields with this.
QByteArray words(std::initializer_list<uint16_t> values)
{
    QByteArray bytes;
    for (const uint16_t value : values)
        bytes.append(char(value >> 8)).append(char(value & 0xFF));
    return bytes;
}

class AlarmProgramsOverLinkTest : public SimulatedLoggerFixture {
protected:
    // Twenty programs; channel 0 reads 0.0 to 100.0; the logger logs every 10 s.
    void configureLogger(SimLogger& logger) override
    {
        logger.setup.useAlarmLayout(21);
        logger.setup.ranges[2] = SimSetup::rangeRecord(34, 1, 1000, 0, 4000, "'C");
        logger.logInterval = "00:00:10";
    }

    void SetUp() override
    {
        SimulatedLoggerFixture::SetUp();
        // A failed ASSERT here ends SetUp, and gtest then does not run the test body, so no test
        // runs against a logger without type 5 alarms or with the menu item hidden.
        ASSERT_EQ(MarlotModel->AlarmType, 5);
        ASSERT_TRUE(FormMain->AlarmPrograms1->isVisible());
        FormMain->AlarmPrograms1Click();
        ASSERT_TRUE(FormAlarms->isVisible());
    }

    // The editor on a program, active, with the focus in one of its controls.
    static void editProgram(int number, QWidget* focus)
    {
        FormAlarms->SelectRow(number);
        FormAlarms->SpeedEditClick();
        FormAlarmEdit->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(FormAlarmEdit));
        focus->setFocus();
        // A widget with a focus proxy passes setFocus on to the proxy, so the check compares
        // against the proxy where there is one.
        ASSERT_EQ(QApplication::focusWidget(), focus->focusProxy() ? focus->focusProxy() : focus);
    }

    // The 'w' of a program as the simulated logger first holds it, with the words given changed.
    static QByteArray programSent(uint8_t number, std::map<int, uint16_t> changed)
    {
        // Programs count from 1 on screen but from 0 here: program 2 is list row 3, and its first
        // field is 60 × 3 = 180 and its last is 15 × 3 = 45.
        const uint16_t n = number + 1;
        uint16_t fields[] = {uint16_t(60 * n), 3000, 1000, 1, 600, 3600, 3500, 500, 2, uint16_t(15 * n)};
        for (const auto& [field, value] : changed)
            fields[field] = value;
        // The data is one byte for the program number followed by the ten words, 21 bytes in all.
        QByteArray data(1, char(number));
        for (const uint16_t field : fields)
            data += words({field});
        return data;
    }
};

TEST_F(AlarmProgramsOverLinkTest, Period2OfOneProgramGoesOutAloneAndShowsAfterTheReadBack)
{
    // Row 3's period 2 of 45 shows as 0:45:00, so the tenth field counts minutes; the 90 sent
    // later shows as 1:30:00.
    EXPECT_EQ(FormAlarms->Cells(TFormAlarms::AlarmPeriod2Column, 3), " 0:45:00");
    EXPECT_EQ(FormAlarms->Cells(TFormAlarms::HighAlarm1Column, 3), "75.0");
    FormAlarms->SelectRow(3);
    FormAlarms->SpeedEditClick();
    FormAlarmEdit->CSpinEditPeriod2->setValue(90);
    FormAlarmEdit->ButtonOK->click();
    EXPECT_FALSE(FormAlarmEdit->isVisible());
    EXPECT_FALSE(FormAlarms->SpeedEdit->isEnabled()) << "no editing until the logger's answer is read back";

    // The list becomes current again and the exchange ends only once the logger's answer has been
    // read back.
    ASSERT_TRUE(spinUntil([] { return FormAlarms->ListCurrent && exchangeDone(); }));
    EXPECT_EQ(received('w'), QList<QByteArray>{programSent(2, {{9, 90}})}) << "unchanged fields go back as read";
    // The 'W' for the same program carries only its number.
    EXPECT_EQ(received('W'), QList<QByteArray>{QByteArray(1, 2)});
    EXPECT_EQ(FormAlarms->Cells(TFormAlarms::AlarmPeriod2Column, 3), " 1:30:00");
    EXPECT_TRUE(FormAlarms->SpeedEdit->isEnabled());
}

TEST_F(AlarmProgramsOverLinkTest, EnterWithALevelOutsideTheRangeKeepsTheEditorOpenAndSendsNothing)
{
    editProgram(1, FormAlarmEdit->EditHi1);
    FormAlarmEdit->EditHi1->setText("150");
    QTest::keyClick(FormAlarmEdit->EditHi1, Qt::Key_Return);
    // 150 lies above channel 0's top of 100.0, so the one message shown is language text 57.
    EXPECT_EQ(messages, QStringList{langText(57)});
    EXPECT_TRUE(FormAlarmEdit->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), FormAlarmEdit->EditHi1);
    EXPECT_TRUE(FormAlarms->SpeedEdit->isEnabled());
    EXPECT_EQ(receivedLetters(), "");
}

TEST_F(AlarmProgramsOverLinkTest, DelaysLeftByTheFocusOrByEnterGoOutAsWholeIntervals)
{
    editProgram(1, FormAlarmEdit->DateTimePickerDelay1);
    FormAlarmEdit->DateTimePickerDelay1->setTime(QTime(0, 1, 7));
    FormAlarmEdit->DateTimePickerDelay2->setFocus();
    // At a 10 s interval, 1:07 (67 s) drops to 60 s as soon as the focus leaves the picker.
    EXPECT_EQ(FormAlarmEdit->DateTimePickerDelay1->time(), QTime(0, 1, 0));

    FormAlarmEdit->DateTimePickerDelay2->setTime(QTime(20, 0, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(FormAlarmEdit->isVisible());
    ASSERT_TRUE(spinUntil([] { return FormAlarms->ListCurrent && exchangeDone(); }));
    // Delays go out as counts of log intervals: 60 s / 10 s = 6 in field 3, and 20:00:00 capped to
    // 18:00:00 gives 64800 s / 10 s = 6480 in field 8.
    EXPECT_EQ(received('w'), QList<QByteArray>{programSent(0, {{3, 6}, {8, 6480}})}) << "1:00 and 18:00:00 at 10 s";
    EXPECT_EQ(FormAlarms->Cells(TFormAlarms::AlarmDelay2Column, 1), "18:00:00");
}

} // namespace
