/*
 * Exercises the graph window's reading cursor and the readings table that comes with it. Each test
 * opens a generated DAT file through the fixture, switches the cursor on with its tool button,
 * then drives the chart with synthetic mouse events or the table with row selections. It checks
 * the result in the cursor state, the selected table row and the pixels drawn on the chart. Other
 * tests cover the table's stay-on-top setting, which is kept in the registry between tables, and
 * where the table first opens on a real desktop. The rest cover how the table is rebuilt after the
 * channels dialog, how it prints, and how its row times come from a time channel or the log
 * interval.
 */
#include "GraphWindowFixture.h"

#include "kestrum/graphs/CursorReadingRows.h"
#include "kestrum/graphs/forms/ReadingsTableModel.h"
#include "kestrum/graphs/forms/StoredColour.h"
#include "kestrum/graphs/forms/TFormShowReadings.h"
#include "platform/DayTime.h"
#include "platform/ui/CellGrid.h"
#include "platform/ui/GridPrinter.h"

#include <QItemSelectionModel>
#include <QWindow>
#include <QScreen>
#include <QGuiApplication>
#include <QPrinter>
#include <QToolButton>

using namespace graphfixtures;

namespace {

// Chart and run times are fractions of a day, so one minute is 1/1440; the row-time test turns the
// same units into seconds with 86400.
constexpr double Minute = 1.0 / 1440;

class GraphCursorTest : public GraphWindowTest {
protected:
    // Closes the window before the base teardown runs; the check allows for the desktop test,
    // which closes and resets the window itself between cases.
    void TearDown() override
    {
        if (window)
            window->close();
        GraphWindowTest::TearDown();
    }

    // Two channels, 20 readings a minute apart, the cursor switched on.
    TFormGraphView& openWithCursor()
    {
        // Twenty reading sets of two channels, each raw reading at flatRun's default of 500,
        // logged at the run record's default interval.
        TFormGraphView& view = open(file({channel(0), channel(1)}, {flatRun(20, 2)}));
        view.SpeedButtonCursor->click();
        return view;
    }

    // The table's heading rows sit above the readings, so grid row HeadingRows + 4 is reported as
    // reading 4; -1 means no row is selected.
    static int selectedReading(TFormGraphView& view)
    {
        const QModelIndexList rows = view.ReadingsWindow->GridData->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row() - ReadingsTableModel::HeadingRows;
    }

    // The columns inside the plot where the screen shows the cursor's colour, the inverse of the back colour.
    static std::vector<int> cursorColumns(TFormGraphView& view)
    {
        QCustomPlot* chart = view.Chart1;
        const QImage drawn = chart->grab().toImage();
        const QColor back = colourOfStored(view.Appearance.PanelColour);
        const QColor cursor(255 - back.red(), 255 - back.green(), 255 - back.blue());
        const QRect plot = chart->axisRect()->rect();
        std::vector<int> columns;
        for (int x = plot.left() + 2; x < plot.right() - 2; ++x)
            if (drawn.pixelColor(x, plot.top() + 3) == cursor)
                columns.push_back(x);
        return columns;
    }

