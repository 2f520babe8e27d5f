/*
 * Tests adding, drawing, editing and clearing notes on the graph window's main chart. The fixture
 * points the global enter-note form at its own dialog and installs a modal answerer for the whole
 * test. That answerer records each dialog's height and hands the dialog to a replaceable answer
 * function, so each test chooses what the user types or clicks. Notes are placed by the Add
 * command followed by a left drag from anchor to label. The tests then check the stored note, the
 * chart's pixels, the menu states and NoteMode.
 */
#include "GraphWindowFixture.h"

#include "kestrum/graphs/forms/ChartNotes.h"
#include "kestrum/graphs/forms/TFormEditNotes.h"
#include "kestrum/graphs/forms/TFormEnterNote.h"
#include "platform/ui/ModalDialog.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using namespace graphfixtures;

namespace {

class GraphNotesTest : public GraphWindowTest {
protected:
    void SetUp() override
    {
        GraphWindowTest::SetUp();
        // The global is set before the answerer is installed, and TearDown undoes both in reverse
        // order, so no later test sees this fixture's dialog.
        FormEnterNote = &enterNote_;
        platform::ui::setModalAnswererForTesting([this](QDialog& dialog) {
            shownHeights.push_back(dialog.height());
            return answer(dialog);
        });
    }

    void TearDown() override
    {
        platform::ui::setModalAnswererForTesting({});
        FormEnterNote = nullptr;
        GraphWindowTest::TearDown();
    }

    // Two channels in C on the left axis; with rightToo a third in %RH titles the right axis as well.
    TFormGraphView& openGraph(bool rightToo = false)
    {
        // Two channels of the same type and units share the left axis; the optional third has its
        // own type and %RH units.
        std::vector<datbuilder::ChannelRecord> channels{channel(0, 31, "C"), channel(1, 31, "C")};
        if (rightToo)
            channels.push_back(channel(2, 40, "%RH"));
        return open(file(channels, {flatRun(20, int(channels.size()))}));
    }

    // Add, then a left drag on the main chart from anchor to label; the Enter Note Text dialog is answered by
    // typeNote.
    void placeNote(TFormGraphView& view, QPoint anchor, QPoint label)
    {
        view.GraphNotes->mnuAddClick();
        drag(view.Chart1, anchor, label, Qt::LeftButton);
    }

    // Takes shares of the plot rectangle, truncated toward the top-left. A plot from x = 50 that
    // is 400 px wide gives x = 150 at xShare 0.25.
    QPoint plotPoint(TFormGraphView& view, double xShare, double yShare) const
    {
        const QRect plot = view.Chart1->axisRect()->rect();
        return {plot.left() + int(plot.width() * xShare), plot.top() + int(plot.height() * yShare)};
    }

    // Fills the enter-note dialog with noteText and can pick the right axis. Empty text returns
    // Rejected, which stands for Cancel; any other dialog is accepted.
    std::function<int(QDialog&)> answer = [this](QDialog& dialog) {
        if (auto* enter = qobject_cast<TFormEnterNote*>(&dialog)) {
            enter->EditNoteText->setText(noteText);
            if (chooseRight)
                enter->RadioButtonRight->setChecked(true);
            return noteText.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted);
        }
        return int(QDialog::Accepted);
    };
    QString noteText = "Pump on";
    bool chooseRight = false;
    std::vector<int> shownHeights;
    TFormEnterNote enterNote_;
};

