// The online graph window offscreen, over a logger model made in the test: its charts, pause, save and close,
// and its stored look.

#include "MeterGraphFixtures.h"

#include "DialogAnswers.h"
#include "FileSizeLimit.h"
#include "ModalDriver.h"
#include "PixelProbe.h"
#include "TestEnvironment.h"
#include "TimeAxisLabels.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/graphs/GraphingKey.h"
#include "kestrum/graphs/forms/ChartNotes.h"
#include "kestrum/graphs/forms/DecimatedGraph.h"
#include "kestrum/graphs/forms/GraphChart.h"
#include "kestrum/graphs/forms/StoredColour.h"
#include "kestrum/graphs/forms/TFormGraphSetup.h"
#include "kestrum/graphs/forms/TSelectChansForm.h"
#include "kestrum/link/ReadingConversions.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "platform/DayTime.h"
#include "platform/Registry.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <QUuid>
#include <cerrno>
#include <gtest/gtest.h>
#include <qcustomplot.h>

using namespace metergraphtest;

namespace {

class MeterGraphWindowTest : public ::testing::Test {
protected:
    // The window reads the language, message box and logger through these globals, so they are set
    // before any window is made and cleared again in TearDown.
    void SetUp() override
    {
        Langs = &langs_;
        MsgBox = &msgBox_;
        MarlotModel = &logger;
        // Each message box is recorded as "caption: text" in messages and answered with boxAnswer,
        // so a test sets boxAnswer before the action that asks.
        TMsgBox::setAnswererForTesting([this](const QString& text, const QString& caption, int) {
            messages << caption + ": " + text;
            return boxAnswer;
        });
        // File dialogs are answered with answerPath and recorded in requests. An empty answerPath
        // acts as a cancel.
        testing_env::answerDialogsWith(answerPath, &requests);
        // Deleting both keys makes each test start from the window's defaults, not from a look or
        // positions stored by an earlier test.
        platform::Registry registry;
        registry.deleteKey(GraphingKey);
        registry.deleteKey(PositionsKey);
    }

    void TearDown() override
    {
        // The window is destroyed first, while the globals and answerers it may use are still in
        // place.
        window.reset();
        platform::ui::setDialogAnswererForTesting({});
        platform::ui::setPrinterAnswererForTesting({});
        TMsgBox::setAnswererForTesting({});
        MarlotModel = nullptr;
        MsgBox = nullptr;
        Langs = nullptr;
    }

    // Each call replaces any earlier window, so one test can show several channel layouts in turn.
    // The fixed 1280×800 size gives the layout and pixel checks the same geometry every run.
    TFormMeterGraph& show(std::initializer_list<uint8_t> ranges)
    {
        setUpLogger(logger, ranges);
        window = std::make_unique<TFormMeterGraph>();
        window->resize(1280, 800);
        window->Metering = true;
        window->show();
        return *window;
    }

    void read(std::initializer_list<uint16_t> raws)
    {
        setReadings(logger, raws);
        window->AddReadings();
    }

    // Gives the axis code of each channel in ChanSettings order. The tests read 1 and 2 as the two
    // value axes and 0 as no axis.
    static std::vector<uint8_t> codes(const TFormMeterGraph& graph)
    {
        std::vector<uint8_t> result;
        for (const ChanGraphSettings& entry : graph.Graph.ChanSettings)
            result.push_back(entry.AxisCode);
        return result;
    }

