/*
 * These tests drive the calendar chooser through its public members. Entries of name, start, end
 * and run index are turned by BuildMonths into one TMonthGrid per month, whose day cells carry
 * marks by how much data falls on each day. Mouse presses and releases reach the form, while moves
 * reach the grid, and the selection they make sets SelStart and SelEnd and fills the list with
 * matching entries. ScanDataFolder turns DAT files into per-run entries. Choose runs modally, so a
 * timer acts on the window once scanning is done and the tests then check what Use returned.
 */
#include "DataFormsFixture.h"
#include "TestEnvironment.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/data/forms/TFormCalendar.h"
#include "kestrum/data/forms/TMonthGrid.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

namespace {

using platform::DayTime;

// The hour is added as a fraction of a day, so hour 12 adds 0.5.
DayTime at(int year, int month, int day, int hour = 0)
{
    return platform::encodeDate(year, month, day) + hour / 24.0;
}

// A run of three readings on three channels. RunTime tuples go seconds, minutes, hour, day, month,
// year, and year 23 is expected back as 2023.
datbuilder::RunRecord runFrom(datbuilder::RunTime start, datbuilder::RunTime end)
{
    datbuilder::RunRecord run = datbuilder::countingRun(3, 3);
    run.start = start;
    run.end = end;
    return run;
}

class CalendarTest : public DataFormsFixture {
protected:
    // Each call empties and recreates the folder and stores it as DataFilePath, so no files carry
    // over from earlier tests.
    QString dataFolder()
    {
        const QString folder = testing_env::tempDir() + "/data";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        writeSetting("DataFilePath", folder);
        return folder;
    }

    // The entries must be in place before BuildMonths, which builds the grids and their marks from
    // them.
    void build(std::vector<DATFileStruct> entries)
    {
        FormCalendar->Entries = std::move(entries);
        FormCalendar->BuildMonths();
    }

    // Throwing makes a test that asks for a month not built fail at once, rather than work on a
    // wrong grid.
    TMonthGrid& month(int year, int month)
    {
        for (const auto& grid : FormCalendar->Months)
            if (grid->Year == year && grid->Month == month)
                return *grid;
        throw std::runtime_error("no such month");
    }

    // Row 0 is never searched, so day numbers are looked for from row 1 on. The returned point is
    // 5 pixels inside the cell, so a click lands clearly within it.
    static QPointF cellOf(const TMonthGrid& grid, int day)
    {
        for (int row = 1; row < TMonthGrid::Size; ++row)
            for (int col = 0; col < TMonthGrid::Size; ++col)
                if (grid.DayAt(col, row) == day)
                    return QPointF(col * TMonthGrid::ColWidth + 5, row * TMonthGrid::RowHeight + 5);
        throw std::runtime_error("no such day");
    }

    // This turns the cell point back into row and column indexes for Marks, the inverse of cellOf.
    static QRgb markOf(const TMonthGrid& grid, int day)
    {
        const QPointF cell = cellOf(grid, day);
        return grid.Marks[int(cell.y()) / TMonthGrid::RowHeight][int(cell.x()) / TMonthGrid::ColWidth];
    }

    // Press and release go through the form while the move goes to the grid, as in the window. All
    // three carry the same modifiers, so Shift holds throughout.
    void drag(TMonthGrid& grid, int fromDay, int toDay, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF from = cellOf(grid, fromDay);
        const QPointF to = cellOf(grid, toDay);
        QMouseEvent down(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        FormCalendar->MonthMouseDown(&grid, &down);
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, modifiers);
        grid.GridMouseMove(&move);
        QMouseEvent up(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, modifiers);
        FormCalendar->MonthMouseUp(&grid, &up);
    }

    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < FormCalendar->ListBoxDATs->count(); ++i)
            names << FormCalendar->ListBoxDATs->item(i)->text();
        return names;
    }

    // Runs Choose, acting on the chooser once its months are built (or at once when act is called early).
    bool choose(const std::function<void()>& act, QString& path, DayTime& start, DayTime& end, int& run)
    {
        // Choose blocks until the window closes, so the timer polls every 5 ms while it runs. It
        // acts once the months are scanned, or once a message was shown and Choose has nothing to
        // offer.
        QTimer driver;
        driver.setInterval(5);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (FormCalendar->isVisible() && (FormCalendar->Scanned || messages.size() > 0)) {
                // The timer stops before acting, so act runs only once even if it opens nested
                // event loops.
                driver.stop();
                act();
            }
        });
        driver.start();
        return FormCalendar->Choose(path, start, end, run);
    }
};

} // namespace