// While a note is dragged out a line joins its anchor to the mouse, drawn as the mouse moves; when the drag ends
// (here without a note: its text was left empty) the line is gone.
TEST_F(GraphNotesTest, ALineJoinsTheAnchorToTheMouseOnlyWhileANoteIsDragged)
{
    TFormGraphView& view = openGraph();
    // The three points share one pixel row, so the midpoint lies on a straight line drawn from the
    // anchor to the mouse.
    const QPoint anchor = plotPoint(view, 0.2, 0.85), mouse = plotPoint(view, 0.6, 0.85), between = plotPoint(view, 0.4, 0.85);
    const auto blackAt = [&view](QPoint point) { return view.Chart1->grab().toImage().pixelColor(point) == Qt::black; };
    ASSERT_FALSE(blackAt(between));
    view.GraphNotes->mnuAddClick();
    QMouseEvent press(QEvent::MouseButtonPress, anchor, view.Chart1->mapToGlobal(anchor), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view.Chart1, &press);
    for (const QPoint& at : {plotPoint(view, 0.3, 0.85), mouse}) {
        // The moves carry no changing button, but the left button is reported as held, as during a
        // real drag.
        QMouseEvent move(QEvent::MouseMove, at, view.Chart1->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.Chart1, &move);
    }
    EXPECT_TRUE(blackAt(between)) << "the line reaches the mouse as it moves";
    // Emptied before the release, so the dialog is rejected and the drag ends without adding a
    // note.
    noteText.clear();
    QMouseEvent release(QEvent::MouseButtonRelease, mouse, view.Chart1->mapToGlobal(mouse), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(view.Chart1, &release);
    EXPECT_FALSE(blackAt(between));
    EXPECT_TRUE(view.GraphNotes->Notes.empty());
}

// The stored times and values are the axes' conversions of the two pixels. Only one dialog was
// shown, at the height without the axis choice. After the note, NoteMode is back to 0 and both
// menu commands are enabled.
TEST_F(GraphNotesTest, ANotePlacedWithTheMouseHoldsTheTimesAndValuesOfItsTwoPixels)
{
    TFormGraphView& view = openGraph();
    ASSERT_FALSE(view.GraphNotes->mnuEditNotes->isEnabled());
    const QPoint anchor = plotPoint(view, 0.25, 0.5);
    const QPoint label = plotPoint(view, 0.5, 0.25);
    placeNote(view, anchor, label);

    ASSERT_EQ(view.GraphNotes->Notes.size(), 1u);
    const TNote& note = view.GraphNotes->Notes[0];
    EXPECT_EQ(note.Text, "Pump on");
    EXPECT_EQ(note.Chart, view.Chart1);
    EXPECT_EQ(note.Axis, view.Chart1->yAxis); // the right axis has no title: no question asked
    EXPECT_DOUBLE_EQ(note.AnchorX, view.Chart1->xAxis->pixelToCoord(anchor.x()));
    EXPECT_DOUBLE_EQ(note.LabelX, view.Chart1->xAxis->pixelToCoord(label.x()));
    EXPECT_DOUBLE_EQ(note.AnchorY, view.Chart1->yAxis->pixelToCoord(anchor.y()));
    EXPECT_DOUBLE_EQ(note.LabelY, view.Chart1->yAxis->pixelToCoord(label.y()));
    EXPECT_EQ(view.GraphNotes->NoteMode, 0);
    EXPECT_TRUE(view.GraphNotes->mnuEditNotes->isEnabled());
    EXPECT_TRUE(view.GraphNotes->mnuClearNotes->isEnabled());
    EXPECT_EQ(shownHeights, std::vector<int>{TFormEnterNote::HeightWithoutAxisChoice});
    // The note's drag made no zoom.
    EXPECT_NEAR(view.Chart1->xAxis->range().lower, view.DatFile->Runs[0].Start, 1e-9);

    // Empty text cancels the dialog: no second note is added and the mode still returns to 0.
    noteText.clear();
    placeNote(view, anchor, label);
    EXPECT_EQ(view.GraphNotes->Notes.size(), 1u) << "Cancel adds no note";
    EXPECT_EQ(view.GraphNotes->NoteMode, 0);
}

// With the third channel titling the right axis, the dialog is shown at its taller height with the
// axis choice. Picking the right radio button puts the note on yAxis2.
TEST_F(GraphNotesTest, WithBothAxesTitledTheUserChoosesTheNotesAxis)
{
    TFormGraphView& view = openGraph(true);
    chooseRight = true;
    placeNote(view, plotPoint(view, 0.3, 0.3), plotPoint(view, 0.4, 0.4));
    ASSERT_EQ(view.GraphNotes->Notes.size(), 1u);
    EXPECT_EQ(view.GraphNotes->Notes[0].Axis, view.Chart1->yAxis2);
    EXPECT_EQ(shownHeights, std::vector<int>{TFormEnterNote::HeightWithAxisChoice});
    EXPECT_EQ(enterNote_.RadioButtonRight->text(), langText(961) + ": %RH");
}

TEST_F(GraphNotesTest, LabelsStayInsideThePlotAndNotesOutOfViewAreNotDrawn)
{
    TFormGraphView& view = openGraph();
    const QRect plot = view.Chart1->axisRect()->rect();
    const int right = plot.left() + plot.width();
    // A twenty-character label asked for 50 px from the plot's right edge is expected to start 140
    // px from it, inside the plot.
    noteText = "12345678901234567890";
    placeNote(view, plotPoint(view, 0.5, 0.5), QPoint(right - 50, plot.top() + plot.height() / 2));
    ASSERT_EQ(view.GraphNotes->Notes.size(), 1u);
    const TNote note = view.GraphNotes->Notes[0];
    QPoint label;
    QPoint anchor;
    ASSERT_TRUE(view.GraphNotes->notePixels(note, label, anchor));
    EXPECT_EQ(label.x(), right - 140);
    const QImage drawn = view.Chart1->toPixmap().toImage();
    // The midpoint of label and anchor lies on the joining line, so it must be drawn black.
    const QPoint onLine = (label + anchor) / 2;
    EXPECT_EQ(drawn.pixelColor(onLine), QColor(Qt::black)) << "the line from the label to the anchor";

    // Zoomed to the first quarter of the run, the anchor at the middle is out of view.
    const double start = view.Chart1->xAxis->range().lower;
    const double quarter = view.Chart1->xAxis->range().size() / 4;
    // Zooming to the first quarter leaves the anchor at the plot's middle out of view, so
    // notePixels fails. Widening back to the whole run restores it.
    view.Chart1->xAxis->setRange(start, start + quarter);
    EXPECT_FALSE(view.GraphNotes->notePixels(note, label, anchor));
    view.Chart1->xAxis->setRange(start, start + 4 * quarter);
    EXPECT_TRUE(view.GraphNotes->notePixels(note, label, anchor));
}

TEST_F(GraphNotesTest, EditNotesScrollsBeyondFiveRowsAndDeletingTheLastNoteClosesIt)
{
    TFormGraphView& view = openGraph();
    // The braces fill the chart, four zero times and values, the text and the axis of each note.
    for (int i = 0; i < 6; ++i)
        view.GraphNotes->Notes.push_back({view.Chart1, 0, 0, 0, 0, QString("note %1").arg(i), view.Chart1->yAxis});
    int rows = -1;
    int scrollMaximum = -1;
    bool scrollShownAfterDelete = true;
    // Six notes in five rows leave a scroll range of one step. Renaming row 1 and then deleting
    // row 0 makes the renamed note first, and the five notes left fit without the scroll bar.
    answer = [&](QDialog& dialog) {
        auto& edit = static_cast<TFormEditNotes&>(dialog);
        EXPECT_EQ(FormEditNotes, &edit);
        rows = int(edit.RowEdits.size());
        scrollMaximum = edit.ScrollBar1->isVisibleTo(&edit) ? edit.ScrollBar1->maximum() : -1;
        edit.RowEdits[1]->setText("renamed");
        // setText alone does not emit textEdited, so the signal is sent by hand as the user's
        // typing would send it.
        emit edit.RowEdits[1]->textEdited("renamed");
        edit.RowDeletes[0]->click();
        scrollShownAfterDelete = edit.ScrollBar1->isVisibleTo(&edit);
        return int(QDialog::Accepted);
    };
    view.GraphNotes->mnuEditNotesClick();
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(scrollMaximum, 1);
    EXPECT_FALSE(scrollShownAfterDelete);
    ASSERT_EQ(view.GraphNotes->Notes.size(), 5u);
    EXPECT_EQ(view.GraphNotes->Notes[0].Text, "renamed");
    EXPECT_EQ(FormEditNotes, nullptr) << "the global points back at the start-up window";

    view.GraphNotes->Notes.resize(1);
    // Deleting the only note closes the dialog while the answerer is still running. Both menu
    // commands are then disabled.
    answer = [&](QDialog& dialog) {
        static_cast<TFormEditNotes&>(dialog).RowDeletes[0]->click();
        EXPECT_FALSE(dialog.isVisible());
        return int(QDialog::Accepted);
    };
    view.GraphNotes->mnuEditNotesClick();
    EXPECT_TRUE(view.GraphNotes->Notes.empty());
    EXPECT_FALSE(view.GraphNotes->mnuEditNotes->isEnabled());
    EXPECT_FALSE(view.GraphNotes->mnuClearNotes->isEnabled());
}

TEST_F(GraphNotesTest, ClearNotesAsksFirstAndAnAbandonedNoteLeavesZoomingOn)
{
    TFormGraphView& view = openGraph();
    placeNote(view, plotPoint(view, 0.3, 0.3), plotPoint(view, 0.4, 0.4));
    // The first answerer records the question and answers Cancel, so the note stays. The second
    // answers OK, and the notes are cleared.
    TMsgBox::setAnswererForTesting([this](const QString& text, const QString&, int) {
        messages << text;
        return MsgBoxStyle::IDCANCEL;
    });
    view.GraphNotes->mnuClearNotesClick();
    EXPECT_EQ(messages, QStringList{langText(243)});
    EXPECT_EQ(view.GraphNotes->Notes.size(), 1u);

    TMsgBox::setAnswererForTesting([](const QString&, const QString&, int) { return MsgBoxStyle::IDOK; });
    view.GraphNotes->mnuClearNotesClick();
    EXPECT_TRUE(view.GraphNotes->Notes.empty());
    EXPECT_FALSE(view.GraphNotes->mnuClearNotes->isEnabled());

    // A press starts a note; another command drops it, and the next drag zooms again.
    view.GraphNotes->mnuAddClick();
    const QPoint from = plotPoint(view, 0.2, 0.2);
    QMouseEvent press(QEvent::MouseButtonPress, from, view.Chart1->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.Chart1, &press);
    // The press in add mode sets NoteMode to 2. Any other notes command drops the note and resets
    // the mode to 0, so a later drag zooms: the axis's lower end moves past the run's start.
    EXPECT_EQ(view.GraphNotes->NoteMode, 2);
    view.GraphNotes->mnuEditNotesClick();
    EXPECT_EQ(view.GraphNotes->NoteMode, 0);
    drag(view.Chart1, plotPoint(view, 0.1, 0.2), plotPoint(view, 0.9, 0.6), Qt::LeftButton);
    EXPECT_GT(view.Chart1->xAxis->range().lower, view.DatFile->Runs[0].Start + 1e-6);
}

} // namespace