    // A left drag across a chart's plotting area.
    static void zoom(QCustomPlot* chart)
    {
        const QRect plot = chart->axisRect()->rect();
        // The drag starts 20 pixels inside the top-left corner and ends at the centre, so it
        // always covers part of the plot. The release's button state is NoButton, as after a real
        // release.
        const QPoint from = plot.topLeft() + QPoint(20, 20), to = plot.center();
        QMouseEvent press(QEvent::MouseButtonPress, from, chart->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(chart, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, to, chart->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(chart, &release);
    }

    TMarlot logger;
    std::unique_ptr<TFormMeterGraph> window;
    QStringList messages;
    int boxAnswer = MsgBoxStyle::IDOK;
    std::vector<platform::ui::DialogRequest> requests;
    QString answerPath;

private:
    TLangs langs_;
    TMsgBox msgBox_;
};

TEST_F(MeterGraphWindowTest, UnitsPutChannelsOnTheLeftAndRightAxes)
{
    TFormMeterGraph& graph = show({DegC, DegC2, Humidity, Pressure});
    // Both temperature channels share the left axis and humidity takes the right one. With both
    // axes taken, pressure gets code 0.
    EXPECT_EQ(codes(graph), (std::vector<uint8_t>{1, 1, 2, 0}));
    EXPECT_TRUE(graph.Chart1->yAxis->visible());
    EXPECT_EQ(graph.Chart1->yAxis->label(), QStringLiteral("\u00B0C"));
    EXPECT_EQ(graph.Chart1->yAxis2->label(), QStringLiteral("%RH"));
    read({1000, 100, 500, 300});
    ASSERT_NE(graph.MainSeries[3], nullptr);
    EXPECT_FALSE(graph.MainSeries[3]->visible()); // kPa finds no axis
    EXPECT_EQ(graph.MainSeries[2]->valueAxis(), graph.Chart1->yAxis2);
    EXPECT_EQ(graph.MainSeries[0]->data().size(), 1u);
}

TEST_F(MeterGraphWindowTest, TheEventChartShowsAboveTheMainChartOnlyForAnEventChannel)
{
    TFormMeterGraph& plain = show({DegC, Humidity});
    read({1000, 500});
    EXPECT_TRUE(plain.Chart1->isVisible());
    EXPECT_FALSE(plain.ChartEvent->isVisible());

    // Calling show again destroys the plain window, so this layout starts fresh.
    TFormMeterGraph& events = show({DegC, Events});
    read({1000, 0x81});
    // Lets the splitter and layout settle before the charts' positions and sizes are read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.Chart1->isVisible());
    EXPECT_TRUE(events.ChartEvent->isVisible());
    EXPECT_LT(events.ChartEvent->y(), events.Chart1->y());
    EXPECT_GT(events.ChartEvent->height(), 60) << "the event chart gets its share of the height";
    ASSERT_NE(events.BitSeries[7], nullptr);
    EXPECT_EQ(events.BitSeries[7]->data().point(0).y, 8.4);
    EXPECT_TRUE(events.ChartEvent->yAxis->visible());    // lined up with the main chart's left axis
    EXPECT_FALSE(events.ChartEvent->yAxis2->visible());

    TFormMeterGraph& only = show({Events});
    read({0x01});
    EXPECT_TRUE(only.ChartEvent->isVisible());
    EXPECT_FALSE(only.Chart1->isVisible());
}

TEST_F(MeterGraphWindowTest, ScrollingPausesAndUndoingTheZoomRunsTheWaitingReadingsIn)
{
    TFormMeterGraph& graph = show({DegC});
    read({1000});
    read({1004});
    graph.Chart1->replot();
    // The chart must be drawn once before the drag, so its axis rect has a real size to drag
    // across.
    zoom(graph.Chart1);
    EXPECT_TRUE(graph.SpeedButtonPause->isChecked());
    EXPECT_TRUE(graph.Graph.Paused);
    // While paused, the reading is held: the series keeps its two points until the zoom is undone.
    read({1008});
    EXPECT_EQ(graph.MainSeries[0]->data().size(), 2u);
    graph.Chart1UndoZoom();
    EXPECT_FALSE(graph.SpeedButtonPause->isChecked());
    EXPECT_EQ(graph.MainSeries[0]->data().size(), 3u);

    graph.SpeedButtonPause->click();
    EXPECT_TRUE(graph.Graph.Paused);
    graph.SpeedButtonPause->click();
    EXPECT_FALSE(graph.Graph.Paused);
}

TEST_F(MeterGraphWindowTest, TimeLabelsNeitherOverlapNorLeaveTheChartAtAnyWidthOrZoom)
{
    // The window takes its time from this clock, so the readings fall exactly one second apart.
    double clock = Start;
    platform::setClockForTesting([&clock] { return clock; });
    // Restores the real clock when the test ends, even when an assertion returns early.
    const struct RealClock {
        ~RealClock() { platform::setClockForTesting({}); }
    } realClock;
    TFormMeterGraph& graph = show({DegC, Events});
    for (int second = 0; second <= 60; ++second) {
        clock = Start + second * Second;
        read({1000, 1});
    }
    // The chart's labels are checked over three views: a 30-second stretch, a 7-second stretch,
    // and a range from zero to 26 × 60 minutes.
    testing_env::expectWholeTimeLabels(graph, {graph.Chart1, graph.ChartEvent},
                                       {{10 * Second, 40 * Second}, {5 * Second, 12 * Second}, {0, 26 * 60 * Minute}});
}

TEST_F(MeterGraphWindowTest, AGraphReopenedAfterACloseStartsEmpty)
{
    TFormMeterGraph& graph = show({DegC, Events});
    read({1000, 1});
    read({1000, 1});
    graph.GraphNotes->Notes.push_back(TNote{graph.Chart1, 1, 1, 1, 1, "x", nullptr});
    boxAnswer = MsgBoxStyle::IDNO; // the readings are not to be saved
    // Closing asks whether to save. The IDNO answer set above drops the readings and notes.
    graph.close();
    EXPECT_FALSE(graph.Metering);
    // Shown again, the window must hold no readings, notes or plottables from before the close.
    // The next reading then starts a new series.
    graph.show();
    EXPECT_EQ(graph.Graph.ReadingCount, 0);
    EXPECT_TRUE(graph.GraphNotes->Notes.empty());
    EXPECT_EQ(graph.Chart1->plottableCount(), 0);
    EXPECT_EQ(graph.ChartEvent->plottableCount(), 0);
    read({1000, 1});
    EXPECT_EQ(graph.MainSeries[0]->data().size(), 1u);
}

TEST_F(MeterGraphWindowTest, SaveWritesTheFileAndTheNotesBesideItAndRunsOn)
{
    TFormMeterGraph& graph = show({DegC, Humidity});
    for (int i = 0; i < 10; ++i)
        read({1000, 500});
    const QString folder = testing_env::tempDir() + "/meter-save";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // The save dialog is answered with this path, and an old notes file is placed beside it first.
    answerPath = folder + "/run.dat";
    testing_env::writeTempFile("meter-save/run.not", "old notes\r\n");

    // With no notes, the old notes file beside the DAT is kept, not overwritten or removed.
    graph.SpeedButtonSaveDATClick(); // no notes: an old notes file stays
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].defaultSuffix, QStringLiteral("dat"));
    EXPECT_TRUE(requests[0].confirmOverwrite);
    QFile saved(answerPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Header 20, three 16-byte channel blocks (two channels and time), 26 bytes, the run text,
    // then ten readings of three two-byte values: the two channels and the seconds.
    EXPECT_EQ(saved.size(), 20 + 3 * 16 + 26 + int(strlen(logger.RunText)) + 10 * 3 * 2);
    EXPECT_FALSE(graph.Graph.Paused);
    QFile oldNotes(folder + "/run.not");
    ASSERT_TRUE(oldNotes.open(QIODevice::ReadOnly));
    EXPECT_EQ(oldNotes.readAll(), QByteArray("old notes\r\n"));
    oldNotes.close();

    // Once there is a note, the second save rewrites the notes file with the note's offset from
    // AxisStart.
    graph.GraphNotes->Notes.push_back(TNote{graph.Chart1, graph.Graph.AxisStart + 3723 * Second, 0, 0, 0, "Pump on", nullptr});
    graph.SpeedButtonSaveDATClick();
    ASSERT_TRUE(oldNotes.open(QIODevice::ReadOnly));
    EXPECT_EQ(oldNotes.readAll(), QByteArray("3723.000, Pump on\r\n"));
    // Neither save showed a message box.
    EXPECT_TRUE(messages.isEmpty());
}

// A file that cannot be written, in a folder that is gone or on a full disk: the message names the file and
// the system's reason, nothing is left, and the graph runs on.
TEST_F(MeterGraphWindowTest, AFileThatCannotBeWrittenIsNamedWithTheReasonAndTheGraphRunsOn)
{
    TFormMeterGraph& graph = show({DegC});
    read({1000});
    const QString folder = testing_env::tempDir() + "/meter-full";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // A missing folder is expected to fail with ENOENT. A 10-byte size limit makes writing the
    // file fail with EFBIG.
    const struct {
        QString path;
        rlim_t room;
        int error;
    } failures[] = {
        {testing_env::tempDir() + "/no-such-folder/run.dat", RLIM_INFINITY, ENOENT},
        {folder + "/run.dat", 10, EFBIG},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.path.toStdString());
        messages.clear();
        answerPath = failure.path;
        {
            // The size limit lasts only for this block, so it is lifted before the checks and the
            // next case.
            const FileSizeLimit disk{failure.room};
            graph.SpeedButtonSaveDATClick();
        }
        // The message box caption is langText(590), and the text names the path and gives the
        // system's error string for the expected errno.
        EXPECT_EQ(messages, QStringList{langText(590) + ": Cannot create file \"" + failure.path + "\". "
                                        + qt_error_string(failure.error)});
        EXPECT_FALSE(QFile::exists(failure.path));
        // Hidden files are listed too, so a leftover temporary file from the failed write would
        // also fail the check.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{});
        EXPECT_FALSE(graph.Graph.Paused);
    }

