/*
 * Drives the graph window's threshold list and edit dialogs offscreen through the modal answerer,
 * and checks how added, edited, cancelled, invalid and deleted thresholds reach the chart and the
 * summary. SetUp routes each modal dialog. The list dialog is handed to the current onList action
 * and accepted. Any other dialog is filled from entry and confirmed, or rejected when entry is
 * empty. Each edit dialog's title goes into captions and each reported exception text into errors,
 * so a test can check which dialogs opened and what failed. withList sets onList before clicking
 * the Thresholds button, because the answerer reads it while the list is shown.
 */
#include "GraphWindowFixture.h"

#include "kestrum/data/forms/TFormDATView.h"
#include "kestrum/graphs/forms/TFormEditThreshold.h"
#include "kestrum/graphs/forms/TFormThresholds.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace graphfixtures;

namespace {

// Values typed into the edit dialog. axis is the combo box index: the first test shows that index
// 1 puts the line on the chart's yAxis2. plotted is the check box state.
struct ThresholdEntry {
    QString name;
    QString value;
    int axis = 0;
    bool plotted = true;
};

class GraphThresholdsTest : public GraphWindowTest {
protected:
    void SetUp() override
    {
        GraphWindowTest::SetUp();
        // Installed after the base SetUp and removed in TearDown before the base TearDown, so no
        // other test sees these answerers.
        platform::ui::setModalAnswererForTesting([this](QDialog& dialog) {
            if (auto* list = qobject_cast<TFormThresholds*>(&dialog)) {
                // The list shown must be the one the global points to, so a test can reach it
                // through either.
                EXPECT_EQ(FormThresholds, list);
                onList(*list);
                return int(QDialog::Accepted);
            }
            // Any modal dialog other than the list is handled as the edit dialog.
            auto& edit = static_cast<TFormEditThreshold&>(dialog);
            captions << edit.windowTitle();
            // An empty entry stands for the user cancelling: the dialog is rejected without being
            // filled, though its caption is still recorded.
            if (!entry)
                return int(QDialog::Rejected);
            edit.EditName->setText(entry->name);
            edit.EditValue->setText(entry->value);
            edit.ComboBoxAxis->setCurrentIndex(entry->axis);
            edit.CheckBoxPlotted->setChecked(entry->plotted);
            // The answer is whatever result ButtonOKClick leaves. With a value that is not a
            // number, the second test expects an error report and an unchanged row count.
            edit.ButtonOKClick();
            return edit.result();
        });
        platform::ui::Application::setExceptionReporterForTesting([this](const QString& text) { errors << text; });
    }

    void TearDown() override
    {
        platform::ui::Application::setExceptionReporterForTesting({});
        platform::ui::setModalAnswererForTesting({});
        GraphWindowTest::TearDown();
    }

    TFormGraphView& openGraph()
    {
        // Two channels, one in C and one in %RH, over one flat run.
        return open(file({channel(0, 31, "C"), channel(1, 40, "%RH")}, {flatRun(20, 2)}));
    }

    // Runs the list from the graph window's Thresholds button; act works on it while it is shown.
    void withList(TFormGraphView& view, std::function<void(TFormThresholds&)> act)
    {
        // Stored before the click, because the click runs the list modally and the answerer calls
        // onList during that run.
        onList = std::move(act);
        view.SpeedButtonThresholds->click();
    }

    static QString cell(TFormThresholds& list, int row, int column)
    {
        const QTableWidgetItem* item = list.GridThreshs->item(row, column);
        // Returns empty text for a cell with no item, so an unticked Plotted column compares equal
        // to "".
        return item ? item->text() : QString();
    }

