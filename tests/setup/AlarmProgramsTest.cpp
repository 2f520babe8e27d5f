// The alarm programs list and its editor over a logger model set up in place: what the list shows, what the
// editor's entries store in its copy, and printing.

#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TFormAlarmEdit.h"
#include "kestrum/setup/forms/TFormAlarms.h"
#include "platform/DayTime.h"
#include "platform/ui/CellGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/SpinEdit.h"

#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace {

// Model times are fractions of a day, so one second is 1/86400, and 10 * Second is the 10 s log
// interval.
constexpr double Second = 1.0 / 86400;

class AlarmProgramsTest : public MainWindowFixture {
protected:
    // Range 2 maps raw 0..4000 to 0.0..100.0, 40 raw steps per unit, so the program levels 1000,
    // 3000, 500 and 3500 show as 25.0, 75.0, 12.5 and 87.5.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Channel 0 reads 0.0 to 100.0 in 4000 raw steps; the logger logs every 10 s.
        MarlotModel->NoChannels = 2;
        MarlotModel->AllocTables();
        RangeInfoStruct& range = MarlotModel->Ranges[2];
        range = {.Type = 34, .Decimal = 1, .Span = 1000, .Min = 0, .MaxVal = 4000, .Units = "C", .Read = 1};
        MarlotModel->Channels[0].Log = 1;
        MarlotModel->Channels[0].Range = 2;
        MarlotModel->AlarmsAvailable = 1;
        MarlotModel->AlarmType = 5;
        MarlotModel->LogInt = 10 * Second;
        // Program n sits at index n - 1 and on list row n; its setup time is n minutes and its
        // period 2 is 15n minutes, so row 3 reads 00:03:00 and row 20 reads 5:00:00.
        for (int n = 1; n <= AlarmProgramCount; ++n) {
            AlarmProgramStruct& program = MarlotModel->AlarmPrograms[size_t(n - 1)];
            program = {.SetupTime = 60 * n * Second, .LowAlarm1 = 1000, .HighAlarm1 = 3000, .AlarmDelay1 = 10 * Second,
                       .AlarmPeriod1 = 600 * Second, .OffTime = 3600 * Second, .LowAlarm2 = 500, .HighAlarm2 = 3500,
                       .AlarmDelay2 = 20 * Second, .AlarmPeriod2 = 15 * n, .Read = 1};
        }
    }

    // The answerer set in PrintsALandscapePdf captures that test's locals by reference, so it is
    // cleared before any later test could reach it.
    void TearDown() override
    {
        platform::ui::setPrinterAnswererForTesting({});
        MainWindowFixture::TearDown();
    }

    // FillGrid comes first so that the row to select exists; SpeedEditClick then opens the editor
    // on that row.
    static void openProgram(int number)
    {
        FormAlarms->FillGrid();
        FormAlarms->SelectRow(number);
        FormAlarms->SpeedEditClick();
    }

    // Reads the picker's time as a zero-padded HH:mm:ss string for comparison.
    static QString shown(const QTimeEdit* picker) { return picker->time().toString(QStringLiteral("HH:mm:ss")); }
};

TEST_F(AlarmProgramsTest, ListShowsEachProgramInChannel0Units)
{
    MarlotModel->AlarmPrograms[2].AlarmPeriod2 = 90;
    FormAlarms->FillGrid();
    EXPECT_EQ(FormAlarms->Cells(TFormAlarms::ProgramColumn, 0), langText(6));
    EXPECT_EQ(FormAlarms->Cells(TFormAlarms::AlarmPeriod2Column, 0), langText(4));
    const QStringList row3 = {"3", "00:03:00", "25.0", "75.0", "00:00:10", "00:10:00", "01:00:00", "12.5", "87.5",
                              "00:00:20", " 1:30:00"};
    for (int column = 0; column < TFormAlarms::ColumnCount; ++column)
        EXPECT_EQ(FormAlarms->Cells(column, 3), row3[column]) << "column " << column;
    EXPECT_EQ(FormAlarms->Cells(TFormAlarms::AlarmPeriod2Column, 20), " 5:00:00");
}

TEST_F(AlarmProgramsTest, ListShowsOnlyNumbersWhileChannel0IsOffOrOnItsEURange)
{
    // With channel 0 on range 0 or 1, each row keeps its number and every column from
    // SetupTimeColumn on is empty.
    for (const uint8_t range : {0, 1}) {
        MarlotModel->Channels[0].Range = range;
        FormAlarms->FillGrid();
        for (int row = 1; row <= AlarmProgramCount; ++row) {
            EXPECT_EQ(FormAlarms->Cells(TFormAlarms::ProgramColumn, row), QString::number(row));
            for (int column = TFormAlarms::SetupTimeColumn; column < TFormAlarms::ColumnCount; ++column)
                EXPECT_TRUE(FormAlarms->Cells(column, row).isEmpty()) << int(range) << ": " << column << ", " << row;
        }
    }
}