TEST_F(CalendarTest, MonthLengthsAndFirstColumns)
{
    // 2024 is a leap year and 2023 is not; month 13 has no days rather than failing.
    EXPECT_EQ(TMonthGrid::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(TMonthGrid::DaysInMonth(2023, 2), 28);
    EXPECT_EQ(TMonthGrid::DaysInMonth(2023, 4), 30);
    EXPECT_EQ(TMonthGrid::DaysInMonth(2023, 13), 0);
    EXPECT_EQ(TMonthGrid::MonthName(3), "March");
    EXPECT_EQ(TMonthGrid::MonthName(0), "Unknown");

    // One entry from 1 March to 1 August 2021 gives six grids, March through August.
    build({{"a.dat", at(2021, 3, 1, 12), at(2021, 8, 1, 13), 0}});
    ASSERT_EQ(FormCalendar->Months.size(), 6u);
    // Columns start on Monday: 1 March 2021 is in column 0, and 1 August 2021, a Sunday, is in
    // column 6.
    EXPECT_EQ(month(2021, 3).DayAt(0, 1), 1); // a Monday
    EXPECT_EQ(month(2021, 8).DayAt(6, 1), 1); // a Sunday
    EXPECT_EQ(month(2021, 8).Label->text(), "August 2021");
}

TEST_F(CalendarTest, DaysAreMarkedByTheDataOnThem)
{
    build({
        {"span.dat", at(2023, 5, 5, 10), at(2023, 5, 7, 14), 0},
        {"one day.dat", at(2023, 5, 10, 10), at(2023, 5, 10, 14), 0},
        {"midnight.dat", at(2023, 5, 15), at(2023, 5, 18, 12), 0},
        {"later.dat", at(2023, 5, 6, 10), at(2023, 5, 6, 14), 0}, // would make the 6th green
    });
    const TMonthGrid& may = month(2023, 5);
    EXPECT_EQ(markOf(may, 4), TMonthGrid::NoMark);
    // The first and last days a span only partly covers get StartEndMark, and the days between get
    // FullDayMark.
    EXPECT_EQ(markOf(may, 5), TMonthGrid::StartEndMark);
    EXPECT_EQ(markOf(may, 6), TMonthGrid::FullDayMark);
    EXPECT_EQ(markOf(may, 7), TMonthGrid::StartEndMark);
    // A start and end on the same day give StartAndEndMark.
    EXPECT_EQ(markOf(may, 10), TMonthGrid::StartAndEndMark);
    // A start at exactly midnight still marks its day as a start day, not a full day.
    EXPECT_EQ(markOf(may, 15), TMonthGrid::StartEndMark);
    EXPECT_EQ(markOf(may, 16), TMonthGrid::FullDayMark);
}

TEST_F(CalendarTest, DraggingSelectsMarkedDaysAndListsEntriesWithDataOnTheFirstAndLastDay)
{
    build({
        {"whole.dat", at(2023, 5, 4, 10), at(2023, 5, 9, 14), 0},
        {"to the 6th.dat", at(2023, 5, 5, 10), at(2023, 5, 6, 14), 0},
        {"from the 7th.dat", at(2023, 5, 7, 1), at(2023, 5, 8, 14), 0},
    });
    TMonthGrid& may = month(2023, 5);
    drag(may, 5, 7);
    // The 5th to the 7th becomes the 5th at 00:00 up to the 8th at 00:00, the day after the last
    // one selected.
    EXPECT_EQ(FormCalendar->SelStart, at(2023, 5, 5));
    EXPECT_EQ(FormCalendar->SelEnd, at(2023, 5, 8));
    // An entry is listed only with data on both the first and last selected day. "to the 6th" has
    // none on the 7th and "from the 7th" none on the 5th.
    EXPECT_EQ(listed(), QStringList{"whole.dat"});
    EXPECT_EQ(FormCalendar->GroupBoxInfo->title(), ""); // whole.dat is not in the data folder

    // Dragging from the 9th back to the 8th is put in order: the 8th to the 10th.
    drag(may, 9, 8); // backwards
    EXPECT_EQ(FormCalendar->SelStart, at(2023, 5, 8));
    EXPECT_EQ(FormCalendar->SelEnd, at(2023, 5, 10));
    EXPECT_EQ(listed(), QStringList{"whole.dat"});
}

TEST_F(CalendarTest, ShiftCarriesASelectionIntoTheNextMonth)
{
    build({{"long.dat", at(2024, 1, 20, 10), at(2024, 2, 10, 14), 0}});
    TMonthGrid& january = month(2024, 1);
    TMonthGrid& february = month(2024, 2);
    drag(january, 30, 31);
    drag(february, 1, 2, Qt::ShiftModifier);
    // The start stays at January's 30th and the end moves to the day after 2 February.
    EXPECT_EQ(FormCalendar->SelStart, at(2024, 1, 30));
    EXPECT_EQ(FormCalendar->SelEnd, at(2024, 2, 3));
    EXPECT_EQ(listed(), QStringList{"long.dat"});

    drag(february, 5, 5); // without Shift: January's selection goes
    EXPECT_FALSE(january.HasSelection());
    EXPECT_EQ(FormCalendar->SelStart, at(2024, 2, 5));
    EXPECT_EQ(FormCalendar->SelEnd, at(2024, 2, 6));
}

TEST_F(CalendarTest, UseReturnsTheShownRunOfItsFile)
{
    const QString folder = dataFolder();
    writeDat(folder, "a.dat", datbuilder::threeChannelFile({runFrom({0, 0, 10, 5, 3, 23}, {0, 0, 14, 7, 3, 23}),
                                                            runFrom({0, 0, 10, 8, 3, 23}, {0, 0, 14, 9, 3, 23})}));
    writeDat(folder, "b.dat", datbuilder::threeChannelFile({runFrom({0, 0, 9, 8, 3, 23}, {0, 0, 12, 8, 3, 23})}));
    writeFile(folder, "damaged.dat", "not a DAT file");

    FormCalendar->ScanDataFolder(folder);
    QStringList names;
    for (const DATFileStruct& entry : FormCalendar->Entries)
        names << entry.Name;
    // Each run of a multi-run file becomes an entry with " (Run n)", a single-run file keeps its
    // plain name, and the damaged file adds no entry.
    EXPECT_EQ(names, (QStringList{"a.dat (Run 1)", "a.dat (Run 2)", "b.dat"}));

    QString path;
    DayTime start = 0, end = 0;
    int run = -1;
    const bool chosen = choose(
        [&] {
            drag(month(2023, 3), 8, 8);
            // On 8 March, the first run of a.dat (which ended on the 7th) is left out. The info
            // panel shows the first listed entry.
            EXPECT_EQ(listed(), (QStringList{"a.dat (Run 2)", "b.dat"}));
            EXPECT_EQ(FormCalendar->GroupBoxInfo->title(), "a.dat (Run 2)");
            EXPECT_EQ(FormCalendar->LabelReadings->text(), "3");
            EXPECT_EQ(FormCalendar->LabelSN->text(), "345");
            FormCalendar->ButtonUseClick();
        },
        path, start, end, run);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(path, folder + "/a.dat");
    // Run indexes count from 0, so "Run 2" returns 1.
    EXPECT_EQ(run, 1);
    // Start and end are the selected day, not the run's own times.
    EXPECT_EQ(start, at(2023, 3, 8));
    EXPECT_EQ(end, at(2023, 3, 9));
    EXPECT_TRUE(FormCalendar->Months.empty()); // freed when the chooser closed
}

// A file's own name may hold " (Run n)": its runs' entries show their details and Use returns them.
TEST_F(CalendarTest, FileNamesHoldingTheRunSuffixAreShownAndUsed)
{
    struct Case {
        int day;
        QString entry;
        QString file;
        int run;
    };
    const QString folder = dataFolder();
    writeDat(folder, "Trial (Run 2) copy.dat",
             datbuilder::threeChannelFile({runFrom({0, 0, 10, 5, 3, 23}, {0, 0, 14, 5, 3, 23}),
                                           runFrom({0, 0, 10, 8, 3, 23}, {0, 0, 14, 8, 3, 23})}));
    writeDat(folder, "Copy (Run 1).dat", datbuilder::threeChannelFile({runFrom({0, 0, 9, 12, 3, 23}, {0, 0, 12, 12, 3, 23})}));
    // Only a trailing " (Run n)" is taken as the run suffix, so a name that holds the same text
    // inside or before ".dat" still maps to the right file and run.
    const Case cases[] = {
        {5, "Trial (Run 2) copy.dat (Run 1)", "Trial (Run 2) copy.dat", 0},
        {8, "Trial (Run 2) copy.dat (Run 2)", "Trial (Run 2) copy.dat", 1},
        {12, "Copy (Run 1).dat", "Copy (Run 1).dat", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        QString path;
        DayTime start = 0, end = 0;
        int run = -1;
        const bool chosen = choose(
            [&] {
                drag(month(2023, 3), c.day, c.day);
                EXPECT_EQ(listed(), QStringList{c.entry});
                EXPECT_EQ(FormCalendar->GroupBoxInfo->title(), c.entry);
                EXPECT_EQ(FormCalendar->LabelReadings->text(), "3");
                FormCalendar->ButtonUseClick();
                // Closing the window if Use left it open makes Choose return instead of blocking
                // the loop.
                if (FormCalendar->isVisible())
                    FormCalendar->reject();
            },
            path, start, end, run);
        EXPECT_TRUE(chosen);
        EXPECT_EQ(path, folder + "/" + c.file);
        EXPECT_EQ(run, c.run);
        EXPECT_EQ(start, at(2023, 3, c.day));
    }
}

// Names as long as a file system takes: the side panel shows them shortened in its own width, so the months
// stay as many a row and the window as wide as before the selection; Use still returns the whole name.
TEST_F(CalendarTest, LongFileNamesLeaveThePanelTheMonthsAndTheWindowAsTheyWere)
{
    const QString folder = dataFolder();
    // File names of 134 and 60 characters; with the run suffix, the first entry is longer still.
    const QString longest = QString(130, u'k') + ".dat";
    const QString longer = QString(56, u'm') + ".dat";
    ASSERT_EQ(longest.size(), 134);
    ASSERT_EQ(longer.size(), 60);
    writeDat(folder, longest, datbuilder::threeChannelFile({runFrom({0, 0, 10, 5, 3, 23}, {0, 0, 14, 7, 3, 23}),
                                                            runFrom({0, 0, 10, 8, 3, 23}, {0, 0, 14, 9, 3, 23})}));
    writeDat(folder, longer, datbuilder::threeChannelFile({runFrom({0, 0, 9, 8, 3, 23}, {0, 0, 12, 8, 3, 23})}));

    QString path;
    DayTime start = 0, end = 0;
    int run = -1;
    const bool chosen = choose(
        [&] {
            const QWidget* panel = FormCalendar->GroupBoxInfo->parentWidget();
            const int windowWidth = FormCalendar->width();
            const int panelWidth = panel->width();
            const int monthsPerRow = FormCalendar->MonthsPerRow;
            ASSERT_GE(monthsPerRow, 2);

            drag(month(2023, 3), 8, 8);
            // The panel's layout and then the window's, as their layout requests would.
            panel->layout()->activate();
            FormCalendar->layout()->activate();
            QCoreApplication::processEvents();
            ASSERT_EQ(listed(), (QStringList{longest + " (Run 2)", longer}));
            EXPECT_EQ(FormCalendar->width(), windowWidth);
            EXPECT_EQ(panel->width(), panelWidth);
            EXPECT_EQ(FormCalendar->MonthsPerRow, monthsPerRow);
            for (int i = 0; i < FormCalendar->ListBoxDATs->count(); ++i)
                EXPECT_LE(FormCalendar->ListBoxDATs->visualItemRect(FormCalendar->ListBoxDATs->item(i)).width(),
                          FormCalendar->ListBoxDATs->viewport()->width())
                    << "line " << i << " is shortened within the list";
            const QString title = FormCalendar->GroupBoxInfo->title();
            EXPECT_TRUE(title.endsWith(" (Run 2)")) << title.toStdString();
            EXPECT_LE(FormCalendar->GroupBoxInfo->minimumSizeHint().width(), FormCalendar->GroupBoxInfo->width());
            // The tooltip keeps the whole entry text, which the shortened title does not.
            EXPECT_EQ(FormCalendar->GroupBoxInfo->toolTip(), longest + " (Run 2)");
            FormCalendar->ButtonUseClick();
        },
        path, start, end, run);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(path, folder + "/" + longest);
    EXPECT_EQ(run, 1);
}

TEST_F(CalendarTest, NothingToChooseOrCancelled)
{
    QString path;
    DayTime start = 0, end = 0;
    int run = 0;
    const QString folder = dataFolder();
    writeFile(folder, "damaged.dat", "not a DAT file");
    // A folder with only a damaged file makes Choose return false after showing the message, and
    // act is never needed.
    EXPECT_FALSE(choose([] {}, path, start, end, run));
    EXPECT_EQ(messages, QStringList{"No valid DAT Files could be found in your Data File Folder. Please select a "
                                    "valid folder in Preferences - Folders."});

    writeDat(folder, "b.dat", datbuilder::threeChannelFile({runFrom({0, 0, 9, 8, 3, 23}, {0, 0, 12, 8, 3, 23})}));
    // UseCalendar is set first so the test can see that ticking the don't-use box and cancelling
    // clears it.
    FormMain->UseCalendar = true;
    const bool chosen = choose(
        [&] {
            FormCalendar->ButtonUseClick(); // nothing listed: nothing happens
            EXPECT_TRUE(FormCalendar->isVisible());
            FormCalendar->CheckBoxDontUseCal->setChecked(true);
            FormCalendar->reject();
        },
        path, start, end, run);
    EXPECT_FALSE(chosen);
    EXPECT_FALSE(FormMain->UseCalendar);
}