    std::function<void(TFormThresholds&)> onList;
    std::optional<ThresholdEntry> entry;
    QStringList captions;
    QStringList errors;
};

TEST_F(GraphThresholdsTest, AThresholdAddedAfterAZoomSpansTheWholeRunAndIsAlwaysPlotted)
{
    TFormGraphView& view = openGraph();
    // A zoom onto a few thousandths of a day inside the run. The threshold added afterwards must
    // still span RunStart to RunEnd, not the zoomed range.
    view.Chart1->xAxis->setRange(view.RunStart + 0.001, view.RunStart + 0.005);
    // Plotted is unticked here, yet the test expects a visible line, as the test name says.
    entry = ThresholdEntry{"High", "30", 1, false};
    withList(view, [&](TFormThresholds& list) {
        list.ButtonHandler(nullptr); // a double click on an empty list adds
        EXPECT_EQ(cell(list, 0, 0), "High");
        EXPECT_EQ(cell(list, 0, 1), "30");
        EXPECT_EQ(cell(list, 0, 2), langText(961));
        EXPECT_EQ(cell(list, 0, 4), langText(973));
    });
    EXPECT_EQ(captions, QStringList{langText(2)});
    // Axis index 1 puts the line on yAxis2. The line holds two points, one at each end of the run,
    // at level 30.
    ASSERT_EQ(view.ThresholdCount, 1);
    const GraphThreshold& threshold = view.ThresholdSeries[0];
    ASSERT_NE(threshold.Line, nullptr);
    EXPECT_TRUE(threshold.Line->visible());
    EXPECT_EQ(threshold.Line->valueAxis(), view.Chart1->yAxis2);
    ASSERT_EQ(threshold.Line->data()->size(), 2);
    EXPECT_DOUBLE_EQ(threshold.Line->data()->at(0)->key, view.RunStart);
    EXPECT_DOUBLE_EQ(threshold.Line->data()->at(1)->key, view.RunEnd);
    EXPECT_DOUBLE_EQ(threshold.Line->data()->at(1)->value, 30);
}

TEST_F(GraphThresholdsTest, EditingUnticksPlottedAndCancelOrBadValuesChangeNothing)
{
    TFormGraphView& view = openGraph();
    entry = ThresholdEntry{"Low", "5", 0, true};
    withList(view, [&](TFormThresholds& list) {
        list.SpeedButtonAdd->click();
        // This entry answers the edit dialog that the following double click opens for the
        // selected row.
        entry = ThresholdEntry{"Low", "7.5", 0, false};
        list.ButtonHandler(nullptr); // with thresholds, a double click edits the selected one
        EXPECT_EQ(cell(list, 0, 1), "7.5");
        EXPECT_EQ(cell(list, 0, 4), "");

        entry.reset();
        list.SpeedButtonAdd->click();
        EXPECT_EQ(list.GridThreshs->rowCount(), 1) << "a cancelled add";

        entry = ThresholdEntry{"Odd", "abc", 0, true};
        list.SpeedButtonAdd->click();
        EXPECT_EQ(list.GridThreshs->rowCount(), 1) << "a value that is not a number";
    });
    // One edit caption among three add captions, in order: the add, the edit, the cancelled add
    // and the refused add each opened the edit dialog.
    EXPECT_EQ(captions, (QStringList{langText(2), langText(180), langText(2), langText(2)}));
    EXPECT_EQ(errors, QStringList{"'abc' is not a valid floating point value"});
    ASSERT_EQ(view.ThresholdCount, 1);
    EXPECT_FALSE(view.ThresholdSeries[0].Line->visible());
    EXPECT_DOUBLE_EQ(view.ThresholdSeries[0].Level, 7.5);
    EXPECT_EQ(FormEditThreshold, nullptr) << "the global points back at the start-up window";
}

TEST_F(GraphThresholdsTest, DeletingTheMiddleOfThreeMovesTheThirdUpAndTheSummaryCountsTwo)
{
    TFormGraphView& view = openGraph();
    withList(view, [&](TFormThresholds& list) {
        // Three adds at the same level give rows A, B and C, in that order.
        for (const char* name : {"A", "B", "C"}) {
            entry = ThresholdEntry{name, "10", 0, true};
            list.SpeedButtonAdd->click();
        }
        // Row 1 is B. Once it is deleted, C moves up into row 1 and slot 2 of ThresholdSeries is
        // left with no line.
        list.GridThreshs->selectRow(1);
        list.SpeedButtonDelete->click();
        EXPECT_EQ(cell(list, 1, 0), "C");
    });
    ASSERT_EQ(view.ThresholdCount, 2);
    EXPECT_EQ(view.ThresholdSeries[1].Title, "C");
    EXPECT_EQ(view.ThresholdSeries[2].Line, nullptr);
    EXPECT_EQ(view.Chart1->plottableCount(), 2 + 2) << "two channels and two thresholds";

    // The summary built afterwards lists only the two thresholds left, in list order.
    view.ShowSummary();
    ASSERT_NE(view.SummaryWindow, nullptr);
    ASSERT_EQ(view.SummaryWindow->ThresholdSeries->count(), 2);
    EXPECT_EQ(view.SummaryWindow->ThresholdSeries->name(1), "C");
}

TEST_F(GraphThresholdsTest, AFullListTakesNoMore)
{
    TFormGraphView& view = openGraph();
    // One slot is left. The first add fills it, bringing ThresholdCount to MaxThresholds. The
    // second add is refused before any edit dialog opens.
    view.ThresholdCount = MaxThresholds - 1;
    entry = ThresholdEntry{"T", "1", 0, true};
    withList(view, [&](TFormThresholds& list) {
        list.SpeedButtonAdd->click();
        list.SpeedButtonAdd->click();
    });
    EXPECT_EQ(view.ThresholdCount, MaxThresholds);
    EXPECT_EQ(captions.size(), 1) << "the second add opens no dialog";
}

} // namespace