    messages.clear();
    answerPath.clear(); // cancelled: nothing written, the graph runs on
    graph.SpeedButtonSaveDATClick();
    EXPECT_FALSE(graph.Graph.Paused);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MeterGraphWindowTest, LegendsNameTheLinesOnTheMainChartAndTheEightInputs)
{
    TFormMeterGraph& graph = show({Events, DegC, Humidity});
    // The event channel is first, so the main chart's lines are named Ch2 and Ch3. The event chart
    // holds one line for each of its eight inputs.
    read({0x05, 1000, 500});
    QStringList main;
    for (int i = 0; i < graph.Chart1->legend->itemCount(); ++i)
        main << static_cast<QCPPlottableLegendItem*>(graph.Chart1->legend->item(i))->plottable()->name();
    EXPECT_EQ(main, (QStringList{"Ch2 (\u00B0C)", "Ch3 (%RH)"})); // the event channel has no line here
    ASSERT_EQ(graph.ChartEvent->legend->itemCount(), 8);
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(static_cast<QCPPlottableLegendItem*>(graph.ChartEvent->legend->item(bit))->plottable()->name(),
                  langText(930) + " " + QString::number(bit + 1));

    // Legend rectangles only have their laid-out positions after a replot.
    graph.Chart1->replot();
    graph.ChartEvent->replot();
    const QRect mainLegend = graph.Chart1->legend->outerRect(), eventLegend = graph.ChartEvent->legend->outerRect();
    // The two legends share left and right edges, so they line up one above the other.
    EXPECT_EQ(eventLegend.left(), mainLegend.left());
    EXPECT_EQ(eventLegend.right(), mainLegend.right());
    EXPECT_EQ(graph.ChartEvent->legend->item(0)->outerRect().left(), eventLegend.left()) << "the colour mark";
    EXPECT_EQ(graph.ChartEvent->legend->iconSize().width() + graph.ChartEvent->legend->iconTextPadding(), 30)
        << "the name 30 pixels in";
}

TEST_F(MeterGraphWindowTest, ClearNotesAnsweredCancelKeepsEveryNoteAndAddPauses)
{
    TFormMeterGraph& graph = show({DegC});
    read({1000});
    // Adding a note pauses the graph and presses the pause button. NoteMode 1 is the mode the Add
    // item sets.
    graph.GraphNotes->mnuAdd->trigger();
    EXPECT_TRUE(graph.Graph.Paused);
    EXPECT_TRUE(graph.SpeedButtonPause->isChecked());
    EXPECT_EQ(graph.GraphNotes->NoteMode, 1);
    graph.GraphNotes->Notes.push_back(TNote{graph.Chart1, 1, 1, 1, 1, "one", graph.Chart1->yAxis});
    graph.GraphNotes->Notes.push_back(TNote{graph.Chart1, 2, 2, 2, 2, "two", graph.Chart1->yAxis});
    // The clear asks first. Cancel keeps both notes, and the prompt's caption and text are
    // checked.
    boxAnswer = MsgBoxStyle::IDCANCEL;
    graph.GraphNotes->mnuClearNotesClick();
    EXPECT_EQ(graph.GraphNotes->Notes.size(), 2u);
    EXPECT_EQ(messages, QStringList{langText(590) + ": " + langText(243)});
    boxAnswer = MsgBoxStyle::IDOK;
    graph.GraphNotes->mnuClearNotesClick();
    EXPECT_TRUE(graph.GraphNotes->Notes.empty());
}

TEST_F(MeterGraphWindowTest, CopyPutsAPictureAndADrawingOnTheClipboardAndPrintGivesOnePage)
{
    TFormMeterGraph& graph = show({DegC});
    read({1000});
    read({1100});
    graph.SpeedButtonCopy->click();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    // The copy carries a PNG and an SVG, and the SVG must start with an XML declaration.
    EXPECT_FALSE(copied->data("image/png").isEmpty());
    EXPECT_TRUE(copied->data("image/svg+xml").startsWith("<?xml"));

    // The print is answered into a PDF, so its document name and page count can be read back.
    const testing_env::PrintedPdf printed = testing_env::printToPdf([&] { graph.SpeedButtonPrintGraph->click(); });
    EXPECT_EQ(printed.documentName, "Kestrum Graph");
    EXPECT_EQ(printed.pages, 1);
}

TEST_F(MeterGraphWindowTest, TheStoredLookHasItsDefaultsAndIsWrittenWholeAtClose)
{
    // Channel 2 has range 0, so only channels 1 and 3 are ranged.
    TFormMeterGraph& graph = show({DegC, 0, Humidity});
    EXPECT_EQ(graph.Appearance.LineWidth, 2);
    EXPECT_EQ(graph.Appearance.NoOfLabelsOnTimeAxis, 5);
    EXPECT_EQ(graph.Graph.ScrollStyle, MeterGraphModel::Auto);
    // PageWidth is kept in days, and 10 minutes is the default: 10 / (24 × 60) days.
    EXPECT_NEAR(graph.Graph.PageWidth * 24 * 60, 10, 1e-9);
    graph.close();

    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(GraphingKey));
    QStringList names = registry.valueNames();
    names.sort(Qt::CaseInsensitive);
    // A colour value is stored only for the ranged channels 0 and 2. The close writes every other
    // name, even when it still holds its default.
    QStringList expected{"MeterShowLegend", "MeterLegendAlignment", "MeterView3D", "MeterElevation", "MeterRotation",
                         "MeterChart3DPercent", "MeterGradientVisible", "MeterAnimatedZoom", "MeterScrollStyle",
                         "MeterPageWidth", "MeterLineWidth", "MeterBackColour", "MeterGradientStartColour",
                         "MeterGradientEndColour", "MeterPanelColour", "MeterLeftWallColour", "MeterBottomWallColour",
                         "MeterLegendColour", "NoOfLabelsOnTimeAxis", "MeterChannelColour0", "MeterChannelColour2"};
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, expected);
    // The page width is stored as eight bytes, not as an integer.
    EXPECT_EQ(registry.readBinary("MeterPageWidth").value_or(QByteArray()).size(), 8);
    EXPECT_EQ(registry.readInteger("MeterChannelColour2"), 0xFF0000); // the second ranged channel: blue
}