TEST_F(AlarmProgramsTest, EditorKeepsEditsAcrossProgramsAndCancelDropsThem)
{
    openProgram(4);
    EXPECT_TRUE(FormAlarmEdit->isVisible());
    // The spin box shows program 4, which is ProgramsCopy[3]; its period 2 starts at 15 × 4 = 60.
    EXPECT_EQ(FormAlarmEdit->CSpinEditAlarm->value(), 4);
    EXPECT_EQ(FormAlarmEdit->EditHi1->text(), "75.0");
    FormAlarmEdit->CSpinEditPeriod2->setValue(7);
    // Moving to program 5 shows its own period 2 of 75; moving back shows the 7 kept in the
    // editor's copy, which is marked Changed.
    FormAlarmEdit->CSpinEditAlarm->setValue(5);
    EXPECT_EQ(FormAlarmEdit->CSpinEditPeriod2->value(), 75);
    FormAlarmEdit->CSpinEditAlarm->setValue(4);
    EXPECT_EQ(FormAlarmEdit->CSpinEditPeriod2->value(), 7) << "the copy keeps the edit";
    EXPECT_TRUE(FormAlarmEdit->ProgramsCopy[3].Changed);
    EXPECT_FALSE(FormAlarmEdit->ProgramsCopy[4].Changed);

    // Cancel drops the copy: the model keeps 60, and reopening reads the program afresh with
    // Changed cleared.
    FormAlarmEdit->ButtonCancelClick();
    EXPECT_FALSE(FormAlarmEdit->isVisible());
    EXPECT_EQ(MarlotModel->AlarmPrograms[3].AlarmPeriod2, 60);
    openProgram(4);
    EXPECT_EQ(FormAlarmEdit->CSpinEditPeriod2->value(), 60) << "reopened from the logger's programs";
    EXPECT_FALSE(FormAlarmEdit->ProgramsCopy[3].Changed);
}

TEST_F(AlarmProgramsTest, LevelEntriesAreCheckedAgainstChannel0AndSnapToAReading)
{
    // Entries within 0.0..100.0 are stored and shown again at the reading they snap to, so 50.02
    // becomes 50.0. Refused entries stay as typed and store nothing, and text that is not a number
    // brings the parse message before the range message.
    const QString outside = langText(57);
    struct Case {
        QString typed;
        bool accepted;
        QString shown;
        QStringList messages;
    } cases[] = {
        {"50.02", true, "50.0", {}},
        {"100", true, "100.0", {}},
        {"0", true, "0.0", {}},
        {"150", false, "150", {outside}},
        {"-0.1", false, "-0.1", {outside}},
        {"abc", false, "abc", {"'abc' is not a valid floating point value", outside}},
    };
    openProgram(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        messages.clear();
        // Changed and the message list are reset for each case, so each check sees only that
        // entry's effect.
        FormAlarmEdit->ProgramsCopy[0].Changed = 0;
        const int32_t before = FormAlarmEdit->ProgramsCopy[0].LowAlarm2;
        FormAlarmEdit->EditLo2->setText(c.typed);
        // EditAlarmEntryExit is called directly, as leaving the box would call it, and returns
        // whether the entry was taken.
        EXPECT_EQ(FormAlarmEdit->EditAlarmEntryExit(FormAlarmEdit->EditLo2), c.accepted);
        EXPECT_EQ(FormAlarmEdit->EditLo2->text(), c.shown);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(bool(FormAlarmEdit->ProgramsCopy[0].Changed), c.accepted);
        if (c.accepted)
            EXPECT_EQ(TFormAlarms::LevelText(FormAlarmEdit->ProgramsCopy[0].LowAlarm2), c.shown);
        else
            EXPECT_EQ(FormAlarmEdit->ProgramsCopy[0].LowAlarm2, before) << "nothing stored";
    }
    // The editor remembers the last level box that was left, and the last message came with the
    // information icon.
    EXPECT_EQ(FormAlarmEdit->LastLevelEdit, FormAlarmEdit->EditLo2);
    EXPECT_EQ(messageFlags.last(), MsgBoxStyle::MB_ICONINFORMATION);
}

// Cancel clicked while the level box holds a refused entry closes the editor, with one message at most.
TEST_F(AlarmProgramsTest, CancelClosesTheEditorWhileALevelIsRefused)
{
    openProgram(1);
    // The mouse click on Cancel may bring the box's refusal of 150, hence at most one message; the
    // close is waited for with spinUntil.
    ASSERT_NO_FATAL_FAILURE(typeInto(*FormAlarmEdit, FormAlarmEdit->EditLo2, QStringLiteral("150")));
    messages.clear();
    QTest::mouseClick(FormAlarmEdit->ButtonCancel, Qt::LeftButton);
    ASSERT_TRUE(testing_env::spinUntil([] { return !FormAlarmEdit->isVisible(); }));
    EXPECT_LE(messages.size(), 1);
    EXPECT_EQ(MarlotModel->AlarmPrograms[0].LowAlarm2, 500);
}