    // Rounds the time's pixel to the nearest column at the plot's vertical centre. The press and
    // release come at the same point with no move between them, so the chart sees a click rather
    // than a drag.
    static void pressAt(QCustomPlot* chart, double time)
    {
        const QPoint at(int(std::lround(chart->xAxis->coordToPixel(time))), chart->axisRect()->center().y());
        QMouseEvent press(QEvent::MouseButtonPress, at, chart->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, chart->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &release);
    }
};

// A press at 4.6 minutes falls between readings 4 and 5, so it snaps back to reading 4. A press
// before the first reading selects reading 0.
TEST_F(GraphCursorTest, APressSnapsToTheReadingAtOrBeforeItAndSelectsItsRow)
{
    TFormGraphView& view = openWithCursor();
    ASSERT_TRUE(view.CursorOn);
    ASSERT_NE(view.ReadingsWindow, nullptr);
    EXPECT_TRUE(view.ReadingsWindow->isVisible());
    EXPECT_EQ(view.ReadingsWindow->Readings->rowCount(), ReadingsTableModel::HeadingRows + 20);
    const double start = view.DatFile->Runs[0].Start;

    pressAt(view.Chart1, start + 4.6 * Minute);
    EXPECT_EQ(selectedReading(view), 4);
    ASSERT_TRUE(view.CursorTime);
    EXPECT_NEAR(*view.CursorTime, start + 4 * Minute, 1e-9);
    EXPECT_NEAR(view.Chart1->xAxis->range().lower, start, 1e-9) << "the press made no zoom";

    // Widens the axis so that a time before the first reading lies inside the plot and can be
    // pressed.
    view.Chart1->xAxis->setRange(start - 5 * Minute, start + 10 * Minute);
    view.Chart1->replot();
    pressAt(view.Chart1, start - 2 * Minute);
    EXPECT_EQ(selectedReading(view), 0) << "before the first reading: the first";
}

// Selecting grid row HeadingRows + 10 selects reading 10, at start + 10 minutes. A line is taken
// to show when the pixel in its column differs from the one 3 px to its right.
TEST_F(GraphCursorTest, ARowChosenInTheTableMovesTheLineAndClosingTheTableRaisesTheButton)
{
    TFormGraphView& view = openWithCursor();
    const double start = view.DatFile->Runs[0].Start;
    view.ReadingsWindow->GridData->selectRow(ReadingsTableModel::HeadingRows + 10);
    ASSERT_TRUE(view.CursorTime);
    EXPECT_NEAR(*view.CursorTime, start + 10 * Minute, 1e-9);
    const int column = int(std::lround(view.Chart1->xAxis->coordToPixel(start + 10 * Minute)));
    const int y = view.Chart1->axisRect()->top() + 3;
    const auto lineShows = [&] {
        const QImage drawn = view.Chart1->toPixmap().toImage();
        return drawn.pixelColor(column, y) != drawn.pixelColor(column + 3, y);
    };
    EXPECT_TRUE(lineShows());

    view.ReadingsWindow->close();
    // Lets the events queued by the close be handled before the cursor state, the button and the
    // table pointer are checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(lineShows());
    EXPECT_FALSE(view.CursorOn);
    EXPECT_FALSE(view.SpeedButtonCursor->isChecked());
    EXPECT_EQ(view.ReadingsWindow, nullptr);
}

// The line stands at its reading's time whatever the window's size: a wider window or a maximised one moves
// the reading's column, and the line with it.
TEST_F(GraphCursorTest, TheLineStaysAtItsReadingThroughResizeAndMaximise)
{
    // The resize to 911 px and the wait for a new chart width come before the row is selected.
    // That way the line is first drawn at a layout that differs from the one the window opened
    // with.
    TFormGraphView& view = openWithCursor();
    const int opened = view.Chart1->width();
    view.resize(911, 700);
    const double reading = view.DatFile->Runs[0].Start + 13 * Minute;
    const auto lineAtReading = [&] {
        const int column = int(std::lround(view.Chart1->xAxis->coordToPixel(reading)));
        // Passes only when exactly one column shows the cursor colour, and it is the column the
        // reading's time maps to now.
        return cursorColumns(view) == std::vector<int>{column};
    };
    // The chart's width changes only once the new size has been applied, so the test spins until
    // it does.
    ASSERT_TRUE(testing_env::spinUntil([&] { return view.Chart1->width() != opened; }));
    view.ReadingsWindow->GridData->selectRow(ReadingsTableModel::HeadingRows + 13);
    ASSERT_TRUE(testing_env::spinUntil(lineAtReading));

    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"wider", [&] { view.resize(1450, 700); }},
        {"maximised", [&] { view.showMaximized(); }},
    };
    // Each change must first alter the chart's width; only then is the line expected to have moved
    // to the reading's new column.
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        const int width = view.Chart1->width();
        change.change();
        ASSERT_TRUE(testing_env::spinUntil([&] { return view.Chart1->width() != width; }));
        EXPECT_TRUE(testing_env::spinUntil(lineAtReading)) << "columns " << ::testing::PrintToString(cursorColumns(view));
    }
}

// The table opens on top by default. Turning that off and closing the table writes
// CursorAlwaysOnTop as 0 under PositionsKey. The next table opened by the cursor button reads it
// back and opens with the flag off and the button up.
TEST_F(GraphCursorTest, StayOnTopOffIsKeptForTheNextTable)
{
    TFormGraphView& view = openWithCursor();
    EXPECT_TRUE(view.ReadingsWindow->windowFlags() & Qt::WindowStaysOnTopHint);
    view.ReadingsWindow->SpeedButtonAlwaysOnTop->click();
    EXPECT_FALSE(view.ReadingsWindow->windowFlags() & Qt::WindowStaysOnTopHint);
    view.ReadingsWindow->close();
    QCoreApplication::processEvents();
    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(PositionsKey));
    EXPECT_EQ(registry.readInteger("CursorAlwaysOnTop"), 0);

    view.SpeedButtonCursor->click();
    ASSERT_NE(view.ReadingsWindow, nullptr);
    EXPECT_FALSE(view.ReadingsWindow->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(view.ReadingsWindow->SpeedButtonAlwaysOnTop->isChecked());
}