TEST_F(MeterGraphWindowTest, BothChartsShowTheStored3DLookGradientPanelAndLegendOnScreenAndInTheCopy)
{
    const uint32_t leftWall = 0x00FF00, bottomWall = 0x800000, top = 0x00FFFF, bottom = 0xFF0000, panel = 0x808080,
                   legend = 0xFFFF00;
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(GraphingKey, true));
        const std::pair<const char*, uint32_t> look[] = {
            {"MeterView3D", 1}, {"MeterChart3DPercent", 20}, {"MeterGradientVisible", 1},
            {"MeterLeftWallColour", leftWall}, {"MeterBottomWallColour", bottomWall},
            {"MeterGradientStartColour", top}, {"MeterGradientEndColour", bottom}, {"MeterPanelColour", panel},
            {"MeterLegendColour", legend}};
        for (const auto& [name, value] : look)
            registry.writeInteger(name, int(value));
    }
    TFormMeterGraph& graph = show({DegC, Events});
    read({1000, 1});
    read({1100, 2});
    graph.Splitter1->setSizes({300, 450}); // room for the event chart's walls
    QCoreApplication::processEvents();
    for (QCustomPlot* chart : {graph.Chart1, graph.ChartEvent}) {
        chart->replot();
        auto* graphChart = qobject_cast<GraphChart*>(chart);
        ASSERT_NE(graphChart, nullptr);
        // The 3D depth is needed both for where the walls lie and to be sure they are wide enough
        // to probe.
        const int w = graphChart->Width3D();
        const int h = graphChart->Height3D();
        ASSERT_GT(w, 4) << chart->objectName().toStdString();
        ASSERT_GT(h, 4) << chart->objectName().toStdString();
        const QRect back = chart->axisRect()->rect();
        const QImage image = chart->toPixmap().toImage();
        // Each probe is a 3×3 box centred half the 3D depth outside the back wall, at the wall's
        // middle: left of the plot for the left wall, below it for the bottom wall.
        const QRect leftWallMiddle(back.left() - w / 2 - 1, back.center().y() + h / 2 - 1, 3, 3);
        const QRect bottomWallMiddle(back.center().x() - w / 2 - 1, back.bottom() + h / 2 - 1, 3, 3);
        EXPECT_EQ(testing_env::dominantColour(image, leftWallMiddle), colourOfStored(leftWall));
        EXPECT_EQ(testing_env::dominantColour(image, bottomWallMiddle), colourOfStored(bottomWall));
        // The gradient runs from its start colour at the back wall's top to its end colour at the bottom.
        const auto near = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 16;
        };
        EXPECT_TRUE(near(image.pixelColor(back.center().x(), back.top() + 1), colourOfStored(top)));
        EXPECT_TRUE(near(image.pixelColor(back.center().x(), back.bottom() - 1), colourOfStored(bottom)));
        // The panel, legend and copy checks are run once, on the main chart.
        if (chart == graph.Chart1) {
            const QRect aboveBack(back.left(), 0, back.width(), back.top() - 2);
            EXPECT_EQ(testing_env::dominantColour(image, aboveBack), colourOfStored(panel));
            EXPECT_EQ(testing_env::dominantColour(image, chart->legend->rect()), colourOfStored(legend));
            // Copying the main chart must draw the same left wall colour into the PNG at the same
            // probe spot.
            graph.Main1Click();
            ASSERT_TRUE(QGuiApplication::clipboard()->mimeData());
            const QImage copied = QImage::fromData(QGuiApplication::clipboard()->mimeData()->data("image/png"), "PNG");
            EXPECT_EQ(testing_env::dominantColour(copied, leftWallMiddle), colourOfStored(leftWall));
        }
    }
}

