/*
 * Checks the chart's 3D look, read from stored settings: the wall offsets computed from depth,
 * elevation and rotation, and every wall and panel colour in the drawn image and the saved bitmap.
 * It also checks that mouse presses and notes land on the back wall the axes are drawn on, and
 * that printing leaves the on-screen layout unchanged. The fixture writes the 3D settings to the
 * store before opening the window, so they are read when it opens. It then keeps the window's
 * GraphChart so each test can measure the back wall and work out the front rectangle from the wall
 * offsets.
 */
#include "GraphWindowFixture.h"
#include "PixelProbe.h"

#include "kestrum/graphs/forms/ChartGestures.h"
#include "kestrum/graphs/forms/ChartLook.h"
#include "kestrum/graphs/forms/ChartNotes.h"
#include "kestrum/graphs/forms/GraphChart.h"
#include "kestrum/graphs/forms/StoredColour.h"
#include "kestrum/graphs/forms/TFormEnterNote.h"
#include "platform/ui/ModalDialog.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QToolButton>

using namespace graphfixtures;
using testing_env::dominantColour;

namespace {

// Colour values written to the store as integers and compared through colourOfStored, the same
// conversion the chart's colours are checked against.
constexpr uint32_t LimeWall = 0x00FF00;
constexpr uint32_t NavyWall = 0x800000;
constexpr uint32_t YellowBack = 0x00FFFF;
constexpr uint32_t GrayPanel = 0x808080;
constexpr uint32_t AquaLegend = 0xFFFF00;

// Only the 3D fields are set; every other appearance field keeps its default.
GraphAppearance look3D(int elevation, int rotation, int percent)
{
    GraphAppearance look;
    look.View3D = true;
    look.Elevation = elevation;
    look.Rotation = rotation;
    look.Chart3DPercent = percent;
    return look;
}

TEST(GraphChart3D, WallOffsetsFollowEverySettingAndAre0In2D)
{
    struct Case {
        GraphAppearance look;
        int width;
        int height;
    };
    // The flat case has every 3D setting filled in, so its zero offsets come from View3D alone.
    GraphAppearance flat = look3D(300, 330, 30);
    flat.View3D = false;
    // A 400 x 300 chart: the depth is Chart3DPercent per cent of 300 pixels, the tilts add to 20 degrees.
    const Case cases[] = {
        {flat, 0, 0},
        {look3D(350, 350, 10), 15, 15},  // 30 px at 30 degrees both ways
        {look3D(350, 360, 10), 10, 15},  // rotation 0: sin 20
        {look3D(350, 330, 10), 23, 15},  // rotation 30: sin 50
        {look3D(350, 300, 10), 23, 15},  // past the dialog's 30
        {look3D(350, 365, 10), 10, 15},  // below 0
        {look3D(360, 350, 10), 15, 10},  // elevation 0: sin 20
        {look3D(300, 350, 10), 15, 30},  // elevation 60: sin 80
        {look3D(200, 350, 10), 15, 30},  // past the dialog's 60
        {look3D(350, 350, 30), 45, 45},
        {look3D(340, 345, 20), 34, 39},  // 60 px at sin 35 and sin 40
    };
    for (const Case& c : cases) {
        GraphChart chart;
        chart.setViewport(QRect(0, 0, 400, 300));
        applyChartLook(&chart, c.look);
        EXPECT_EQ(chart.Width3D(), c.width) << c.look.View3D << " " << c.look.Rotation << " " << c.look.Chart3DPercent;
        EXPECT_EQ(chart.Height3D(), c.height) << c.look.View3D << " " << c.look.Elevation << " " << c.look.Chart3DPercent;
    }
    // With a 300 x 800 chart the depth is still 10 per cent of 300, so 30 px, which gives the same
    // 15 as the 400 x 300 case.
    GraphChart tall;
    tall.setViewport(QRect(0, 0, 300, 800));
    applyChartLook(&tall, look3D(350, 350, 10));
    EXPECT_EQ(tall.Width3D(), 15) << "the smaller side gives the depth";
}

// The graph window over two channels with a 3D look in the store.
class Graph3DLookTest : public GraphWindowTest {
protected:
    // The Registry object's scope ends before open() runs, so every value is written before the
    // window reads the store.
    TFormGraphView& open3D()
    {
        {
            platform::Registry registry;
            EXPECT_TRUE(registry.openKey(GraphingKey, true));
            registry.writeInteger("View3D", 1);
            registry.writeInteger("Chart3DPercent", 20);
            registry.writeInteger("LeftWallColour", int(LimeWall));
            registry.writeInteger("BottomWallColour", int(NavyWall));
            registry.writeInteger("BackColour", int(YellowBack));
            registry.writeInteger("PanelColour", int(GrayPanel));
            registry.writeInteger("LegendColour", int(AquaLegend));
        }
        TFormGraphView& view = open(file({channel(0), channel(1)}, {flatRun(20, 2)}));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a reference.
        chart = qobject_cast<GraphChart*>(view.Chart1);
        EXPECT_NE(chart, nullptr);
        return view;
    }

