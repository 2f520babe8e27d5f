// The status window, the controls of other windows that its update sets, the new-logger-name dialog and the
// transmitter list, driven offscreen without a logger.

#include "ModalDriver.h"
#include "SecurityFixture.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/TransmitterStruct.h"
#include "kestrum/link/forms/TFormPhoneList.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "kestrum/setup/forms/TFormMlSettings.h"
#include "kestrum/setup/forms/TFormTxRelAndBat.h"
#include "kestrum/setup/forms/TFormType.h"
#include "platform/DayTime.h"
#include "platform/IniFile.h"
#include "platform/ui/IntervalTimer.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cstring>
#include <optional>

namespace {

// Fixture for tests that set fields of MarlotModel by hand and then call FormInfo->Update() or
// other form methods directly, so no logger or link takes part.
class StatusWindowTest : public SecurityFixture {
protected:
    // Reads the colour Update gave a label through its palette's WindowText role; the tests
    // compare it with red or with the application's normal text colour.
    static QColor colour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }
};

// What Update leaves in the controls of other windows, for a logger state and a lock state. The controls
// start the other way round from what most cases give, so a control left alone shows as such.
struct UpdateCase {
    // Logger status character as kept in MarlotModel->LogStatus: '0' to '4', or any other
    // character for an unknown status.
    char status;
    // Sets FormPassword->ProtectionState to Locked or Unlocked for the case.
    bool locked;
    // Together with runs, decides whether Start stays enabled for status '1': memory mode '1' or a
    // run count of 99 disables it.
    char memMode;
    int runs;
    // The expected state of BitBtnLog and its caption; "Before" means Update left the caption
    // alone.
    bool logEnabled;
    const char* logCaption;
    // Expected check of the Log1 item; true means it was left as set before Update.
    bool logChecked;
    bool clear; // the Clear button and the Clear Memory item
    // Expected enabled state of Open Setup (Open1).
    bool open;
    // Expected enabled state of the logger settings window's OK button.
    bool settingsOK;
};