// Where the table first opens, frames counted as the window manager draws them: above the graph window when
// the screen has room there, else below it; never over the graph's title bar and tool bar, whose buttons it would
// hide while it stays on top.
class GraphCursorOnDesktopTest : public GraphCursorTest {
protected:
    void SetUp() override
    {
        // Frame geometry and exposure come only from a window manager, so without one the test is
        // skipped rather than failing.
        if (!testing_env::onDesktop())
            GTEST_SKIP() << "needs an X server with a window manager";
        GraphCursorTest::SetUp();
    }

    // The frame differs from the client geometry only once the window manager has added its
    // decorations.
    static bool framed(const QWidget& window) { return window.frameGeometry() != window.geometry(); }
};

TEST_F(GraphCursorOnDesktopTest, TheTableOpensClearOfTheGraphWindowsTitleBarAndToolBar)
{
    // With the graph 300 px below the top of the available area the table is expected above it.
    // With the graph at the very top there is no room, so the table is expected below it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* graph;
        int top;
        bool above;
    } cases[] = {{"low on the screen", area.top() + 300, true}, {"at the top of the screen", area.top(), false}};
    for (const auto& place : cases) {
        SCOPED_TRACE(place.graph);
        platform::Registry().deleteKey(PositionsKey); // the first place, not the one the last table left
        TFormGraphView& view = open(file({channel(0), channel(1)}, {flatRun(20, 2)}));
        view.resize(700, 500);
        view.move(area.left() + 20, place.top);
        // Waits until the window manager has framed the graph and put the frame's top where it was
        // moved, so the table's placement is computed from the real frame.
        ASSERT_TRUE(testing_env::spinUntil([&] { return framed(view) && view.frameGeometry().top() == place.top; }))
            << "the graph window's frame lies at " << view.frameGeometry().top();
        view.SpeedButtonCursor->click();
        ASSERT_NE(view.ReadingsWindow, nullptr);
        const TFormShowReadings& table = *view.ReadingsWindow;
        ASSERT_TRUE(testing_env::spinUntil([&] { return framed(table) && table.windowHandle()->isExposed(); }));
        const QRect graph = view.frameGeometry();
        // The bottom of the cursor button, in screen coordinates, marks the bottom of the tool
        // bar. The protected band runs from the frame's top down to it.
        const int buttonsBottom = view.SpeedButtonCursor->mapToGlobal(view.SpeedButtonCursor->rect().bottomLeft()).y();
        const QRect titleAndToolBar(graph.topLeft(), QPoint(graph.right(), buttonsBottom));
        EXPECT_FALSE(table.frameGeometry().intersects(titleAndToolBar))
            << "the table's frame " << table.frameGeometry().top() << " to " << table.frameGeometry().bottom()
            << " covers the graph's title and tool bar " << graph.top() << " to " << buttonsBottom;
        EXPECT_EQ(table.frameGeometry().bottom() < graph.top(), place.above);
        EXPECT_TRUE(area.contains(table.frameGeometry()));
        // Closed and dropped so that the next case opens a fresh graph window.
        window->close();
        window.reset();
    }
}