    // The plotting area where the axes meet it, and its back wall.
    QRect frontRect() const { return backWall().translated(-chart->Width3D(), chart->Height3D()); }
    // The axis rect is the back wall. The front is found by shifting it Width3D left and Height3D
    // down, so a back wall at x 100, y 50 with offsets 20 and 24 gives a front at x 80, y 74.
    QRect backWall() const { return chart->axisRect()->rect(); }

    GraphChart* chart = nullptr;
};

TEST_F(Graph3DLookTest, TheBackWallStandsOffTheAxesWithTheWallsBetweenAndEveryColourIsDrawn)
{
    TFormGraphView& view = open3D();
    const int w = chart->Width3D();
    const int h = chart->Height3D();
    ASSERT_GT(w, 10);
    ASSERT_GT(h, 10);
    const QRect back = backWall();
    const QRect front = frontRect();
    // The x axis starts at the back wall's left edge, not at the front's.
    EXPECT_EQ(view.Chart1->xAxis->coordToPixel(view.Chart1->xAxis->range().lower), back.left());

    const QImage image = view.Chart1->toPixmap().toImage();
    // A square in the middle of each wall, clear of its outlines.
    const QPoint leftWallMiddle(back.left() - w / 2, back.center().y() + h / 2);
    const QPoint bottomWallMiddle(back.center().x() - w / 2, back.bottom() + h / 2);
    // A 5 x 5 square centred on the point it is moved to, from -2 to +2 each way.
    const QRect probe(-2, -2, 5, 5);
    EXPECT_EQ(dominantColour(image, probe.translated(leftWallMiddle)), colourOfStored(LimeWall));
    EXPECT_EQ(dominantColour(image, probe.translated(bottomWallMiddle)), colourOfStored(NavyWall));
    EXPECT_EQ(dominantColour(image, back.adjusted(2, 2, -2, -2)), colourOfStored(YellowBack));
    EXPECT_EQ(dominantColour(image, QRect(back.left(), 0, back.width(), back.top() - 2)), colourOfStored(GrayPanel));
    EXPECT_EQ(dominantColour(image, view.Chart1->legend->rect()), colourOfStored(AquaLegend));
    // Below the back wall's left part, where a flat chart would plot, lies the bottom wall.
    EXPECT_EQ(dominantColour(image, QRect(front.left() + w, back.bottom() + 2, 5, h - 4)), colourOfStored(NavyWall));

    // The bitmap of the chart shows the same look.
    answerPath = testing_env::tempDir() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".bmp";
    // The image is read back from answerPath, set just above, so the test relies on SaveChart
    // writing there.
    view.SaveChart(view.Chart1);
    const QImage saved(answerPath);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(dominantColour(saved, probe.translated(leftWallMiddle)), colourOfStored(LimeWall));
}

TEST_F(Graph3DLookTest, APressOnTheBackWallZoomsAndOneWhereAFlatChartWouldPlotDoesNot)
{
    TFormGraphView& view = open3D();
    const QRect back = backWall();
    const QRect front = frontRect();
    const QCPRange whole = view.Chart1->xAxis->range();
    // Above the front's top edge yet on the back wall.
    const QPoint onBackOnly(back.left() + 10, back.top() + 3);
    ASSERT_FALSE(front.contains(onBackOnly));
    EXPECT_TRUE(ChartGestures::insidePlot(view.Chart1, onBackOnly));
    // Left of the back wall, inside the front.
    const QPoint onFrontOnly(front.left() + 3, front.bottom() - 3);
    ASSERT_FALSE(back.contains(onFrontOnly));
    EXPECT_FALSE(ChartGestures::insidePlot(view.Chart1, onFrontOnly));

    // The press starts off the back wall, so the drag must leave the x range exactly as it was.
    drag(view.Chart1, onFrontOnly, back.center(), Qt::LeftButton);
    EXPECT_EQ(view.Chart1->xAxis->range(), whole) << "a press off the back wall starts no zoom";

    const QPoint end(back.right() - 10, back.center().y());
    // Pixels along the back wall map linearly onto the range. A back wall 400 px wide over a range
    // of 1 puts a press 10 px in at lower + 0.025.
    const double expectedLower = whole.lower + double(onBackOnly.x() - back.left()) / back.width() * whole.size();
    const double expectedUpper = whole.lower + double(end.x() - back.left()) / back.width() * whole.size();
    drag(view.Chart1, onBackOnly, end, Qt::LeftButton);
    // The tolerance is one pixel's share of the range.
    EXPECT_NEAR(view.Chart1->xAxis->range().lower, expectedLower, whole.size() / back.width());
    EXPECT_NEAR(view.Chart1->xAxis->range().upper, expectedUpper, whole.size() / back.width());
}

TEST_F(Graph3DLookTest, ANotePlacedOnTheBackWallTakesTheValuesUnderTheMouseAndIsDrawnThere)
{
    TFormEnterNote enterNote;
    FormEnterNote = &enterNote;
    // The answerer types the note text and accepts the entry dialog, so the drag completes a note
    // without user input.
    platform::ui::setModalAnswererForTesting([](QDialog& dialog) {
        if (auto* enter = qobject_cast<TFormEnterNote*>(&dialog))
            enter->EditNoteText->setText("Door open");
        return int(QDialog::Accepted);
    });
    TFormGraphView& view = open3D();
    const QRect back = backWall();
    const QCPRange time = view.Chart1->xAxis->range();
    const QCPRange value = view.Chart1->yAxis->range();
    const QPoint anchor(back.right() - 5, back.top() + 5); // right of and above the front
    const QPoint label = back.center();
    view.GraphNotes->mnuAddClick();
    drag(view.Chart1, anchor, label, Qt::LeftButton);
    // The answerer and the global dialog pointer are cleared before the stack dialog goes, so
    // nothing later reaches either.
    platform::ui::setModalAnswererForTesting({});
    FormEnterNote = nullptr;

    ASSERT_EQ(view.GraphNotes->Notes.size(), 1u);
    const TNote note = view.GraphNotes->Notes[0];
    // Measured on the front and moved by the depth, as the axes read them.
    const QRect front = frontRect();
    const double pixelTime = time.size() / front.width();
    const double pixelValue = value.size() / front.height();
    // The anchor is moved Width3D left and Height3D down onto the front, then read against the
    // front's size. y counts down from value.upper because pixel rows grow downwards.
    EXPECT_NEAR(note.AnchorX, time.lower + (anchor.x() - chart->Width3D() - front.left()) * pixelTime, pixelTime);
    EXPECT_NEAR(note.AnchorY, value.upper - (anchor.y() + chart->Height3D() - front.top()) * pixelValue, pixelValue);
    EXPECT_NEAR(note.LabelX, time.lower + (label.x() - chart->Width3D() - front.left()) * pixelTime, pixelTime);

    QPoint drawnLabel;
    QPoint drawnAnchor;
    ASSERT_TRUE(view.GraphNotes->notePixels(note, drawnLabel, drawnAnchor));
    EXPECT_LE((drawnAnchor - anchor).manhattanLength(), 1);
    const QImage image = view.Chart1->toPixmap().toImage();
    // The pixel halfway between the drawn label and anchor must be black, which is where the line
    // joining them runs.
    EXPECT_EQ(image.pixelColor((drawnLabel + drawnAnchor) / 2), QColor(Qt::black));
}

TEST_F(Graph3DLookTest, AfterPrintingTheChartPlotsAndTakesTheMouseWhereItIsOnScreen)
{
    TFormGraphView& view = open3D();
    const QRect back = backWall();
    const int w = chart->Width3D();
    const QString pdf = testing_env::tempDir() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
    // The answerer sends the print to a PDF file and accepts, so the print button runs without a
    // dialog.
    platform::ui::setPrinterAnswererForTesting([&](QPrinter& printer) {
        printer.setOutputFileName(pdf);
        return true;
    });
    view.SpeedButtonPrint->click();
    ASSERT_TRUE(QFileInfo(pdf).size() > 0);
    // After printing, the back wall and the depth must match what they were before, so drawing for
    // the printer leaves the screen layout as it was.
    EXPECT_EQ(backWall(), back);
    EXPECT_EQ(chart->Width3D(), w);
}

TEST_F(Graph3DLookTest, TheCursorTurnsBothChartsFlatAndTheFlatLookIsKept)
{
    TFormGraphView& view = open3D();
    ASSERT_GT(chart->Width3D(), 0);
    // The back wall grown Width3D to the left and Height3D downwards: the room the walls and the
    // back wall share.
    const QRect room = backWall().adjusted(-chart->Width3D(), 0, 0, chart->Height3D());
    view.SpeedButtonCursor->click();
    ASSERT_TRUE(view.CursorOn);
    EXPECT_FALSE(view.Appearance.View3D);
    for (QCustomPlot* each : {view.Chart1, view.ChartEvent}) {
        auto* graphChart = qobject_cast<GraphChart*>(each);
        ASSERT_NE(graphChart, nullptr);
        EXPECT_EQ(graphChart->Width3D(), 0);
        EXPECT_EQ(graphChart->Height3D(), 0);
    }
    EXPECT_EQ(view.Chart1->axisRect()->rect(), room) << "the plotting area takes the walls' room";
    // Closing the window stores the look, so View3D reads 0 afterwards. The -1 default tells a
    // missing value apart from a stored 0.
    view.close();
    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(GraphingKey));
    EXPECT_EQ(registry.readInteger("View3D", -1), 0);
}

} // namespace
