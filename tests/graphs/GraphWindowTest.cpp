/*
 * Exercises the graph window end to end offscreen: opening DAT files built by the test, placing
 * channels on axes by their units, zooming and panning, decimated drawing of large runs, stored
 * graph settings, printing and copying, the channels dialog, and saved graph setup files. Each
 * test opens a window through the fixture's open. That call writes the file to a temporary path,
 * which the file dialog answerer returns, and the test then checks the widgets, series and
 * registry values the window leaves behind. Message box texts are recorded in messages and file
 * dialog requests in requests. The graph settings keys are deleted before each test, so defaults
 * apply. GraphSetupTest adds a TCore and a logger folder holding one logger file, so setup files
 * can be matched against a known logger.
 */
#include "FileSizeLimit.h"
#include "GraphFixtures.h"
#include "GraphWindowFixture.h"
#include "TestEnvironment.h"
#include "TimeAxisLabels.h"

#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/data/DatCompanionFiles.h"
#include "kestrum/data/DatFormat.h"
#include "kestrum/data/DataGridModel.h"
#include "kestrum/data/FillDataGrid.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/forms/TFormDATView.h"
#include "kestrum/graphs/GraphingKey.h"
#include "kestrum/graphs/forms/DecimatedGraph.h"
#include "kestrum/graphs/forms/GraphTimeTicker.h"
#include "kestrum/graphs/forms/TFormGraphView.h"
#include "kestrum/graphs/forms/TSelectChansForm.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/link/ReadingConversions.h"
#include "platform/DayTime.h"
#include "platform/Launcher.h"
#include "platform/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HelpContext.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTimeEdit>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <gtest/gtest.h>
#include <qcustomplot.h>

using namespace graphfixtures;