TEST_F(MeterGraphWindowTest, StoredScrollStylesTakeTheirLowByte)
{
    // Only the low byte of the stored value counts: 258 is 0x102, whose low byte 2 gives Page. 255
    // is read as a signed byte, giving −1.
    for (auto [stored, style] : {std::pair{258, int(MeterGraphModel::Page)}, std::pair{255, -1}}) {
        {
            platform::Registry registry;
            ASSERT_TRUE(registry.openKey(GraphingKey, true));
            registry.writeInteger("MeterScrollStyle", stored);
        }
        TFormMeterGraph& graph = show({DegC});
        EXPECT_EQ(graph.Graph.ScrollStyle, style) << stored;
        read({1000});
        // The time axes are set only in Page style.
        EXPECT_EQ(graph.Graph.TimeAxes.set, style == MeterGraphModel::Page) << stored;
    }
}

TEST_F(MeterGraphWindowTest, ChannelsWithoutAStoredColourTakeThePalettePassingTheBackColour)
{
    // A channel without a stored colour takes the next palette colour that differs from the back
    // colour. On black, black is skipped, so the list moves up by one and purple is added at the
    // end.
    for (auto [back, colours] : {std::pair{0xFFFFFF, std::vector<uint32_t>{0x000000, 0xFF0000, 0x0000FF, 0xFF00FF}},
                                 std::pair{0x000000, std::vector<uint32_t>{0xFF0000, 0x0000FF, 0xFF00FF, 0x800080}}}) {
        {
            platform::Registry registry;
            ASSERT_TRUE(registry.openKey(GraphingKey, true));
            registry.writeInteger("MeterBackColour", int(back));
        }
        TFormMeterGraph& graph = show({DegC, DegC, DegC, DegC});
        std::vector<uint32_t> taken;
        for (const ChanGraphSettings& entry : graph.Graph.ChanSettings)
            taken.push_back(entry.Colour);
        EXPECT_EQ(taken, colours) << std::hex << back;
    }
}