// Each row is checked after resetting the controls, so a row that leaves a control alone shows the
// reset value.
TEST_F(StatusWindowTest, UpdateSetsTheControlsThatFollowTheLoggerState)
{
    // Read across a row: status '1' with 98 runs keeps Start enabled, with 99 runs it is disabled;
    // status '4' and an unknown '?' only enable the Start button and leave every other control as
    // it was reset.
    const UpdateCase cases[] = {
        {'0', false, '0', 0, true, "Start", false, false, true, true},
        {'0', true, '0', 0, true, "Start", false, false, true, false},
        {'1', false, '0', 98, true, "Start", false, true, false, true},
        {'1', false, '0', 99, false, "Start", false, true, false, true},
        {'1', false, '1', 0, false, "Start", false, true, false, true},
        {'1', true, '0', 0, true, "Start", false, false, false, false},
        {'2', false, '0', 0, true, "Stop", true, false, false, false},
        {'3', true, '0', 0, true, "Stop", true, false, false, false},
        {'4', false, '0', 0, true, "Before", true, true, false, false},
        {'?', false, '0', 0, true, "Before", true, true, false, false},
    };
    // A name other than "Unknown", so Open Setup follows the status; the end of the test shows the
    // other case.
    MarlotModel->Name = "Cold Store";
    for (const UpdateCase& c : cases) {
        // Labels every failure inside the loop with the status and lock state of the case.
        SCOPED_TRACE(std::string("status ") + c.status + (c.locked ? " locked" : " unlocked"));
        MarlotModel->LogStatus = c.status;
        MarlotModel->MemMode = c.memMode;
        MarlotModel->RunCount = uint8_t(c.runs);
        FormPassword->ProtectionState = c.locked ? TFormPassword::Locked : TFormPassword::Unlocked;
        FormMain->BitBtnLog->setEnabled(false);
        FormMain->BitBtnLog->setText("Before");
        FormMain->Log1->setChecked(true);
        FormMain->BitBtnClear->setEnabled(true);
        FormMain->ClearMemory1->setEnabled(true);
        FormMain->Open1->setEnabled(false);
        FormMlSettings->ButtonOK->setEnabled(false);
        // Shown every time so that its hiding for statuses '2' and '3' can be told from it staying
        // up.
        FormChannelEdit->show();

        FormInfo->Update();
        EXPECT_EQ(FormMain->BitBtnLog->isEnabled(), c.logEnabled);
        EXPECT_EQ(FormMain->BitBtnLog->text(), c.logCaption);
        EXPECT_EQ(FormMain->Log1->isChecked(), c.logChecked);
        EXPECT_EQ(FormMain->BitBtnClear->isEnabled(), c.clear);
        EXPECT_EQ(FormMain->ClearMemory1->isEnabled(), c.clear);
        EXPECT_EQ(FormMain->Open1->isEnabled(), c.open);
        EXPECT_EQ(FormMlSettings->ButtonOK->isEnabled(), c.settingsOK);
        // The channel editor is hidden only while the logger waits to log or logs.
        EXPECT_EQ(FormChannelEdit->isVisible(), c.status != '2' && c.status != '3');
        EXPECT_EQ(FormMain->SpeedButtonPassword->isChecked(), c.locked);
        // The phone list's add, edit and delete buttons and menu items follow the lock in every
        // case.
        for (QToolButton* button : {FormPhoneList->SpeedButtonAdd, FormPhoneList->SpeedButtonEdit, FormPhoneList->SpeedButtonDelete})
            EXPECT_EQ(button->isEnabled(), !c.locked);
        for (QAction* item : {FormPhoneList->Add2, FormPhoneList->Edit2, FormPhoneList->Delete2})
            EXPECT_EQ(item->isEnabled(), !c.locked);
    }
    // Closes the channel editor shown by the last case so it stays closed for the checks below.
    FormChannelEdit->close();

    // Start/Stop waits for the refresh after a start; a logger not yet named leaves Open Setup alone.
    MarlotModel->LogStatus = '0';
    // Open1 was left disabled by the last case; with the name "Unknown" it stays disabled even
    // though status '0' enables it in the table.
    MarlotModel->Name = "Unknown";
    FormMain->BitBtnLog->setEnabled(false);
    // A pending log refresh keeps Start disabled, although status '0' with the timer off enables
    // it.
    FormMain->TimerRefreshLog->setEnabled(true);
    FormInfo->Update();
    EXPECT_FALSE(FormMain->BitBtnLog->isEnabled());
    EXPECT_FALSE(FormMain->Open1->isEnabled());
}