// Three hundred readings are enough for the print plan to need more than one page. Applying the
// channels dialog while the table is open refills it, and the row count shows no reading was added
// twice.
TEST_F(GraphCursorTest, ARefillAfterTheChannelsDialogShowsEachReadingOnceAndPrintsHeadingsOnEveryPage)
{
    TFormGraphView& view = open(file({channel(0), channel(1)}, {flatRun(300, 2)}));
    view.SpeedButtonCursor->click();
    withChannelsDialog(view, [](TSelectChansForm& dialog) { dialog.ButtonApplyClick(); });
    ASSERT_NE(view.ReadingsWindow, nullptr);
    EXPECT_EQ(view.ReadingsWindow->Readings->rowCount(), ReadingsTableModel::HeadingRows + 300);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    platform::ui::GridPrintOptions options;
    options.headingRows = ReadingsTableModel::HeadingRows;
    options.headingColumns = 1;
    const QList<platform::ui::GridPage> pages = platform::ui::planGridPages(*view.ReadingsWindow->Readings, options,
                                                                            printer);
    ASSERT_GT(pages.size(), 1);
    for (int p = 0; p < pages.size(); ++p) {
        // Every page starts with grid rows 0 and 1, the heading rows, and with column 0. Footers
        // count pages from 1.
        EXPECT_EQ(pages[p].rows.mid(0, 2), (QList<int>{0, 1})) << p;
        EXPECT_EQ(pages[p].columns.first(), 0) << p;
        EXPECT_EQ(pages[p].footer, QString("Page: %1").arg(p + 1));
    }
    // A unique PDF name in the test's temporary folder, so runs do not overwrite each other's
    // output.
    const QString pdf = testing_env::tempDir() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
    QString jobName;
    // Replaces the print dialog: it sends the job to the PDF file and records the job name, and
    // returning true goes on with printing.
    platform::ui::setPrinterAnswererForTesting([&](QPrinter& printer) {
        printer.setOutputFileName(pdf);
        jobName = printer.docName();
        return true;
    });
    view.ReadingsWindow->SpeedButtonPrintGraph->click();
    EXPECT_EQ(jobName, "Kestrum");
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

// One case for the row-time test: the time exponent and the time channel's raw word for each set;
// an empty list means no time channel. It also holds the ElapsedTime setting, the run's log
// interval, the expected seconds of each row after the first row, and whether tenths of a second
// are shown.
struct TimeRowsCase {
    const char* name;
    // Stored into the file as uint8_t, so -1 is written as 255.
    int8_t exponent;
    std::vector<uint16_t> timeWords;
    bool elapsed;
    uint32_t logInterval;
    std::vector<double> secondsAfterFirst; // of each row
    bool tenths;
};

// The rows as the graph window builds them: its channel settings leave the time channel out, so the table
// finds it among the file's logged channels.
TEST_F(GraphCursorTest, RowTimesFollowTheTimeChannelOrTheLogInterval)
{
    // In the first case four time words give three rows, because the wrap mark adds no row.
    const TimeRowsCase cases[] = {
        {"a wrap mark makes no row but moves the time", -1, {10, 10, 64800, 10}, false, 60, {0, 1, 6482}, true},
        {"whole seconds", 0, {5, 5, 5}, false, 60, {0, 5, 10}, false},
        {"no time channel: the log interval", 0, {}, true, 3600, {0, 3600, 7200}, false},
    };
    for (const TimeRowsCase& c : cases) {
        std::vector<datbuilder::ChannelRecord> channels{channel(0)};
        std::vector<std::vector<uint16_t>> sets;
        // With time words, a second channel of type 'F' in seconds carries them and each set is
        // {500, word}. Without them each of the three sets holds only the data channel.
        if (!c.timeWords.empty()) {
            channels.push_back(channel(1, 'F', "s"));
            for (uint16_t word : c.timeWords)
                sets.push_back({500, word});
        } else {
            sets.assign(3, {500});
        }
        datbuilder::DatFile dat = file(channels, {run(sets, c.logInterval)});
        dat.timeExponent = uint8_t(c.exponent);
        {
            platform::Registry registry;
            ASSERT_TRUE(registry.openKey(GraphingKey, true));
            registry.writeBool("ElapsedTime", c.elapsed);
        }
        TFormGraphView& view = open(dat);
        view.SpeedButtonCursor->click();
        ASSERT_NE(view.ReadingsWindow, nullptr) << c.name;
        const CursorReadingRows& rows = view.ReadingsWindow->Readings->rows();
        ASSERT_EQ(rows.rowCount(), int(c.secondsAfterFirst.size())) << c.name;
        EXPECT_EQ(rows.columnCount(), 1) << c.name << ": the time channel has no column";
        EXPECT_EQ(rows.showTenths(), c.tenths) << c.name;
        for (int r = 0; r < rows.rowCount(); ++r) {
            // The difference in days is turned into seconds with a 1 ms tolerance. Looking up each
            // row's own time must return that row, not the one before it.
            EXPECT_NEAR((rows.time(r) - rows.time(0)) * 86400, c.secondsAfterFirst[size_t(r)], 1e-3) << c.name << r;
            EXPECT_EQ(rows.rowAtOrBefore(rows.time(r)), r) << c.name << r;
        }
        // With tenths shown, the first row's text ends in the locale's decimal point followed by
        // 0.
        if (c.tenths)
            EXPECT_TRUE(rows.timeText(0).endsWith(QLocale().decimalPoint() + QString("0"))) << rows.timeText(0).toStdString();
        view.close();
    }
}

// Twenty-seven hourly sets put row 25 at 25 hours after the first row. Elapsed text wraps at a
// day, so it reads one hour, the same as row 1.
TEST(CursorReadingRowsTest, ElapsedTimePastADayWrapsTheHours)
{
    std::vector<std::vector<uint16_t>> sets(27, {500});
    std::unique_ptr<TDATFile1000> model = load(file({channel(0)}, {run(sets, 3600)}));
    ASSERT_TRUE(model);
    std::vector<ChanGraphSettings> settings(1);
    settings[0].Channel = model->Channels[0];
    settings[0].AxisCode = AxisCode::Left;
    // Built straight from the loaded model and a single left-axis channel setting, without a graph
    // window.
    const CursorReadingRows rows(*model, 0, settings, true);
    EXPECT_EQ(rows.timeText(25), platform::timeToString(1.0 / 24));
    EXPECT_EQ(rows.timeText(25), rows.timeText(1));
}

} // namespace