namespace {

// One minute as a fraction of a day, the unit of run times and chart keys: a run of 100 readings a
// minute apart spans 99 of these.
constexpr double Minute = 1.0 / 1440;

TEST_F(GraphWindowTest, ChannelsGoToTheAxesByTheirUnits)
{
    TFormGraphView& view = open(file({channel(0, 31, "C"), channel(1, 31, "C"), channel(2, 40, "%RH"),
                                      channel(3, 41, "mA")},
                                     {flatRun(5, 4)}));
    ASSERT_TRUE(view.isVisible());
    // Codes follow the units. Both C channels take code 1 with the left axis, %RH takes 2 with the
    // right axis, and mA, a third unit, gets 0, the not-plotted code that later tests choose as
    // AxisCode::NotPlotted.
    EXPECT_EQ(codes(view), (std::vector<uint8_t>{1, 1, 2, 0}));
    EXPECT_EQ(view.LeftUnits, "C");
    EXPECT_EQ(view.RightUnits, "%RH");
    EXPECT_TRUE(view.MainChartUsed);
    EXPECT_FALSE(view.EventChartUsed);
    EXPECT_TRUE(view.Chart1->isVisible());
    EXPECT_FALSE(view.ChartEvent->isVisible());
    // -20.0 .. 80.0 on both axes, scaled to steps of 5.
    EXPECT_DOUBLE_EQ(view.Chart1->yAxis->range().lower, -20);
    EXPECT_DOUBLE_EQ(view.Chart1->yAxis->range().upper, 80);
    // The first file dialog request is the open dialog, which the fixture answers with the written
    // file.
    EXPECT_EQ(requests.at(0).title, "View Graph");
}

TEST_F(GraphWindowTest, ChannelsWithinOneUnitKeepTheirRangeInsteadOfZeroToZero)
{
    datbuilder::ChannelRecord small = channel(0);
    // A span smaller than one unit, so a range rounded to whole units would leave lower and upper
    // equal.
    small.span = 200;
    small.min = -100;
    small.decimal = 2; // -1.00 .. 1.00
    TFormGraphView& view = open(file({small}, {flatRun(5, 1)}));
    EXPECT_DOUBLE_EQ(view.Chart1->yAxis->range().lower, -1);
    EXPECT_DOUBLE_EQ(view.Chart1->yAxis->range().upper, 1);
}

TEST_F(GraphWindowTest, TheRunListOffersRunsWithMoreThanOneReadingAndShowsTheLast)
{
    // flatRun's first argument is the reading count, so this run has a single reading. The run
    // list leaves it out, but the names keep the file's run numbers.
    datbuilder::RunRecord second = flatRun(1, 1);
    second.start = {0, 0, 12, 2, 6, 24};
    datbuilder::RunRecord third = flatRun(5, 1);
    third.start = {0, 0, 12, 3, 6, 24};
    TFormGraphView& view = open(file({channel(0)}, {flatRun(5, 1), second, third}));
    ASSERT_EQ(view.ComboBoxRun->count(), 2);
    EXPECT_EQ(view.ComboBoxRun->itemText(0), "Run 1");
    EXPECT_EQ(view.ComboBoxRun->itemText(1), "Run 3");
    // RunIndex counts the file's runs, not the list's items: "Run 3" is list item 1 but run index
    // 2.
    EXPECT_EQ(view.RunIndex, 2);
    EXPECT_EQ(view.ComboBoxRun->currentText(), "Run 3");
    EXPECT_NEAR(view.WindowStart, view.DatFile->Runs[2].Start, 1e-9);

    view.ComboBoxRun->setCurrentIndex(0);
    // The change handler is called directly once the index is set. The time axis then starts at
    // run 0's start.
    view.ComboBoxRunChange();
    EXPECT_EQ(view.RunIndex, 0);
    EXPECT_NEAR(view.Chart1->xAxis->range().lower, view.DatFile->Runs[0].Start, 1e-9);
}

TEST_F(GraphWindowTest, FilesThatCannotBeGraphedLeaveNoWindow)
{
    TFormGraphView& view = open(file({channel(0)}, {flatRun(1, 1)}));
    EXPECT_FALSE(view.isVisible());
    // A file whose only run has one reading cannot be graphed. One message box is shown and the
    // window stays hidden.
    EXPECT_EQ(messages, QStringList{langText(140)});

    messages.clear();
    answerPath.clear(); // the open dialog cancelled
    // With no path answered, a new window opens nothing, stays hidden and shows no message.
    window = std::make_unique<TFormGraphView>(nullptr);
    window->OpenAndPlot("none");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(GraphWindowTest, EventChannelsEachFillEightStepSeriesOnTheEventChart)
{
    TFormGraphView& view = open(file({channel(0), channel(1, 61, ""), channel(2, 61, "")},
                                     {run({{500, 0x05, 0x80}, {500, 0x00, 0x00}})}));
    EXPECT_EQ(codes(view), (std::vector<uint8_t>{1, 3, 3}));
    // Each event channel fills eight step series, so two channels give 16, all on the event chart.
    ASSERT_EQ(view.EventSeries.size(), 16u);
    // Series 0, 1 and 15 start at 1.4, 1.6 and 8.4, so each series is drawn at its own level and
    // none overlap.
    EXPECT_DOUBLE_EQ(view.EventSeries[0]->data().points()[0].y, 1.4);
    EXPECT_DOUBLE_EQ(view.EventSeries[1]->data().points()[0].y, 1.6);
    EXPECT_DOUBLE_EQ(view.EventSeries[15]->data().points()[0].y, 8.4);
    EXPECT_EQ(view.EventSeries[0]->name(), "Input 1");
    EXPECT_TRUE(view.ChartEvent->isVisible());
    // The plotting areas of both charts share their left and right edges.
    view.Chart1->replot();
    view.ChartEvent->replot();
    EXPECT_EQ(view.Chart1->axisRect()->left(), view.ChartEvent->axisRect()->left());
    EXPECT_EQ(view.Chart1->axisRect()->right(), view.ChartEvent->axisRect()->right());
}

TEST_F(GraphWindowTest, TheWindRoseShowsSectorsClockwiseFromNorth)
{
    // A Deg channel whose raw values run from 0 to 3600, which puts it on the wind rose rather
    // than the main chart.
    datbuilder::ChannelRecord direction = channel(0, 12, "Deg");
    direction.span = 3600;
    direction.min = 0;
    direction.maxVal = 3600;
    TFormGraphView& view = open(file({direction}, {run({{3500}, {3487}, {900}, {900}})}));
    ASSERT_TRUE(view.WindRoseUsed);
    ASSERT_TRUE(view.DirectionSeries);
    EXPECT_TRUE(view.ChartWindRose->isVisible());
    EXPECT_FALSE(view.Chart1->isVisible());
    const auto data = view.DirectionSeries->data();
    const auto valueAt = [&](double bearing) { return data->findBegin(bearing, false)->value; };
    // Sector values are percentages of the four readings: 25 for each sector holding one reading,
    // and 50 for the sector at 90 that holds both readings of 900.
    EXPECT_DOUBLE_EQ(valueAt(0), 25);
    EXPECT_DOUBLE_EQ(valueAt(337.5), 25);
    EXPECT_DOUBLE_EQ(valueAt(90), 50);
    view.ChartWindRose->replot();
    const QCPPolarAxisAngular* angular = view.DirectionSeries->keyAxis();
    const QPointF centre = angular->center();
    // A point at bearing 0 lies straight above the centre and one at 90 lies to its right, so
    // bearings run clockwise from north at the top.
    const QPointF north = angular->coordToPixel(0, 10);
    const QPointF east = angular->coordToPixel(90, 10);
    EXPECT_LT(north.y(), centre.y());
    EXPECT_NEAR(north.x(), centre.x(), 0.5);
    EXPECT_GT(east.x(), centre.x());
}

TEST_F(GraphWindowTest, ZoomingBelowTenIntervalsWidensAndTheEventChartFollows)
{
    TFormGraphView& view = open(file({channel(0), channel(1, 61, "")}, {flatRun(100, 2)}));
    view.Chart1->replot();
    QCPAxis* time = view.Chart1->xAxis;
    const double start = view.DatFile->Runs[0].Start;
    // Five pixels below the top of the plotting area, so the press lands inside it.
    const int top = view.Chart1->axisRect()->top() + 5;
    // The band runs from minute 40 to minute 43: three one-minute intervals, fewer than ten. The
    // zoom therefore widens to ten minutes about the band's centre.
    const QPoint from(int(time->coordToPixel(start + 40 * Minute)), top);
    const QPoint to(int(time->coordToPixel(start + 43 * Minute)), top + 50);
    // The centre is taken from the pixel positions, not the minutes, because truncating the pixels
    // to int shifts the band slightly.
    const double centre = (time->pixelToCoord(from.x()) + time->pixelToCoord(to.x())) / 2;
    drag(view.Chart1, from, to, Qt::LeftButton);
    EXPECT_NEAR(time->range().size(), 10 * Minute, 1e-9);
    EXPECT_NEAR(time->range().center(), centre, 1e-9);
    EXPECT_EQ(view.ChartEvent->xAxis->range(), time->range());
    EXPECT_DOUBLE_EQ(view.WindowStart, time->range().lower);
    // The zoom flag is cleared once the drag has ended.
    EXPECT_FALSE(view.Zooming);

    // A band drawn leftwards undoes the zoom: the whole run again.
    drag(view.Chart1, to, from, Qt::LeftButton);
    EXPECT_NEAR(time->range().lower, start, 1e-9);
    // Back to the whole run: 100 readings a minute apart span 99 minutes.
    EXPECT_NEAR(time->range().upper, start + 99 * Minute, 1e-9);
    EXPECT_EQ(view.ChartEvent->xAxis->range(), time->range());
}

TEST_F(GraphWindowTest, AMillionReadingsAreDrawnByColumnAndExactlyWhenZoomedIn)
{
    // Spike and GapAt are reading indices. Every other reading cycles through 300 to 499.
    constexpr int Sets = 1'000'000;
    constexpr int Spike = 600'000;
    constexpr int GapAt = 600'150;
    datbuilder::RunRecord big;
    big.logInterval = 1;
    big.readings.resize(Sets);
    for (int g = 0; g < Sets; ++g)
        big.readings[size_t(g)] = uint16_t(300 + g % 200);
    // A single reading of 990 stands well above the rest. The full view must still draw it, which
    // the test expects as a y of 79.0.
    big.readings[Spike] = 990;
    // An Open marker reading, which the pan below expects to be drawn as a gap.
    big.readings[GapAt] = readings::MarkerOpen;
    TFormGraphView& view = open(file({channel(0)}, {big}));
    ASSERT_TRUE(view.isVisible());
    DecimatedGraph* series = view.ChannelSeries.at(0);
    ASSERT_EQ(series->data().size(), size_t(Sets));

    view.Chart1->replot();
    const auto& full = series->lastDrawnPoints();
    // Fewer than eight drawn points per pixel column, so the million readings are drawn decimated,
    // yet the spike's value survives decimation.
    EXPECT_LT(full.size(), size_t(view.Chart1->axisRect()->width()) * 8);
    EXPECT_TRUE(std::any_of(full.begin(), full.end(), [](const PlotPoint& p) { return p.y == 79.0; }));

    // Zoomed onto readings 599,900 .. 600,099: those 200 points and the one beyond each end.
    const auto& points = series->data().points();
    const double second = 1.0 / 86400;
    // With logInterval 1 the readings are one second apart. The range runs from reading 599,900 to
    // reading 600,099.
    view.Chart1->xAxis->setRange(points[599'900].x, points[600'099].x);
    view.Chart1->replot();
    const auto zoomed = series->lastDrawnPoints();
    // 202 points: the 200 in range plus one beyond each end, so the line reaches both edges of the
    // plotting area.
    ASSERT_EQ(zoomed.size(), 202u);
    for (size_t i = 0; i < zoomed.size(); ++i)
        EXPECT_EQ(zoomed[i].x, points[599'899 + i].x);

    // Panned on by half the width: the readings that come next, and the Open reading among them is a gap.
    const int y = view.Chart1->axisRect()->center().y();
    const int x = view.Chart1->axisRect()->center().x();
    // A right-button drag from a quarter of the width right of centre to a quarter left of it pans
    // by half the width, towards later times.
    const int quarter = view.Chart1->axisRect()->width() / 4;
    const double before = view.Chart1->xAxis->range().lower;
    drag(view.Chart1, QPoint(x + quarter, y), QPoint(x - quarter, y), Qt::RightButton);
    const double moved = view.Chart1->xAxis->range().lower - before;
    EXPECT_GT(moved, 0);
    view.Chart1->replot();
    const auto panned = series->lastDrawnPoints();
    // The first drawn point moves by the pan rounded to whole one-second readings, within one and
    // a half seconds.
    EXPECT_NEAR(panned.front().x, zoomed.front().x + std::round(moved / second) * second, 1.5 * second);
    EXPECT_TRUE(std::any_of(panned.begin(), panned.end(), [](const PlotPoint& p) { return p.isGap(); }));
    // WindowStart follows the pan.
    EXPECT_EQ(view.WindowStart, view.Chart1->xAxis->range().lower);
}

TEST_F(GraphWindowTest, OpenAndCloseOnAnEmptyStoreWriteTheDefaults)
{
    TFormGraphView& view = open(file({channel(0), channel(1)}, {flatRun(5, 2)}));
    view.close();
    EXPECT_FALSE(view.isVisible());
    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(GraphingKey));
    // The values the window writes on close when the store held none. Only the two channels'
    // colours are written, and a third channel colour is not.
    const std::pair<const char*, int> defaults[] = {
        {"LineWidth", 2},          {"ShowLegend", 1},        {"LegendAlignment", 0},        {"View3D", 0},
        {"Elevation", 350},        {"Rotation", 350},        {"Chart3DPercent", 10},        {"GradientVisible", 0},
        {"AnimatedZoom", 0},       {"PlotStyle", 0},         {"Maxpoints", 500},            {"BackColour", 0xFFFFFF},
        {"GradientEndColour", 0x0000FF}, {"PanelColour", 0xC0C0C0}, {"ShowSelectChansOnPlot", 0},
        {"NoOfLabelsOnTimeAxis", 5}, {"ElapsedTime", 0},     {"GraphChannelColour0", 0x000000},
        {"GraphChannelColour1", 0xFF0000},
    };
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(registry.readInteger(name, -1), value) << name;
    EXPECT_FALSE(registry.valueExists("GraphChannelColour2"));
    ASSERT_TRUE(registry.openKeyReadOnly(PositionsKey));
    // Closing also stores the window's position under PositionsKey.
    EXPECT_TRUE(registry.valueExists("GraphFormWidth"));
}

TEST_F(GraphWindowTest, StoredValuesOutsideTheirLimitsAreBroughtIn)
{
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(GraphingKey, true));
        // Each value lies outside its limit. The window raises the label count to 2 and Maxpoints
        // to 1, and picks a channel colour other than the black background.
        registry.writeInteger("NoOfLabelsOnTimeAxis", 0);
        registry.writeInteger("Maxpoints", -4);
        registry.writeInteger("PlotStyle", 7);
        registry.writeInteger("BackColour", 0x000000);
    }
    TFormGraphView& view = open(file({channel(0)}, {flatRun(5, 1)}));
    EXPECT_EQ(view.Appearance.NoOfLabelsOnTimeAxis, 2);
    EXPECT_EQ(view.Appearance.Maxpoints, 1);
    EXPECT_EQ(view.ChannelSeries[0]->data().size(), 5u); // plotted as all points
    EXPECT_EQ(view.ChanSettings[0].Colour, 0xFF0000u);    // black on black is passed over
}

TEST_F(GraphWindowTest, PrintGivesOnePdfPageAndCopyGivesAPictureAndADrawing)
{
    TFormGraphView& view = open(file({channel(0), channel(1, 61, "")}, {flatRun(20, 2)}));
    // printToPdf captures what the Print button sends to the printer: one page under the document
    // name "Kestrum Graph".
    const testing_env::PrintedPdf printed = testing_env::printToPdf([&] { view.SpeedButtonPrint->click(); });
    EXPECT_EQ(printed.documentName, "Kestrum Graph");
    EXPECT_EQ(printed.pages, 1);

    // Copy puts an image, PNG bytes and an SVG drawing on the clipboard together.
    view.CopyChart(view.ChartEvent);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->hasImage());
    EXPECT_FALSE(copied->data("image/png").isEmpty());
    EXPECT_TRUE(copied->data("image/svg+xml").startsWith("<?xml"));

