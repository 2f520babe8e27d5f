// The export dialog, the viewer and the calendar chooser in the states a user meets after choosing a file:
// the dialog exporting a file whose name is in several scripts, the viewer's grid over an export with date
// and time in one column, the calendar before and after a selection. Every text shows whole.

#include "DataFormsFixture.h"
#include "PalixStandIn.h"
#include "SampleFiles.h"
#include "TestEnvironment.h"
#include "TextFitWalker.h"
#include "kestrum/data/forms/ExportGridModel.h"
#include "kestrum/data/forms/TFormCalendar.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/data/forms/TFormView.h"
#include "kestrum/data/forms/TMonthGrid.h"
#include "platform/SharedLibrary.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

namespace {

class FilledDataWindowTextTest : public DataFormsFixture {
protected:
    static QStringList cutText(QWidget* shown)
    {
        shown->show();
        QCoreApplication::processEvents();
        return text_fit::findCutText(shown);
    }

    static void holdStandInAt(int progress)
    {
        static platform::SharedLibrary library;
        if (!library.isLoaded())
            library.load(QStringLiteral("Palix1000.dll"));
        reinterpret_cast<void (*)(int)>(library.symbol("StandInHoldAt"))(progress);
    }

    // A drag across two days of a month, as the user selects them.
    static void selectDays(TMonthGrid& month, int firstDay, int lastDay)
    {
        const auto cellOf = [&month](int day) {
            for (int row = 1; row < TMonthGrid::Size; ++row)
                for (int col = 0; col < TMonthGrid::Size; ++col)
                    if (month.DayAt(col, row) == day)
                        return QPointF(col * TMonthGrid::ColWidth + 5, row * TMonthGrid::RowHeight + 5);
            return QPointF();
        };
        const QPointF from = cellOf(firstDay);
        const QPointF to = cellOf(lastDay);
        QMouseEvent down(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        FormCalendar->MonthMouseDown(&month, &down);
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        month.GridMouseMove(&move);
        QMouseEvent up(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        FormCalendar->MonthMouseUp(&month, &up);
    }
};

// The Japanese letters are drawn from a fallback font taller than the window's own (the setup installs one).
TEST_F(FilledDataWindowTextTest, ExportDialogHoldsAFileNameInSeveralScripts)
{
    useStandIn();
    holdStandInAt(10);
    FormExport->ExportPath = export_files::freshFolder(QStringLiteral("scripts"));
    const QString name = QString::fromUtf8("Größe_µ°C_日本.dat");
    startGivenFile(writeDat(testing_env::tempDir() + QStringLiteral("/sources"), name, sample_files::coldStoreFile()));
    ASSERT_TRUE(testing_env::spinUntil([] {
        FormExport->TimerProgressTimer();
        return !FormExport->LabelExportedFile->text().isEmpty();
    }));
    ASSERT_TRUE(FormExport->LabelExportedFile->text().contains(QString::fromUtf8("日本")));

    const QStringList problems = cutText(FormExport);
    FormExport->ButtonCancelClick();
    ASSERT_TRUE(waitForExports());
    holdStandInAt(0);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// The dialog is shown for a short source name; the library's file names, in a long export folder in several
// scripts, come after it, wider and taller than anything the dialog was first sized for.
TEST_F(FilledDataWindowTextTest, ExportDialogGrowsForExportedNamesLongerThanItsSource)
{
    useStandIn();
    holdStandInAt(10);
    FormExport->ExportPath = export_files::freshFolder(
        QString::fromUtf8("Exports of the cold stores, Größe_µ°C_日本, and of the warehouse in the north"));
    startGivenFile(writeDat(testing_env::tempDir() + QStringLiteral("/sources"), "cold.dat", sample_files::coldStoreFile()));
    const int shownWidth = FormExport->width();
    ASSERT_TRUE(testing_env::spinUntil([] {
        FormExport->TimerProgressTimer();
        return !FormExport->LabelExportedFile->text().isEmpty();
    }));
    // On a desktop the window manager applies the new size some time after the dialog asks for it, and the
    // layout follows once it has.
    QStringList problems;
    const bool grown = testing_env::spinUntil(
        [&] {
            problems = cutText(FormExport);
            return FormExport->width() > shownWidth && problems.isEmpty();
        },
        10000);
    FormExport->ButtonCancelClick();
    ASSERT_TRUE(waitForExports());
    holdStandInAt(0);
    EXPECT_TRUE(grown) << "the dialog stayed " << shownWidth << " pixels wide";
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST_F(FilledDataWindowTextTest, ViewerGridShowsDateAndTimeInOneColumnWhole)
{
    FormExport->ExportPath = export_files::freshFolder(QStringLiteral("viewer"));
    FormExport->ExportDateTime = false;
    startGivenFile(writeDat(testing_env::tempDir() + QStringLiteral("/sources"), "cold.dat", sample_files::coldStoreFile()));
    ASSERT_TRUE(waitForExports());
    ASSERT_TRUE(FormView->ViewFile(FormExport->FirstExportedFile()));
    FormView->SpeedButtonGridClick();
    ASSERT_EQ(FormView->GridModel->Cell(0, 0), "Date and time");

    const QStringList problems = cutText(FormView);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// Two runs of 50 daily readings over five months, so that the chooser shows its months three a row and its side
// panel a run's details.
TEST_F(FilledDataWindowTextTest, CalendarKeepsItsMonthsAndDetailsWholeBeforeAndAfterASelection)
{
    const QString folder = testing_env::tempDir() + QStringLiteral("/calendar");
    writeSetting(QStringLiteral("DataFilePath"), folder);
    datbuilder::DatFile file = sample_files::multiRunFile({50, 50});
    file.runs[0].start = {0, 0, 8, 16, 3, 24};
    file.runs[1].start = {30, 45, 9, 10, 6, 24};
    for (datbuilder::RunRecord& run : file.runs)
        run.logInterval = 86400;
    writeDat(folder, QStringLiteral("K10512-0345.dat"), file);
    FormCalendar->ScanDataFolder(folder);
    FormCalendar->BuildMonths();
    ASSERT_GE(FormCalendar->Months.size(), 3u);

    QStringList problems = cutText(FormCalendar);
    EXPECT_TRUE(problems.isEmpty()) << "before a selection:\n" << problems.join(u'\n').toStdString();

    TMonthGrid& june = *FormCalendar->Months[3];
    ASSERT_EQ(june.Month, 6);
    selectDays(june, 12, 14);
    ASSERT_EQ(FormCalendar->ListBoxDATs->count(), 1);
    problems = cutText(FormCalendar);
    EXPECT_TRUE(problems.isEmpty()) << "after a selection:\n" << problems.join(u'\n').toStdString();
}

} // namespace
