/*
 * Tests the graph setup dialog by answering it through the platform's modal-dialog hook. Whenever
 * a dialog would run modally, the fixture applies the test's act to a TFormGraphSetup and presses
 * OK. Any other dialog is logged by object name and rejected. Tests open a graph window, then
 * either click its appearance button or call Execute directly. They then check the charts, the
 * GraphAppearance, the changed flag and what the registry holds.
 */
#include "FileSizeLimit.h"
#include "GraphWindowFixture.h"

#include "kestrum/graphs/forms/TFormGraphSetup.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimeEdit>
#include <QToolButton>

using namespace graphfixtures;

namespace {

class GraphSetupDialogTest : public GraphWindowTest {
protected:
    void SetUp() override
    {
        GraphWindowTest::SetUp();
        // The answerer returns the dialog's own result after OK, so the caller sees an accepted
        // dialog just as when a user presses OK.
        platform::ui::setModalAnswererForTesting([this](QDialog& dialog) {
            auto* setup = qobject_cast<TFormGraphSetup*>(&dialog);
            if (!setup) {
                otherDialogs << dialog.objectName();
                return int(QDialog::Rejected);
            }
            // act may be empty, and then the dialog is accepted with the values it opened with.
            if (act)
                act(*setup);
            setup->ButtonOKClick();
            return setup->result();
        });
    }

    void TearDown() override
    {
        // The hook captures this fixture, so it must be removed before the fixture goes and before
        // the base class tears down.
        platform::ui::setModalAnswererForTesting({});
        GraphWindowTest::TearDown();
    }

    // A channel on the main chart and an event channel.
    TFormGraphView& openGraph() { return open(file({channel(0), channel(1, 61, "")}, {flatRun(20, 2)})); }

    std::function<void(TFormGraphSetup&)> act;
    // A dialog recorded here is rejected and never shown.
    QStringList otherDialogs; // modal dialogs other than this one, closed at once
};

TEST_F(GraphSetupDialogTest, TheLegendFollowsShowLegendAndTheEventChartOnlyTakesASidePosition)
{
    TFormGraphView& view = openGraph();
    // Channel 1 has type 61, which gives the window its event chart.
    ASSERT_TRUE(view.EventChartUsed);
    act = [](TFormGraphSetup& setup) {
        // While the dialog runs, the global FormGraphSetup points at it.
        EXPECT_EQ(FormGraphSetup, &setup);
        setup.ComboBoxAlign->setCurrentIndex(LegendAlignment::Top);
    };
    view.SpeedButtonGraphAppearance->click();
    EXPECT_TRUE(view.Chart1->legend->visible());
    // Top is not a side position, so the event chart keeps its legend hidden while the main chart
    // shows one.
    EXPECT_FALSE(view.ChartEvent->legend->visible());
    EXPECT_EQ(FormGraphSetup, nullptr) << "the global points back at the start-up window";

    act = [](TFormGraphSetup& setup) {
        setup.ComboBoxAlign->setCurrentIndex(LegendAlignment::Right);
        setup.CheckBoxShowLegend->setChecked(false);
    };
    view.SpeedButtonGraphAppearance->click();
    EXPECT_FALSE(view.Chart1->legend->visible());
    EXPECT_FALSE(view.ChartEvent->legend->visible());

    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(GraphingKey));
    // Reading with a default of true tells a stored false apart from a missing value.
    EXPECT_FALSE(registry.readBool("ShowLegend", true)) << "the look is stored at once";
}

// A look the settings store cannot take is told with its file and the reason; the graph keeps it for the session.
TEST_F(GraphSetupDialogTest, ALookTheStoreCannotTakeIsToldAndKeptForTheSession)
{
    TFormGraphView& view = openGraph();
    act = [](TFormGraphSetup& setup) { setup.CheckBoxShowLegend->setChecked(false); };
    {
        // The size limit lasts only for this block, so only the writes made while applying the
        // look fail.
        const FileSizeLimit fullDisk(0);
        view.SpeedButtonGraphAppearance->click();
    }
    EXPECT_EQ(messages, QStringList{"Cannot write settings file \"" + platform::Registry::storeFile()
                                    + "\". File too large\n\nThe graph's look applies until Kestrum ends."});
    EXPECT_FALSE(view.Chart1->legend->visible());
    platform::Registry registry;
    // The test passes whether the key is absent or merely lacks a false ShowLegend.
    EXPECT_FALSE(registry.openKeyReadOnly(GraphingKey) && !registry.readBool("ShowLegend", true));
}