// ---- The Appearance and Chans/Axes buttons ----

TEST_F(MeterGraphWindowTest, ChansAxesListsTheRangedChannelsTakesReadingsWhileOpenAndApplyChangesTheLines)
{
    TFormMeterGraph& graph = show({DegC, 0, Humidity});
    // The dialog lists only channels that the logger counts as used.
    logger.CountUsedChannels();
    read({1000, 0, 500});
    // The dialog's colour picker is answered with a fixed colour, so ChangeColour has a known
    // result.
    platform::ui::setDialogAnswererForTesting([](const platform::ui::DialogRequest&) {
        platform::ui::DialogAnswer answer;
        answer.accepted = true;
        answer.colour = QColor(10, 20, 30);
        return answer;
    });
    bool driven = false;
    // The callback runs inside the channels dialog's modal loop, opened by the click below.
    testing_env::driveNextModal<TSelectChansForm>([&](TSelectChansForm& dialog) {
        driven = true;
        EXPECT_EQ(SelectChansForm, &dialog);
        EXPECT_EQ(dialog.GridChans->RowCount(), 3); // the two channels with a range; the time channel is not listed
        EXPECT_EQ(dialog.GridChans->Cells(0, 2), "Ch3");
        EXPECT_FALSE(dialog.StartTimePicker->isVisible());

        // A reading that comes while the dialog is open reaches the graph.
        setReadings(logger, {1100, 0, 600});
        // The reading is posted as an event, so it is handled by the modal dialog's event loop, as
        // a timer tick from the link would be.
        QTimer::singleShot(0, &graph, [&graph] { graph.AddReadings(); });
        EXPECT_TRUE(testing_env::spinUntil([&] { return graph.MainSeries[0]->data().size() == 2; }));

        dialog.GridChans->selectRow(1);
        dialog.PreparePopup();
        // Row 1 is set to not plotted, and row 0 is then given the answered colour.
        dialog.ChooseAxis(AxisCode::NotPlotted);
        dialog.GridChans->selectRow(0);
        dialog.ChangeColour();
        dialog.ButtonApplyClick();
        dialog.ButtonCloseClick();
    });
    graph.SpeedButtonChannelSetup->click();
    ASSERT_TRUE(driven);
    EXPECT_EQ(SelectChansForm, nullptr);
    // Channel 3 is now not plotted, and channel 2 still has no axis because it has no range.
    EXPECT_EQ(codes(graph), (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_FALSE(graph.MainSeries[2]->visible());
    EXPECT_EQ(graph.MainSeries[0]->pen().color(), QColor(10, 20, 30));
    EXPECT_EQ(graph.MainSeries[0]->data().size(), 3u); // Apply added the readings again
}

// The main window closes the graph when the link goes idle, also while the channels dialog is open: the graph's
// channels are gone by the dialog's Apply, which then changes nothing.
TEST_F(MeterGraphWindowTest, ChansAxesAppliedAfterTheGraphClosedLeavesItEmpty)
{
    TFormMeterGraph& graph = show({DegC, Humidity});
    logger.CountUsedChannels();
    read({1000, 500});
    testing_env::driveNextModal<TSelectChansForm>([&](TSelectChansForm& dialog) {
        dialog.GridChans->selectRow(0);
        dialog.PreparePopup();
        dialog.ChooseAxis(AxisCode::NotPlotted);
        boxAnswer = MsgBoxStyle::IDNO; // the readings are not to be saved
        // The graph is closed during the modal, as the main window does when the link goes idle.
        // Apply then finds no channels to change.
        graph.close();
        dialog.ButtonApplyClick();
        dialog.ButtonCloseClick();
    });
    graph.SpeedButtonChannelSetup->click();
    EXPECT_FALSE(graph.isVisible());
    EXPECT_TRUE(graph.Graph.ChanSettings.empty());
    EXPECT_TRUE(graph.Graph.Times().empty());
}

TEST_F(MeterGraphWindowTest, AppearanceOkStoresTheLookAndElapsedTimeStartsTheGraphAfresh)
{
    TFormMeterGraph& graph = show({DegC});
    read({1000});
    read({1100});
    bool driven = false;
    // The appearance dialog is modal. The check that it is the FormGraphSetup global, and that the
    // global is cleared afterwards, confirms the window set and released it.
    testing_env::driveNextModal<TFormGraphSetup>([&](TFormGraphSetup& dialog) {
        driven = true;
        EXPECT_EQ(FormGraphSetup, &dialog);
        EXPECT_TRUE(dialog.GroupBoxScrollStyle->isVisible());
        read({1200}); // readings keep coming while the dialog is open
        // The reading taken inside the dialog makes three.
        EXPECT_EQ(graph.Graph.ReadingCount, 3);
        dialog.RadioButtonPage->setChecked(true);
        dialog.CheckBoxElapsed->setChecked(true);
        // Line width entry 0 is stored as width 1, as the registry check below shows.
        dialog.ComboBoxLineWidth->setCurrentIndex(0);
        dialog.ButtonOK->click();
    });
    graph.SpeedButtonGraphAppearance->click();
    ASSERT_TRUE(driven);
    EXPECT_EQ(FormGraphSetup, nullptr);
    EXPECT_EQ(graph.Graph.ScrollStyle, MeterGraphModel::Page);
    EXPECT_TRUE(graph.Graph.ElapsedTime);
    // Turning on elapsed time restarts the graph: no readings and no series until the next
    // reading.
    EXPECT_EQ(graph.Graph.ReadingCount, 0);
    EXPECT_EQ(graph.MainSeries[0], nullptr);
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKeyReadOnly(GraphingKey));
        EXPECT_EQ(registry.readInteger("MeterScrollStyle"), MeterGraphModel::Page);
        EXPECT_EQ(registry.readInteger("MeterLineWidth"), 1);
    }
    // The graph starts again in elapsed time: the first reading lies at 0.
    read({1000});
    ASSERT_NE(graph.MainSeries[0], nullptr);
    EXPECT_DOUBLE_EQ(graph.Graph.Times().front(), 0);
}