TEST_F(StatusWindowTest, StatusWordsColoursAndFormats)
{
    // Any status outside '0' to '4', here '9', reads "Unknown" and takes the same red as Offline.
    const struct {
        char status;
        const char* text;
        QColor colour;
    } looks[] = {{'0', "Reset", Qt::blue}, {'1', "Not Logging", QColor(0, 0x80, 0)}, {'2', "Waiting to log", Qt::magenta},
                 {'3', "Logging", Qt::red}, {'4', "Offline", Qt::red}, {'9', "Unknown", Qt::red}};
    for (const auto& look : looks) {
        MarlotModel->LogStatus = look.status;
        FormInfo->Update();
        EXPECT_EQ(FormInfo->LogStatus->text(), look.text);
        EXPECT_EQ(colour(FormInfo->LogStatus), look.colour) << look.text << ": offline and unknown keep the colour";
    }

    // Codes outside the known ones show "Unknown" for memory mode, and a total memory of 0 shows
    // "Unknown" as the maximum.
    MarlotModel->MemMode = '7';
    MarlotModel->ExtTrig = '3';
    MarlotModel->LogMode = '4';
    MarlotModel->TotalMemory = 0;
    MarlotModel->MemoryInUse = 32000;
    // Voltages are shown with one decimal and a V: 12.34 becomes "12.3V" and 0 becomes "0.0V".
    MarlotModel->BatVolts = 12.34f;
    MarlotModel->ExtSupp = 0;
    // The serial number is padded on the left to 11 characters: "K1" gets nine spaces.
    std::strcpy(MarlotModel->SerialNo, "K1");
    MarlotModel->Firmware = 2.1f;
    // With fast logging on and one fast digit, a 500 ms log interval shows as "00:00:00.5"; the
    // scan interval shows whole seconds.
    MarlotModel->FastLogging = 1;
    MarlotModel->FastDigits = 1;
    MarlotModel->LogInt = platform::encodeTime(0, 0, 0, 500);
    MarlotModel->ScanInt = platform::encodeTime(1, 2, 3);
    std::strcpy(MarlotModel->RunText, "Freezer 2");
    FormInfo->Update();
    EXPECT_EQ(FormInfo->MemMode->text(), "Unknown");
    EXPECT_EQ(FormInfo->LogTrigger->text(), "Alarm Records");
    EXPECT_EQ(FormInfo->LogMode->text(), "Ave+Event");
    EXPECT_EQ(FormInfo->MemMax->text(), "Unknown");
    EXPECT_EQ(FormInfo->MemSize->text(), "32000");
    EXPECT_EQ(FormInfo->BatVolts->text(), "12.3V");
    EXPECT_EQ(FormInfo->ExtSupp->text(), "0.0V");
    EXPECT_EQ(FormInfo->SerialNo->text(), "         K1");
    EXPECT_EQ(FormInfo->Version->text(), "2.1");
    EXPECT_EQ(FormInfo->LogInt->text(), "00:00:00.5");
    EXPECT_EQ(FormInfo->ScanInt->text(), "01:02:03");
    EXPECT_EQ(FormInfo->RunText->text(), "Freezer 2");
    EXPECT_EQ(FormInfo->LabelMemSource->text(), "Source:");
    EXPECT_EQ(FormInfo->MemSource->text(), "Unknown");

    // LogIntervalText is static and takes the model, so it is called without an Update. FastDigits
    // sets how many digits of the 2.250 s interval follow the seconds, and with fast logging off
    // the fraction is dropped whatever FastDigits says.
    const struct {
        int fastDigits;
        int fastLogging;
        const char* text;
    } intervals[] = {{1, 1, "00:00:02.2"}, {2, 1, "00:00:02.25"}, {3, 1, "00:00:02.250"}, {3, 0, "00:00:02"}};
    for (const auto& interval : intervals) {
        MarlotModel->LogInt = platform::encodeTime(0, 0, 2, 250);
        MarlotModel->FastDigits = interval.fastDigits;
        MarlotModel->FastLogging = interval.fastLogging;
        EXPECT_EQ(TFormInfo::LogIntervalText(*MarlotModel), interval.text);
    }
}

// The fixture's PC clock stands at 14:07:09 on 5 March 2024.
TEST_F(StatusWindowTest, TheLoggerClockIsRedWhenItIsOffAndTicksOverMidnight)
{
    // The date equals the PC date, so only the time decides the colour of the clock.
    MarlotModel->RealDate = platform::encodeDate(2024, 3, 5);
    const QColor normal = QApplication::palette().color(QPalette::WindowText);
    // Against the PC time 14:07:09, 14:07:20 is 11 s ahead and red, 14:07:19 is 10 s ahead and
    // normal; 14:06:58 is 11 s behind and red, 14:06:59 is 10 s behind and normal. A gap of up to
    // 10 seconds either way passes.
    for (const auto& [second, expected] : {std::pair<int, QColor>{20, Qt::red}, {19, normal}, {58, Qt::red}, {59, normal}}) {
        // Seconds above 50 go into minute 6, putting those times before the PC clock.
        MarlotModel->RealTime = platform::encodeTime(14, 7 - (second > 50), second);
        FormInfo->Update();
        EXPECT_EQ(colour(FormInfo->RealTime), expected) << FormInfo->RealTime->text().toStdString();
    }
    EXPECT_EQ(colour(FormInfo->RealDate), normal);
    // A logger date one day behind the PC turns the date red.
    MarlotModel->RealDate = platform::encodeDate(2024, 3, 4);
    FormInfo->Update();
    EXPECT_EQ(colour(FormInfo->RealDate), Qt::red);
    // Update leaves the logger clock timer running so the shown time keeps ticking.
    EXPECT_TRUE(FormInfo->TimerMlTime->isRunning());

    MarlotModel->RealDate = platform::encodeDate(2025, 12, 31);
    MarlotModel->RealTime = platform::encodeTime(23, 59, 59);
    // One tick adds a second: 23:59:59 on 31 December 2025 rolls over to midnight on 1 January
    // 2026, in the labels and in MarlotModel->RealDate.
    FormInfo->TimerMlTimeTimer();
    EXPECT_EQ(FormInfo->RealTime->text(), "00:00:00");
    EXPECT_EQ(FormInfo->RealDate->text(), "01/01/2026");
    EXPECT_EQ(MarlotModel->RealDate, platform::encodeDate(2026, 1, 1));
    // The date is still red from the Update on 4 March, because the tick does not recompute
    // colours.
    EXPECT_EQ(colour(FormInfo->RealDate), Qt::red) << "the tick leaves the colours alone";

    FormInfo->show();
    // Closing the status window also stops the clock timer.
    FormInfo->ButtonClose->click();
    EXPECT_FALSE(FormInfo->isVisible());
    EXPECT_FALSE(FormInfo->TimerMlTime->isRunning());
}