TEST_F(GraphSetupDialogTest, OnlyTheGraphStyleOrMaximumPointsMakeTheSeriesAgain)
{
    TFormGraphView& view = openGraph();
    GraphAppearance look = view.Appearance;
    // changed starts true to show that Execute sets it back to false when only the title is
    // edited.
    bool changed = true;
    TFormGraphSetup dialog;
    act = [](TFormGraphSetup& setup) { setup.MemoTitle->setPlainText("Cold store\nWeek 3"); };
    dialog.Execute(view.Chart1, view.ChartEvent, look, TFormGraphSetup::DatGraph, changed);
    EXPECT_FALSE(changed);

    act = [](TFormGraphSetup& setup) {
        // Choosing a decimating plot style enables the maximum-points box, and changing either one
        // makes the series again.
        setup.PlotStyleButtons[1]->click();
        EXPECT_TRUE(setup.CSpinEditMaxPoints->isEnabled());
        setup.CSpinEditMaxPoints->setValue(800);
    };
    dialog.Execute(view.Chart1, view.ChartEvent, look, TFormGraphSetup::DatGraph, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(look.PlotStyle, 1);
    EXPECT_EQ(look.Maxpoints, 800);
}

TEST_F(GraphSetupDialogTest, TracksGiveElevationAndRotationFrom360AndAutoKeepsThePageWidth)
{
    TFormGraphView& view = openGraph();
    GraphAppearance look = view.Appearance;
    bool changed = false;
    int scrollStyle = TFormGraphSetup::ScrollPage;
    // A page width of 0.25 day is 6 hours, which the picker shows as 06:00.
    double pageWidth = 0.25;
    TFormGraphSetup dialog;
    act = [](TFormGraphSetup& setup) {
        // An online graph hides the plot style group.
        EXPECT_FALSE(setup.PlotGroup->isVisibleTo(&setup));
        EXPECT_TRUE(setup.DateTimePickerPageWidth->isEnabled());
        EXPECT_EQ(setup.DateTimePickerPageWidth->time(), QTime(6, 0));
        setup.CheckBox3D->click();
        setup.ElevationTrack->setValue(60);
        setup.RotationTrack->setValue(0);
        setup.RadioButtonAuto->click();
        // Auto scrolling ignores the picker, so pageWidth stays at 0.25 even though 01:00 was
        // entered.
        setup.DateTimePickerPageWidth->setTime(QTime(1, 0));
    };
    dialog.Execute(view.Chart1, view.ChartEvent, look, TFormGraphSetup::OnlineGraph, changed, &scrollStyle,
                   &pageWidth);
    EXPECT_EQ(dialog.windowTitle(), langText(551));
    EXPECT_TRUE(look.View3D);
    EXPECT_EQ(look.Elevation, 300);
    // The tracks are stored counted from 360: elevation 60 becomes 300 and rotation 0 becomes 360.
    EXPECT_EQ(look.Rotation, 360);
    EXPECT_EQ(scrollStyle, TFormGraphSetup::ScrollAuto);
    EXPECT_DOUBLE_EQ(pageWidth, 0.25);
}

TEST_F(GraphSetupDialogTest, GridLinesAndLineWidthGoStraightIntoTheCharts)
{
    TFormGraphView& view = openGraph();
    act = [](TFormGraphSetup& setup) {
        setup.CheckBoxLeftGrid->setChecked(false);
        setup.CheckBoxRightGrid->setChecked(true);
        // Index 0 of the line width box is width 1, which is applied to the series' pens at once.
        setup.ComboBoxLineWidth->setCurrentIndex(0);
    };
    view.SpeedButtonGraphAppearance->click();
    EXPECT_FALSE(view.Chart1->yAxis->grid()->visible());
    // The event chart's value grid follows the left grid setting.
    EXPECT_FALSE(view.ChartEvent->yAxis->grid()->visible());
    EXPECT_TRUE(view.Chart1->yAxis2->grid()->visible());
    EXPECT_EQ(view.Appearance.LineWidth, 1);
    EXPECT_EQ(view.Chart1->plottable(0)->pen().width(), 1);
}

TEST_F(GraphSetupDialogTest, DisplayChannelSelectAfterPlotOpensTheChannelsDialogWhenAFileOpens)
{
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(GraphingKey, true));
        // Written before the window opens, so that opening the file brings up the channel
        // selection dialog, which the answerer rejects and records.
        registry.writeBool("ShowSelectChansOnPlot", true);
    }
    openGraph();
    EXPECT_EQ(otherDialogs, QStringList{"SelectChansForm"});
}

} // namespace