TEST_F(AlarmProgramsTest, DelaysAreWholeIntervalsAndTimesStopAt18Hours)
{
    // At a 10 s interval a delay of 1:07 drops to 1:00 and 0:09 drops to 0:00. 20:00:00 stops at
    // 18:00:00, which is 64800 s, even though that is no whole number of 7 s intervals. A time
    // picker stores half a second past what it shows, so 67 s shown is stored as 67.5 s.
    struct Case {
        const char* picker;
        double intervalSeconds;
        QTime typed;
        QString shown;
        double storedSeconds;
    } cases[] = {
        {"delay", 10, QTime(0, 1, 7), "00:01:00", 60},
        {"delay", 10, QTime(0, 0, 9), "00:00:00", 0},
        {"delay", 7, QTime(20, 0, 0), "18:00:00", 64800},
        {"delay", 0.5, QTime(0, 1, 7), "00:01:07", 67},  // under a second: left as entered
        {"time", 10, QTime(0, 1, 7), "00:01:07", 67.5}, // half a second after the shown one
        {"time", 10, QTime(19, 0, 0), "18:00:00", 64800},
    };
    openProgram(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.picker, c.typed.toString()).toStdString());
        // The interval is set before the exit handler runs, so the handler uses this case's
        // interval.
        MarlotModel->LogInt = c.intervalSeconds * Second;
        const bool delay = QByteArray(c.picker) == "delay";
        QTimeEdit* picker = delay ? FormAlarmEdit->DateTimePickerDelay2 : FormAlarmEdit->DateTimePickerOffTime;
        picker->setTime(c.typed);
        delay ? FormAlarmEdit->DelayPickerExit(picker) : FormAlarmEdit->TimePickerExit(picker);
        EXPECT_EQ(shown(picker), c.shown);
        const AlarmProgramStruct& program = FormAlarmEdit->ProgramsCopy[1];
        EXPECT_NEAR(delay ? program.AlarmDelay2 : program.OffTime, c.storedSeconds * Second, 1e-9);
        EXPECT_EQ(FormAlarmEdit->LastTimePicker, picker);
    }
}

TEST_F(AlarmProgramsTest, EditButtonFollowsListCurrentAndClicksFollowTheEditor)
{
    FormAlarms->FillGrid();
    // With ListCurrent at 0, a double click opens nothing, and a single click does nothing while
    // no editor is open.
    FormAlarms->ListCurrent = 0;
    FormAlarms->UpdateEditButton();
    FormAlarms->SelectRow(6);
    FormAlarms->GridAlarmsDblClick();
    EXPECT_FALSE(FormAlarmEdit->isVisible()) << "no editing until the list is current";
    FormAlarms->GridAlarmsClick();
    EXPECT_FALSE(FormAlarmEdit->isVisible()) << "a click only follows an open editor";

    FormAlarms->ListCurrent = 1;
    FormAlarms->UpdateEditButton();
    FormAlarms->GridAlarmsDblClick();
    ASSERT_TRUE(FormAlarmEdit->isVisible());
    EXPECT_EQ(FormAlarmEdit->CSpinEditAlarm->value(), 6);
    // Once the editor is open, a single click moves it to the clicked program even while the list
    // is not current.
    FormAlarms->ListCurrent = 0;
    FormAlarms->UpdateEditButton();
    FormAlarms->SelectRow(9);
    FormAlarms->GridAlarmsClick();
    EXPECT_EQ(FormAlarmEdit->CSpinEditAlarm->value(), 9);
}

TEST_F(AlarmProgramsTest, PrintsALandscapePdf)
{
    const QString path = testing_env::tempDir() + QStringLiteral("/alarm-programs.pdf");
    // Any old file is removed first, so the open below can only find the file this print wrote.
    QFile::remove(path);
    QString jobName;
    // The answerer takes the place of the print dialog: it sends the output to a PDF file at path,
    // records the job name and accepts.
    platform::ui::setPrinterAnswererForTesting([&](QPrinter& printer) {
        printer.setOutputFileName(path);
        jobName = printer.docName();
        return true;
    });
    FormAlarms->FillGrid();
    FormAlarms->SpeedButtonPrintGridClick();
    EXPECT_EQ(jobName, "Kestrum");
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The page size is read from the PDF's MediaBox; a width greater than the height means
    // landscape.
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(pdf.readAll()));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble()) << "landscape";
}

} // namespace