    // The save dialog is answered with a new .bmp path. The file written must begin with the BMP
    // signature "BM".
    answerPath = testing_env::tempDir() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".bmp";
    view.SaveChart(view.Chart1);
    EXPECT_EQ(requests.back().title, "Save Graph As Bitmap");
    QFile bitmap(answerPath);
    ASSERT_TRUE(bitmap.open(QIODevice::ReadOnly));
    EXPECT_TRUE(bitmap.read(2) == "BM");
}

TEST_F(GraphWindowTest, ARightClickBesideThePlottingAreaOpensThatChartsFileMenu)
{
    TFormGraphView& view = open(file({channel(0), channel(1, 61, "")}, {flatRun(20, 2)}));
    view.ChartEvent->replot();
    // Five pixels left of the plotting area, beside the axis, at mid height. A press and release
    // at the same point makes a right click.
    const QPoint besideAxis(view.ChartEvent->axisRect()->left() - 5, view.ChartEvent->axisRect()->center().y());
    drag(view.ChartEvent, besideAxis, besideAxis, Qt::RightButton);
    auto* menu = view.ChartEvent->findChild<QMenu*>("FileMenu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // Each chart owns a FileMenu. Only the menu of the clicked chart opens.
    EXPECT_FALSE(view.Chart1->findChild<QMenu*>("FileMenu")->isVisible());
}

TEST_F(GraphWindowTest, TimeLabelsShowMidnightWithItsTimeAndElapsedTimeAsHours)
{
    TFormGraphView& view = open(file({channel(0)}, {flatRun(5, 1)}));
    auto ticker = view.Chart1->xAxis->ticker().dynamicCast<GraphTimeTicker>();
    ASSERT_TRUE(ticker);
    // A label at exactly midnight shows the date followed by 00:00:00. Other times go through
    // dateTimeToString.
    EXPECT_EQ(ticker->labelText(45000.0), platform::dateToString(45000.0) + " 00:00:00");
    EXPECT_EQ(ticker->labelText(45000.5), platform::dateTimeToString(45000.5));
    ticker->setElapsedTime(true);
    // With elapsed time, 1.5/24 of a day reads as 01:30:00.
    EXPECT_EQ(ticker->labelText(1.5 / 24), "01:30:00");
}

TEST_F(GraphWindowTest, TimeLabelsNeitherOverlapNorLeaveTheChartAtAnyWidthOrZoom)
{
    datbuilder::RunRecord eightHours = flatRun(481, 2);
    eightHours.start = {0, 0, 8, 16, 3, 24};
    eightHours.end = {0, 0, 16, 16, 3, 24};
    // Both charts share margins set by the window; the main chart alone sets its own.
    for (const datbuilder::DatFile& dat :
         {file({channel(0), channel(1, 61, "")}, {eightHours}), file({channel(0), channel(1)}, {eightHours})}) {
        TFormGraphView& view = open(dat);
        // A fixed height, so the time labels are checked at one size for both files.
        view.resize(view.width(), 633);
        testing_env::expectWholeTimeLabels(
            view, {view.Chart1, view.ChartEvent},
            {{95 * Minute, 215 * Minute}, {61 * Minute, 71 * Minute}, {7 * Minute, 17.5 * Minute}});
    }
}

// The close is not refused: the opening stops, and the close's work is done once it has unwound.
TEST_F(GraphWindowTest, ACloseDuringTheOpeningStopsItAndWritesTheSettingsOnce)
{
    window = std::make_unique<TFormGraphView>(nullptr);
    answerPath = testing_env::writeTempFile("close-during-plot.dat", file({channel(0)}, {flatRun(200'000, 1)}).bytes());
    // Queued for the event loop, which OpenAndPlot runs while loading the long run, so the close
    // arrives during the opening. The close must be accepted.
    QTimer::singleShot(0, window.get(), [this] { EXPECT_TRUE(window->close()); });
    window->OpenAndPlot("none");
    EXPECT_FALSE(window->isVisible());
    // The opening stopped, and the window keeps no file.
    EXPECT_FALSE(window->DatFile);
    // Written once: a later close writes nothing again.
    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(GraphingKey));
    EXPECT_TRUE(registry.valueExists("LineWidth"));
    registry.closeKey();
    // The key is deleted and the window closed again. The key must stay absent, showing that the
    // second close writes nothing.
    registry.deleteKey(GraphingKey);
    window->close();
    EXPECT_FALSE(registry.keyExists(GraphingKey));
}

TEST_F(GraphWindowTest, TheSummaryGetsTheVisibleWindowAsDateTimesAlsoWithElapsedTime)
{
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(GraphingKey, true));
        registry.writeBool("ElapsedTime", true);
    }
    TFormGraphView& view = open(file({channel(0)}, {flatRun(100, 1)}));
    // Minutes 20 to 30 from day 0, yet the summary gets the run start plus those minutes: with
    // elapsed time the axis counts from the run's start.
    view.Chart1->xAxis->setRange(20 * Minute, 30 * Minute);
    // Chart1Scroll picks up the new range, as a scroll by the user would.
    view.Chart1Scroll();
    view.SpeedButtonDATSummary->click();
    ASSERT_TRUE(view.SummaryWindow);
    EXPECT_TRUE(view.SummaryWindow->isVisible());
    const double start = view.DatFile->Runs[0].Start;
    EXPECT_NEAR(view.SummaryWindow->WindowStart.at(0), start + 20 * Minute, 1e-6);
    EXPECT_NEAR(view.SummaryWindow->WindowEnd.at(0), start + 30 * Minute, 1e-6);
    view.close();
    // Closing the graph window also closes its summary and clears the pointer to it.
    EXPECT_FALSE(view.SummaryWindow);
}

// As at the program's end: the graph window is deleted without a close while its summary fills the Data page
// and its cursor readings are shown.
TEST_F(GraphWindowTest, DeletingTheWindowWhileItsSummaryFillsTheDataPageStopsTheFillFirst)
{
    // 40,000 readings keep the Data page fill running long enough to catch it midway.
    TFormGraphView& view = open(file({channel(0), channel(1)}, {flatRun(40'000, 2)}));
    view.SpeedButtonCursor->click();
    ASSERT_NE(view.ReadingsWindow, nullptr);
    view.SpeedButtonDATSummary->click();
    ASSERT_TRUE(view.SummaryWindow);
    TFormDATView& summary = *view.SummaryWindow;
    summary.PageControl1->setCurrentIndex(TFormDATView::DataPageIndex);
    // Past its first hand-over, the fill waits with rows and progress for the next.
    const auto firstRowWritten = [&] { return summary.DataCells->rowsWritten() > DataGridModel::HeadingRows; };
    // Events are run until a data row past the headings is written. At that point FillThread must
    // still be set.
    ASSERT_TRUE(testing_env::spinUntil(firstRowWritten));
    ASSERT_NE(FillThread, nullptr);

    // Deleting the window without a close must stop the fill first, which leaves FillThread null.
    window.reset();
    EXPECT_EQ(FillThread, nullptr);
}

TEST_F(GraphWindowTest, FilesOfMoreThan125ChannelsHaveASlotForEach)
{
    std::vector<datbuilder::ChannelRecord> channels;
    // 130 channels, more than 125, and each one gets its own series.
    for (int i = 0; i < 130; ++i)
        channels.push_back(channel(uint8_t(i)));
    TFormGraphView& view = open(file(channels, {flatRun(3, 130)}));
    ASSERT_EQ(view.ChannelSeries.size(), 130u);
    EXPECT_EQ(view.ChannelSeries[129]->data().size(), 3u);
    // Channel 100 has the same colour as channel 0, so channel colours repeat across a large file.
    EXPECT_EQ(view.ChanSettings[100].Colour, view.ChanSettings[0].Colour);
}


// The channels dialog.

datbuilder::ChannelRecord scaled(uint8_t number, int16_t min, uint16_t span, const QByteArray& units)
{
    // The min and span are raw values, read with the decimal that channel() sets: per the comment
    // below, a min of 0 and a span of 1000 give 0 to 100 C.
    datbuilder::ChannelRecord record = channel(number, 31, units);
    record.min = min;
    record.span = span;
    return record;
}

TEST_F(GraphWindowTest, ChannelsPutOnAnUnusedAxisGiveItTheirJointRangeAndApplyPlotsThem)
{
    // 0..100 C, -20..50 C, 4..20 mA and an event channel.
    TFormGraphView& view = open(file({scaled(0, 0, 1000, "C"), scaled(1, -200, 700, "C"), scaled(2, 40, 160, "mA"),
                                      channel(3, 61, "")},
                                     {flatRun(5, 4)}));
    ASSERT_EQ(codes(view), (std::vector<uint8_t>{1, 1, 2, 3}));
    // Kept so the test can check that the dialog opened here is a new one, and that the global
    // returns to this one after the dialog closes.
    TSelectChansForm* const startupDialog = SelectChansForm;
    withChannelsDialog(view, [&](TSelectChansForm& dialog) {
        EXPECT_NE(&dialog, startupDialog);
        EXPECT_EQ(dialog.windowTitle(), langText(578));
        // Five rows: a heading row and one row per channel. Cells takes the column first, then the
        // row.
        EXPECT_EQ(dialog.GridChans->RowCount(), 5);
        EXPECT_EQ(dialog.GridChans->Cells(0, 0), langText(903));
        EXPECT_EQ(dialog.GridChans->Cells(0, 2), "Channel 2");
        // Row 2 has a raw min of -200 and a span of 700, so it reads -20.0 to 50.0 C.
        EXPECT_EQ(dialog.GridChans->Cells(1, 2), "-20.0 " + langText(966) + " 50.0 C");
        EXPECT_EQ(dialog.GridChans->Cells(2, 3), langText(582));
        // Apply stays disabled until a choice differs from what is plotted.
        EXPECT_FALSE(dialog.ButtonApply->isEnabled());

        // With the C and mA channels unplotted, the left range box empties and the right one is
        // disabled.
        chooseAxis(dialog, {1, 2, 3}, AxisCode::NotPlotted);
        EXPECT_EQ(dialog.GridChans->Cells(2, 1), "<" + langText(580) + ">");
        EXPECT_TRUE(dialog.EditLeftAxisRange->text().isEmpty());
        EXPECT_FALSE(dialog.EditRightAxisRange->isEnabled());
        chooseAxis(dialog, {1, 2}, AxisCode::Left);
        // The left axis takes the joint range of channels 1 and 2: 0 to 100 and -20 to 50 give -20
        // to 100 C. The mA channel, 4 to 20, shows 0 to 20 on the right axis.
        EXPECT_EQ(dialog.EditLeftAxisRange->text(), "-20 " + langText(966) + " 100 C");
        chooseAxis(dialog, {3}, AxisCode::Right);
        EXPECT_EQ(dialog.EditRightAxisRange->text(), "0 " + langText(966) + " 20 mA");
        EXPECT_TRUE(dialog.ButtonApply->isEnabled());

        // An event channel with an ordinary one: neither the event chart nor the wind rose fits both.
        chooseAxis(dialog, {3, 4}, AxisCode::NotPlotted);
        // Model rows 2 and 3 are grid rows 3 and 4, the mA and event channels, selected together
        // before the popup is prepared.
        dialog.GridChans->selectRow(2);
        dialog.GridChans->selectionModel()->select(dialog.GridChans->model()->index(3, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog.PreparePopup();
        EXPECT_FALSE(dialog.EventChart1->isEnabled());
        EXPECT_FALSE(dialog.WindRose1->isEnabled());
        // Both were just unplotted, so for this mixed selection the popup checks Not Plotted and
        // leaves Left Axis unchecked.
        EXPECT_TRUE(dialog.NotPlotted1->isChecked());
        EXPECT_FALSE(dialog.LeftAxis1->isChecked());
        // Each channel is put back on its own axis, so the codes applied match those at the start.
        chooseAxis(dialog, {3}, AxisCode::Right);
        chooseAxis(dialog, {4}, AxisCode::Event);

        dialog.ButtonApplyClick();
        EXPECT_FALSE(dialog.ButtonApply->isEnabled());
        // While the dialog is shown after Apply, the global still points at this dialog.
        EXPECT_EQ(SelectChansForm, &dialog);
    });
    EXPECT_EQ(SelectChansForm, startupDialog);
    EXPECT_EQ(codes(view), (std::vector<uint8_t>{1, 1, 2, 3}));
    EXPECT_EQ(view.Chart1->yAxis->label(), "C");
    EXPECT_EQ(view.Chart1->yAxis2->label(), "mA");
    EXPECT_DOUBLE_EQ(view.Chart1->yAxis->range().lower, -20);
    EXPECT_DOUBLE_EQ(view.Chart1->yAxis->range().upper, 100);
    EXPECT_DOUBLE_EQ(view.Chart1->yAxis2->range().lower, 0);
    EXPECT_DOUBLE_EQ(view.Chart1->yAxis2->range().upper, 20);
    // The applied left range is stored as a custom range in C.
    EXPECT_EQ(view.CustomRanges[size_t(view.LeftRangeIndex)]->Units, "C");
}

TEST_F(GraphWindowTest, CloseDropsWhatWasNotAppliedAndApplyReplotsColoursAndPoints)
{
    TFormGraphView& view = open(file({channel(0), channel(1)}, {flatRun(5, 2)}));
    // The dialog closes without Apply, so the unplotted choice is dropped and the chart still
    // shows.
    withChannelsDialog(view, [&](TSelectChansForm& dialog) { chooseAxis(dialog, {1, 2}, AxisCode::NotPlotted); });
    EXPECT_EQ(codes(view), (std::vector<uint8_t>{1, 1}));
    EXPECT_TRUE(view.Chart1->isVisible());

    // Only colour requests are accepted, and each is answered with RGB 10, 20, 30.
    platform::ui::setDialogAnswererForTesting([](const platform::ui::DialogRequest& request) {
        platform::ui::DialogAnswer answer;
        answer.accepted = request.kind == platform::ui::DialogRequest::Colour;
        answer.colour = QColor(10, 20, 30);
        return answer;
    });
    withChannelsDialog(view, [&](TSelectChansForm& dialog) {
        emit dialog.GridChans->cellDoubleClicked(1, 3); // Plot Colour of row 2
        emit dialog.GridChans->cellDoubleClicked(1, 4); // Show Points of row 2
        // Cells(4, 2) is the Show Points column of row 2, now ticked.
        EXPECT_EQ(dialog.GridChans->Cells(4, 2), langText(973));
        chooseAxis(dialog, {1}, AxisCode::NotPlotted);
        dialog.ButtonApplyClick();
    });
    EXPECT_EQ(codes(view), (std::vector<uint8_t>{0, 1}));
    // Stored with red in the low byte: RGB 10, 20, 30 becomes 0x1E140A.
    EXPECT_EQ(view.ChanSettings[1].Colour, 0x1E140Au);
    EXPECT_TRUE(view.ChanSettings[1].ShowPoints);
    ASSERT_TRUE(view.ChannelSeries[1]);
    EXPECT_EQ(view.ChannelSeries[1]->pen().color(), QColor(10, 20, 30));
    // The channel applied as not plotted has no series.
    EXPECT_FALSE(view.ChannelSeries[0]);
}

// The time span row: a start or end outside the run, or past the other end, jumps back; Apply shows the span.
TEST_F(GraphWindowTest, TheTimeSpanPickersKeepWithinTheRunAndApplyShowsTheSpan)
{
    TFormGraphView& view = open(file({channel(0), channel(1, 61, "")}, {flatRun(20, 2)}));
    // 20 readings a minute apart span 19 minutes.
    const double runStart = view.RunStart, runEnd = view.RunEnd;
    ASSERT_NEAR(runEnd - runStart, 19 * Minute, 1e-9);
    // Sets a pair of date and time pickers to one day-number value.
    const auto pick = [](QDateEdit* date, QTimeEdit* time, double value) {
        const QDateTime picked = platform::toQDateTime(value);
        time->setTime(picked.time());
        date->setDate(picked.date());
    };
    const auto shown = [](QDateEdit* date, QTimeEdit* time) {
        return QDateTime(date->date(), time->time()).toString(Qt::ISODate);
    };
    const auto iso = [](double value) { return platform::toQDateTime(value).toString(Qt::ISODate); };
    withChannelsDialog(view, [&](TSelectChansForm& dialog) {
        for (QWidget* widget : dialog.TimeSpanControls())
            EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        EXPECT_EQ(dialog.Labelto->text(), langText(966));
        EXPECT_EQ(shown(dialog.StartDatePicker, dialog.StartTimePicker), iso(runStart));
        EXPECT_EQ(shown(dialog.EndDatePicker, dialog.EndTimePicker), iso(runEnd));

        pick(dialog.StartDatePicker, dialog.StartTimePicker, runStart + 5 * Minute);
        EXPECT_TRUE(dialog.ButtonApply->isEnabled());
        pick(dialog.EndDatePicker, dialog.EndTimePicker, runStart + 10 * Minute);
        // Each try lies outside the run or past the other end, and the picker goes back to what it
        // held. The last try is a whole day before the kept start.
        const struct {
            QDateEdit* date;
            QTimeEdit* time;
            double tried;
            double kept;
        } refused[] = {
            {dialog.StartDatePicker, dialog.StartTimePicker, runStart - Minute, runStart + 5 * Minute},
            {dialog.StartDatePicker, dialog.StartTimePicker, runStart + 12 * Minute, runStart + 5 * Minute},
            {dialog.EndDatePicker, dialog.EndTimePicker, runEnd + Minute, runStart + 10 * Minute},
            {dialog.EndDatePicker, dialog.EndTimePicker, runStart + 4 * Minute, runStart + 10 * Minute},
            {dialog.StartDatePicker, dialog.StartTimePicker, runStart + 5 * Minute - 1.0, runStart + 5 * Minute},
        };
        for (const auto& [date, time, tried, kept] : refused) {
            pick(date, time, tried);
            EXPECT_EQ(shown(date, time), iso(kept)) << iso(tried).toStdString();
        }
        // Apply shows the picked span, 5 to 10 minutes into the run, on both charts.
        dialog.ButtonApplyClick();
        EXPECT_FALSE(dialog.ButtonApply->isEnabled());
    });
    for (QCustomPlot* chart : {view.Chart1, view.ChartEvent}) {
        EXPECT_NEAR(chart->xAxis->range().lower, runStart + 5 * Minute, 1e-9);
        EXPECT_NEAR(chart->xAxis->range().upper, runStart + 10 * Minute, 1e-9);
    }
    EXPECT_NEAR(view.WindowStart, runStart + 5 * Minute, 1e-9);

    // Elapsed time has no time span to pick; the row stays hidden.
    view.Appearance.ElapsedTime = true;
    withChannelsDialog(view, [&](TSelectChansForm& dialog) {
        EXPECT_FALSE(dialog.StartTimePicker->isVisible());
        EXPECT_FALSE(dialog.LabelBottom->isVisible());
    });
}

TEST_F(GraphWindowTest, HelpOpensTheHelpFileAndControlsCarryTheirHelpTopics)
{
    TFormGraphView& view = open(file({channel(0)}, {flatRun(5, 1)}));
    // A help file written to the temp folder and set as the application's help file. The launcher
    // is replaced, so nothing really opens.
    const QString help = testing_env::writeTempFile("ChannelsDialogHelp.hlp", "help");
    setApplicationHelpFile(help);
    std::vector<platform::LaunchRequest> launched;
    platform::setLauncherForTesting([&](const platform::LaunchRequest& request) {
        launched.push_back(request);
        return true;
    });
    withChannelsDialog(view, [&](TSelectChansForm& dialog) {
        EXPECT_EQ(dialog.ButtonHelp->text(), langText(925));
        // Each control's help context number. The date and time pickers of a pair share one
        // number.
        const std::pair<QWidget*, int> contexts[] = {
            {dialog.EditLeftAxisRange, 1530}, {dialog.EditRightAxisRange, 1550}, {dialog.StartTimePicker, 1570},
            {dialog.StartDatePicker, 1570},   {dialog.EndTimePicker, 1560},      {dialog.EndDatePicker, 1560},
            {dialog.ButtonClose, 1170},       {dialog.ButtonHelp, 1180},         {dialog.GridChans, 1490}};
        for (auto [control, context] : contexts)
            EXPECT_EQ(platform::ui::helpContext(control), context) << control->objectName().toStdString();
        dialog.ButtonHelp->click();
    });
    platform::setLauncherForTesting({});
    setApplicationHelpFile({});
    // The Help button made exactly one launch, which opened the help file as a document.
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].kind, platform::LaunchRequest::Document);
    EXPECT_EQ(launched[0].target, help);
}

TEST(SelectChansFormTexts, AxisAndRangeTexts)
{
    TLangs langs;
    Langs = &langs;
    // Axis codes 0 to 5 each have their own text. Any other code, such as 9, falls back to one
    // fixed text.
    const std::pair<uint8_t, QString> axes[] = {{0, "<" + langText(580) + ">"}, {1, langText(579)},
                                                {2, langText(582)},             {3, langText(577)},
                                                {4, "Wind Direction"},          {5, langText(574)},
                                                {9, "Oh dear!"}};
    for (const auto& [code, text] : axes)
        EXPECT_EQ(TSelectChansForm::AxisText(code), text) << int(code);
    // Decimals follow the values: 0.25 gives both ends two places, whole numbers get none, and 1.5
    // gets one. Empty units leave no trailing space.
    const std::pair<UserEnteredRangeStruct, QString> ranges[] = {
        {{0.25, 12.5, "C"}, "0.25 to 12.50 C"}, {{-20, 100, "C"}, "-20 to 100 C"}, {{0, 1.5, ""}, "0.0 to 1.5"}};
    for (const auto& [range, text] : ranges)
        EXPECT_EQ(TSelectChansForm::RangeText(range), QString(text).replace(" to ", " " + langText(966) + " "));
    Langs = nullptr;
}

} // namespace

// Graph setup files, with a logger folder holding the files' logger as "Test Logger".
class GraphSetupTest : public GraphWindowTest {
protected:
    void SetUp() override
    {
        GraphWindowTest::SetUp();
        // A new folder for each test, used as the marlots path, the setup path and the logger
        // files folder.
        folder = testing_env::tempDir() + "/" + QUuid::createUuid().toString(QUuid::Id128);
        QDir().mkpath(folder);
        core_ = std::make_unique<TCore>();
        Core = core_.get();
        Core->MarlotsPath = folder;
        Core->SetupPath = folder;
        datcompanion::setLoggerFilesFolderSource([this] { return folder; });
        // One logger file for four channels, named Test Logger.
        writeCfg(datformat::cfgFileName("K10512-0345"), "Test Logger", 4);
    }

    void TearDown() override
    {
        // The base TearDown deletes the window while Core is still set. Only after that are the
        // folder source, Core and the TCore cleared.
        GraphWindowTest::TearDown();
        datcompanion::setLoggerFilesFolderSource({});
        Core = nullptr;
        core_.reset();
    }

    // A logger file whose range 2 is the fixture channels' range; field, when given, is set apart.
    void writeCfg(const QString& name, const QString& loggerName, int channels, const char* field = nullptr)
    {
        // Range 2 holds the same C range that the fixture's channels use.
        QByteArray text = "[General]\r\nName=" + loggerName.toLatin1() + "\r\nNoChannels=" + QByteArray::number(channels)
                          + "\r\n\r\n[Range 2]\r\nUnits=C\r\nType=31\r\nDecimal=1\r\nSpan=1000\r\nMin=-200\r\nMaxVal=1000\r\n";
        // The given field gets a 7 put in front of its value, so exactly that one field differs
        // from the file's channels.
        if (field)
            text.replace(QByteArray(field) + "=", QByteArray(field) + "=7");
        QFile out(folder + "/" + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }

    static QByteArray bytesOf(const QString& path)
    {
        QFile in(path);
        // Empty when the file cannot be opened.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Three channels in C: the third is put on the right axis, under its own range.
    TFormGraphView& openThreeChannels()
    {
        TFormGraphView& view = open(file({channel(0, 31, "C"), channel(1, 31, "C"), channel(2, 31, "C")},
                                         {flatRun(5, 3)}));
        withChannelsDialog(view, [&](TSelectChansForm& dialog) {
            // Channel 3 is moved to the right axis and applied, so the window holds codes 1, 1, 2.
            chooseAxis(dialog, {3}, AxisCode::Right);
            dialog.ButtonApplyClick();
        });
        return view;
    }

    QString folder;

private:
    std::unique_ptr<TCore> core_;
};

TEST_F(GraphSetupTest, SaveSettingsWritesTheAxesAndChannelsAndAReSaveKeepsAHiddenAxisValues)
{
    TFormGraphView& view = openThreeChannels();
    ASSERT_EQ(codes(view), (std::vector<uint8_t>{1, 1, 2}));
    const QString path = folder + "/mine.gsd";
    answerPath = path;
    withChannelsDialog(view, [&](TSelectChansForm& dialog) {
        EXPECT_TRUE(dialog.FileMenu->menuAction()->isVisible());
        chooseAxis(dialog, {2}, AxisCode::NotPlotted); // pending, yet saved
        dialog.SaveSettingsAs1->trigger();
        EXPECT_EQ(dialog.windowTitle(), langText(578) + " - mine.gsd");
    });
    EXPECT_EQ(requests.back().kind, platform::ui::DialogRequest::SaveFile);
    EXPECT_EQ(requests.back().folder, folder);
    EXPECT_EQ(requests.back().defaultSuffix, "gsd");
    // Both axes hold -20 to 80 C. Channel 2's pending Not Plotted choice is saved as Axis=0,
    // although it was not applied.
    const QByteArray axes = "[General]\r\nName=Test Logger\r\n\r\n"
                            "[Left Axis]\r\nUsed=1\r\nMin=-20\r\nMax=80\r\nUnits=C\r\n\r\n"
                            "[Right Axis]\r\nUsed=1\r\nMin=-20\r\nMax=80\r\nUnits=C\r\n\r\n";
    QByteArray channels = "[Channel 1]\r\nAxis=1\r\nShowPoints=0\r\n\r\n"
                                "[Channel 2]\r\nAxis=0\r\nShowPoints=0\r\n\r\n"
                                "[Channel 3]\r\nAxis=2\r\nShowPoints=0\r\n";
    EXPECT_EQ(bytesOf(path), axes + channels);

    // With the right axis hidden, a re-save writes Used=0 but keeps its values. Channel 2 goes
    // back to 1, since the pending choice was never applied.
    view.Chart1->yAxis2->setVisible(false);
    withChannelsDialog(view, [&](TSelectChansForm& dialog) { dialog.SaveGraphSetup(path); });
    QByteArray hidden = axes;
    hidden.replace("[Right Axis]\r\nUsed=1", "[Right Axis]\r\nUsed=0");
    EXPECT_EQ(bytesOf(path), hidden + channels.replace("Channel 2]\r\nAxis=0", "Channel 2]\r\nAxis=1"));
}

// A setup file that cannot be written names the file and the reason, and the dialog keeps the title it had:
// neither Save As nor Set as Default names a file that does not hold the setup.
TEST_F(GraphSetupTest, ASetupFileThatCannotBeSavedSaysWhyAndTheTitleStaysAsItWas)
{
    TFormGraphView& view = openThreeChannels();
    answerPath = folder + "/mine.gsd";
    withChannelsDialog(view, [&](TSelectChansForm& dialog) {
        const QString title = dialog.windowTitle();
        {
            // FileSizeLimit(0) makes each write fail as too large while it is in scope, so both
            // Save As and Set as Default fail.
            const FileSizeLimit fullDisk(0);
            dialog.SaveSettingsAs1->trigger();
            dialog.ButtonSetDefault->click();
        }
        const QString reason = "\". File too large";
        EXPECT_EQ(messages, QStringList({"Cannot write settings file \"" + folder + "/mine.gsd" + reason,
                                         "Cannot write settings file \"" + folder + "/Default.gsd" + reason}));
        EXPECT_EQ(dialog.windowTitle(), title);
    });
    EXPECT_FALSE(QFile::exists(folder + "/mine.gsd"));
    platform::Registry registry;
    // Set as Default failing leaves no GraphSetupFile stored.
    EXPECT_FALSE(registry.openKeyReadOnly(GraphingKey) && registry.valueExists("GraphSetupFile"));
}

TEST_F(GraphSetupTest, OpenSettingsReadsAxesAndCodesAndRefusesAnotherModel)
{
    TFormGraphView& view = openThreeChannels();
    const QString path = folder + "/read.gsd";
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The left axis runs from 0.25 to 12.5 and the right axis is unused. Channel 2 has no section
    // and channel 3 no Axis key, and both end with code 0.
    out.write("[General]\r\nName=Test Logger\r\n[Left Axis]\r\nUsed=1\r\nMin=0.25\r\nMax=12.5\r\nUnits=C\r\n"
              "[Right Axis]\r\nUsed=0\r\n[Channel 1]\r\nAxis=1\r\nShowPoints=1\r\n[Channel 3]\r\nShowPoints=0\r\n");
    out.close();
    answerPath = path;
    withChannelsDialog(view, [&](TSelectChansForm& dialog) {
        dialog.OpenConfiguration1->trigger();
        EXPECT_EQ(dialog.EditLeftAxisRange->text(), "0.25 " + langText(966) + " 12.50 C");
        EXPECT_EQ(dialog.windowTitle(), langText(578) + " - read.gsd");
    });
    EXPECT_EQ(codes(view), (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_TRUE(view.ChanSettings[0].ShowPoints);
    EXPECT_FALSE(view.Chart1->yAxis2->visible());
    EXPECT_TRUE(messages.isEmpty());

    // Saved from a logger model that is not in the logger folder: refused, nothing changes.
    out.open(QIODevice::WriteOnly);
    out.write("[General]\r\nName=Other Logger\r\n[Channel 2]\r\nAxis=1\r\n");
    out.close();
    withChannelsDialog(view, [&](TSelectChansForm& dialog) { dialog.OpenConfiguration1->trigger(); });
    // "Other Logger" names no logger file in the folder, so one message is shown and the codes
    // stay unchanged.
    EXPECT_EQ(messages, QStringList{langText(244)});
    EXPECT_EQ(codes(view), (std::vector<uint8_t>{1, 0, 0}));

    messages.clear();
    // A missing file returns false and shows no message.
    EXPECT_FALSE(view.LoadGraphSetup(folder + "/missing.gsd", view.ChanSettings));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(GraphSetupTest, ASetupFitsOnlyTheFirstLoggerFileOfItsNameWithTheSameChannelsAndRanges)
{
    TFormGraphView& view = open(file({channel(0, 31, "C"), channel(1, 31, "C"), channel(2, 31, "C")},
                                     {flatRun(5, 3)}));
    EXPECT_TRUE(view.SetupMatchesDAT("Test Logger"));
    // The name match is case-sensitive.
    EXPECT_FALSE(view.SetupMatchesDAT("test logger"));
    EXPECT_FALSE(view.SetupMatchesDAT("Nobody"));
    // Changing each field in turn makes the logger file no longer match the file's channels and
    // ranges.
    for (const char* field : {"NoChannels", "Units", "Type", "Decimal", "Span", "Min", "MaxVal"}) {
        writeCfg(datformat::cfgFileName("K10512-0345"), "Test Logger", 4, field);
        EXPECT_FALSE(view.SetupMatchesDAT("Test Logger")) << field;
    }
    writeCfg(datformat::cfgFileName("K10512-0345"), "Test Logger", 4);
    // A second file of the same name, with 9 channels and listed first, is the one compared, so
    // the match fails.
    writeCfg("A0000-0001.cfg", "Test Logger", 9); // listed first, so it decides
    EXPECT_FALSE(view.SetupMatchesDAT("Test Logger"));
}

TEST_F(GraphSetupTest, TheDefaultSetupIsPlottedWhenAFileOfThatLoggerOpens)
{
    TFormGraphView& first = openThreeChannels();
    withChannelsDialog(first, [&](TSelectChansForm& dialog) {
        chooseAxis(dialog, {1}, AxisCode::NotPlotted);
        // Set as Default writes Default.gsd into the folder and records it, with the logger name,
        // in the registry.
        dialog.ButtonSetDefault->click();
    });
    first.close();
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKeyReadOnly(GraphingKey));
        EXPECT_EQ(registry.readString("GraphSetupFile"), folder + "/Default.gsd");
        EXPECT_EQ(registry.readString("GraphSetupName"), "Test Logger");
    }

    TFormGraphView& second = open(file({channel(0, 31, "C"), channel(1, 31, "C"), channel(2, 31, "C")},
                                       {flatRun(8, 3)}));
    // A new file of the same logger opens with the default: channel 1 unplotted and channel 3 on
    // the right axis.
    EXPECT_EQ(codes(second), (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_FALSE(second.ChannelSeries[0]);
    EXPECT_TRUE(second.Chart1->yAxis2->visible());
    withChannelsDialog(second, [&](TSelectChansForm& dialog) {
        EXPECT_TRUE(dialog.windowTitle().endsWith(" - Default.gsd"));
    });
}

TEST_F(GraphSetupTest, AnAxisUsedWithoutASpanOpensAndPlots)
{
    TFormGraphView& view = openThreeChannels();
    const QString path = folder + "/flat.gsd";
    answerPath = path;
    // A Left Axis with no range, then one with equal Min and Max. Both must still give a visible
    // axis with lower below upper.
    for (const QByteArray leftAxis : {QByteArray("Used=1\r\n"), QByteArray("Used=1\r\nMin=5\r\nMax=5\r\nUnits=C\r\n")}) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[General]\r\nName=Test Logger\r\n[Left Axis]\r\n" + leftAxis + "[Channel 1]\r\nAxis=1\r\n");
        out.close();
        withChannelsDialog(view, [&](TSelectChansForm& dialog) { dialog.OpenConfiguration1->trigger(); });
        EXPECT_TRUE(view.Chart1->yAxis->visible()) << leftAxis.constData();
        EXPECT_LT(view.Chart1->yAxis->range().lower, view.Chart1->yAxis->range().upper) << leftAxis.constData();
        EXPECT_TRUE(view.ChannelSeries[0]) << leftAxis.constData();
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(GraphWindowTest, AtItsMinimumSizeTheToolBarAndTheRunListShowTheirTextsWhole)
{
    TFormGraphView& view = open(file({channel(0)}, {flatRun(5, 1), flatRun(5, 1)}));
    ASSERT_TRUE(view.ComboBoxRun->isVisible());
    // Asked for 1 by 1, the window stops at its minimum size, and each tool must still be at least
    // as wide as its size hint.
    view.resize(1, 1);
    QCoreApplication::processEvents();
    std::vector<QWidget*> tools{view.ComboBoxRun};
    for (QToolButton* button : view.ComboBoxRun->parentWidget()->findChildren<QToolButton*>())
        tools.push_back(button);
    for (const QWidget* tool : tools)
        EXPECT_GE(tool->width(), tool->sizeHint().width()) << tool->objectName().toStdString();
}