// The lines of both charts, the event chart's stairs and a line with markers among them, draw what a plain scan
// of their readings gives, whether the view was worked out ahead of the drawing or at it.
TEST_F(MeterGraphWindowTest, LinesDrawTheSamePointsAsAPlainScanOfEveryReading)
{
    constexpr int Readings = 9000;
    double now = Start;
    platform::setClockForTesting([&now] { return now; });
    TFormMeterGraph& graph = show({DegC, Events, Humidity});
    // Point markers on channel 0 put a line with markers among the lines checked.
    graph.Graph.ChanSettings[0].ShowPoints = true;
    for (int i = 0; i < Readings; ++i) {
        // The times get an extra 0, 0.25 or 0.5 seconds in turn (0 s, 1.25 s, 2.5 s, 3 s, …), so
        // the readings are not evenly spaced.
        now = Start + (i + 0.25 * (i % 3)) * Second;
        read({waveReading(i), eventReading(i), sawtoothReading(i)});
    }
    // The real clock is put back before the views are drawn.
    platform::setClockForTesting({});
    QCoreApplication::processEvents();
    ASSERT_TRUE(graph.ChartEvent->isVisible());

    const auto timeOf = [](double reading) { return Start + reading * Second; };
    struct View {
        const char* name;
        double lower, upper;
    };
    // The first view covers every reading. The second starts and ends part way between readings.
    // The third is narrow enough to leave only a few readings per pixel column.
    for (const View& view : {View{"every reading", timeOf(0), timeOf(Readings - 1)},
                             View{"starts and ends inside a block", timeOf(1000.3), timeOf(7777.6)},
                             View{"a few readings per column, the run of gaps", timeOf(3990), timeOf(4900)}}) {
        // Both charts are set to the same range and drawn, so each line records the points it drew
        // for this view.
        for (QCustomPlot* chart : {graph.Chart1, graph.ChartEvent}) {
            chart->xAxis->setRange(view.lower, view.upper);
            chart->replot();
        }
        std::vector<DecimatedGraph*> lines = {graph.MainSeries[0], graph.MainSeries[2]};
        lines.insert(lines.end(), graph.BitSeries.begin(), graph.BitSeries.end());
        for (const DecimatedGraph* line : lines) {
            const QString name = line->name();
            // The plain scan of the line's source data is bucketed by the width of the line's axis
            // rect in pixels, the same columns the line drew into.
            const std::vector<PlotPoint> expected = plainScanPoints(*line->data().source(), view.lower, view.upper,
                                                                    line->keyAxis()->axisRect()->width());
            expectSamePoints(line->lastDrawnPoints(), expected, std::string(view.name) + ", " + name.toStdString());
        }
    }
}

} // namespace