TEST_F(StatusWindowTest, AnEnergyLoggerGetsItsLayoutAndTheNextLoggerTheFullOne)
{
    MarlotModel->Name = "Plant Room";
    std::strcpy(MarlotModel->RunText, "Run text");
    // The rows an energy logger has no use for; the full layout shows all of them again.
    const QList<QWidget*> hiddenForEnergy{FormInfo->LogTrigger, FormInfo->ExtSupp, FormInfo->BatVolts,
                                          FormInfo->Model, FormInfo->ScanInt, FormInfo->MemSource,
                                          FormInfo->LabelMemSource};
    // EnergyMode is read at the next Update, which retitles the window, shows the logger's name
    // instead of the run text and moves the rows up to fixed places.
    FormMain->EnergyMode = true;
    FormInfo->Update();
    EXPECT_EQ(FormInfo->windowTitle(), "Logger Status");
    EXPECT_EQ(FormInfo->GroupRunText->title(), "Logger Name");
    EXPECT_EQ(FormInfo->RunText->text(), "Plant Room");
    EXPECT_EQ(FormInfo->LogStatus->y(), 24);
    EXPECT_EQ(FormInfo->Version->y(), 64);
    for (QWidget* row : hiddenForEnergy)
        EXPECT_TRUE(row->isHidden());

    // Back to the full layout; only the order of the rows is checked, not their positions.
    FormMain->EnergyMode = false;
    FormInfo->Update();
    EXPECT_EQ(FormInfo->windowTitle(), "Marlot Status");
    EXPECT_EQ(FormInfo->GroupRunText->title(), "Run Text");
    EXPECT_EQ(FormInfo->RunText->text(), "Run text");
    EXPECT_LT(FormInfo->LogStatus->y(), FormInfo->LogMode->y());
    EXPECT_LT(FormInfo->SerialNo->y(), FormInfo->Version->y());
    EXPECT_GT(FormInfo->SerialNo->y(), FormInfo->Model->y());
    for (QWidget* row : hiddenForEnergy)
        EXPECT_FALSE(row->isHidden());
}

// A place is kept only for a window that was shown. The transmitters' place lies clear of the status window, which
// stays on top: a window would open beside it rather than beneath it.
TEST_F(StatusWindowTest, TheStatusAndTransmitterWindowsKeepTheirPlaces)
{
    // The first pair of windows lives only in this block, so their places are taken while they are
    // destroyed; the second pair must open at those places.
    QRect transmittersPlace;
    {
        TFormInfo info;
        info.show();
        info.move(723, 45);
        TFormTxRelAndBat transmitters;
        transmitters.show();
        transmitters.setGeometry(60, 70, 520, 410);
        transmittersPlace = transmitters.geometry();
    }
    TFormInfo info;
    info.show();
    EXPECT_EQ(info.pos(), QPoint(723, 45));
    TFormTxRelAndBat transmitters;
    transmitters.show();
    EXPECT_EQ(transmitters.geometry(), transmittersPlace);
}

TEST_F(StatusWindowTest, TransmittersAreListedInTheirFormats)
{
    // Each record gives the transmitter number, reliability and battery voltage, in that order, as
    // the expected rows show.
    const TransmitterStruct records[] = {{7, 95, 3.6f}, {1234, 100, 0.0f}};
    FormTxRelAndBat->ShowTransmitters(2, records);
    const TChannelGrid* grid = FormTxRelAndBat->GridTxRelAndBat;
    // One header row plus one row per record.
    ASSERT_EQ(grid->RowCount(), 3);
    const QStringList expected[] = {{"Transmitter", "Battery", "Reliability"},
                                    {"TX-0007", "3.6 V", "95 %"},
                                    {"TX-1234", " ---- ", "100 %"}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(grid->Cells(column, row), expected[row][column]) << column << "," << row;
    }
    // A count of zero leaves only the header, whatever the records hold.
    FormTxRelAndBat->ShowTransmitters(0, records);
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->Cells(0, 0), "Transmitter");
}

// ---- The new-logger-name dialog ----

class NameDialogTest : public MainWindowFixture {
protected:
    // The driver is registered before exec so it acts on this dialog once it becomes modal; the
    // exec result is returned for the test to check.
    static int showDialog(std::function<void(TFormType&)> drive)
    {
        TFormType dialog;
        testing_env::driveNextModal<TFormType>(std::move(drive));
        return dialog.exec();
    }
};

TEST_F(NameDialogTest, AnEmptyNameIsRefusedAndTheSerialNumberCanBeTaken)
{
    // The serial number the Serial No button copies into the name box.
    std::strcpy(MarlotModel->SerialNo, "K11852-0257");
    bool stayedOpen = false;
    QString serial;
    const int result = showDialog([&](TFormType& dialog) {
        // OK with an empty box shows the message and keeps the dialog; closing it with the box
        // empty is refused with the same message, which is why two are expected.
        dialog.ButtonOK->click();
        dialog.close();
        stayedOpen = dialog.isVisible();
        dialog.ButtonSerialNo->click();
        serial = dialog.EditType->text();
        dialog.ButtonOK->click();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(serial, "K11852-0257");
    EXPECT_EQ(messages, QStringList(2, "You must enter some text in the box."));
    EXPECT_EQ(result, QDialog::Accepted);

    // Stays empty if the driver never runs, so the check below also proves the dialog was shown.
    std::optional<QString> taken;
    showDialog([&](TFormType& dialog) {
        EXPECT_TRUE(dialog.EditType->text().isEmpty()) << "each showing starts empty";
        // Nineteen characters are typed; the box holds at most 16.
        dialog.EditType->setText("ABCDEFGHIJKLMNOPQRS");
        taken = dialog.EditType->text();
        dialog.close();
    });
    EXPECT_EQ(taken, "ABCDEFGHIJKLMNOP") << "16 characters at most";
}

TEST_F(NameDialogTest, TheNameOfAKnownLoggerTypeIsTakenOnlyAfterYes)
{
    // A type file in the types folder whose General/Name is "Cold Store" makes that name known to
    // the dialog.
    Core->MarlotsPath = programFile("types");
    QDir().mkpath(Core->MarlotsPath);
    platform::IniFile type(Core->MarlotsPath + "/K1.cfg");
    type.writeString("General", "Name", "Cold Store");
    ASSERT_TRUE(type.updateFile());

    // No to the already-exists question keeps the dialog open; the answer is switched to Yes
    // inside the driver before the second OK.
    answer = MsgBoxStyle::IDNO;
    bool keptAfterNo = false;
    const int result = showDialog([&](TFormType& dialog) {
        dialog.EditType->setText("Cold Store");
        dialog.ButtonOK->click();
        keptAfterNo = dialog.isVisible();
        answer = MsgBoxStyle::IDYES;
        dialog.ButtonOK->click();
    });
    EXPECT_TRUE(keptAfterNo);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith("A Marlot of this name already exists in the database"));
    EXPECT_EQ(result, QDialog::Accepted);
}

} // namespace
