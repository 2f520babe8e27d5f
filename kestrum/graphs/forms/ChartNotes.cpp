/*
 * Places, draws and manages a graph window's notes. attach gives each chart a notes layer above
 * the legend, painted by a NotesLayerable that draws that chart's notes, and a hidden
 * RubberBandLine on the overlay layer. Placing runs through NoteMode: mnuAddClick sets it to 1,
 * and a press in the plotting area sets 2 and keeps the anchor pixel. Moves stretch the band, and
 * a release in the plotting area calls finishNote, which asks for the text and turns both pixels
 * into chart values. updateMenu enables Edit and Clear only while notes exist.
 */
#include "ChartNotes.h"

#include "TFormEditNotes.h"
#include "TFormEnterNote.h"
#include "DialogInGlobal.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/ui/HelpContext.h"

#include <QMenu>
#include <cmath>
#include <qcustomplot.h>

namespace {

constexpr int NoteHelpContext = 2140;
constexpr const char* RubberBandName = "NoteRubberBand";
constexpr const char* NotesLayerName = "notes";
constexpr int CharacterWidth = 7; // pixels a label's character is given when it is kept inside the plot

int roundPixel(double pixel)
{
    // Rounds half up: 2.5 gives 3 and -2.5 gives -2.
    return int(std::floor(pixel + 0.5));
}

} // namespace

// Draws the notes of its chart after everything else of the plot.
class ChartNotes::NotesLayerable : public QCPLayerable {
public:
    NotesLayerable(QCustomPlot* chart, ChartNotes* notes)
        : QCPLayerable(chart, NotesLayerName)
        , notes_(notes)
    {
    }

protected:
    // No antialiasing, so the one-pixel lines stay sharp.
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    void draw(QCPPainter* painter) override
    {
        // The QPointer becomes null once the ChartNotes is gone, so a chart that outlives it draws
        // nothing here.
        if (!notes_)
            return;
        // The notes of all attached charts share one list; each layerable draws only those of its
        // own chart.
        for (const TNote& note : notes_->Notes)
            if (note.Chart == parentPlot())
                notes_->DrawNote(painter, note);
    }

private:
    QPointer<ChartNotes> notes_;
};

// The line from the anchor to the mouse while a note is being placed; on the overlay layer, so moving it
// repaints only that layer.
class ChartNotes::RubberBandLine : public QCPLayerable {
public:
    explicit RubberBandLine(QCustomPlot* chart)
        : QCPLayerable(chart, QStringLiteral("overlay"))
    {
        setObjectName(RubberBandName);
        setVisible(false);
    }
    QPoint from;
    QPoint to;

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override { painter->setAntialiasing(false); }
    void draw(QCPPainter* painter) override
    {
        painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
        painter->drawLine(from, to);
    }
};

ChartNotes::ChartNotes(QWidget* window, std::function<int(const QString&, int)> ask,
                       std::function<void()> repaintCharts)
    : QObject(window)
    , window_(window)
    , ask_(std::move(ask))
    , repaintCharts_(std::move(repaintCharts))
{
    PopupMenuNote = new QMenu(window);
    PopupMenuNote->setObjectName("PopupMenuNote");
    mnuAdd = PopupMenuNote->addAction(langText(523), this, &ChartNotes::mnuAddClick);
    mnuAdd->setObjectName("mnuAdd");
    mnuEditNotes = PopupMenuNote->addAction(langText(504), this, &ChartNotes::mnuEditNotesClick);
    mnuEditNotes->setObjectName("mnuEditNotes");
    mnuClearNotes = PopupMenuNote->addAction(langText(565), this, &ChartNotes::mnuClearNotesClick);
    mnuClearNotes->setObjectName("mnuClearNotes");
    updateMenu();
}

void ChartNotes::attach(QCustomPlot* chart)
{
    // The layer is made once per chart and placed above legend, so notes are drawn over the legend
    // too.
    if (!chart->layer(NotesLayerName))
        chart->addLayer(NotesLayerName, chart->layer("legend"), QCustomPlot::limAbove);
    // Both layerables are created with new and not kept: the chart, as their QObject parent, owns
    // them.
    new NotesLayerable(chart, this);
    new RubberBandLine(chart);
    // The overlay stays logical until a band is shown; showRubberBand switches it.
    chart->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
}

void ChartNotes::popUpBelow(QWidget* button)
{
    PopupMenuNote->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void ChartNotes::mnuAddClick()
{
    // The placing note is cleared, and the next press inside a plotting area anchors it.
    placing_ = TNote{};
    NoteMode = 1;
}

void ChartNotes::Abandon()
{
    if (NoteMode == 2)
        showRubberBand(placing_.Chart, false);
    NoteMode = 0;
    placing_ = TNote{};
}

void ChartNotes::RemoveAll()
{
    Abandon();
    Notes.clear();
    updateMenu();
}

bool ChartNotes::insidePlottingRect(QCustomPlot* chart, const QPoint& pos) const
{
    return chart->axisRectCount() > 0 && chart->axisRect()->rect().contains(pos);
}

bool ChartNotes::takesMouse(QCustomPlot* chart, QEvent::Type type, const QPoint& pos)
{
    switch (type) {
    case QEvent::MouseButtonPress:
        return mousePress(chart, pos);
    case QEvent::MouseMove:
        return mouseMove(chart, pos);
    case QEvent::MouseButtonRelease:
        return mouseRelease(chart, pos);
    default:
        return NoteMode != 0;
    }
}

bool ChartNotes::mousePress(QCustomPlot* chart, const QPoint& pos)
{
    lastMouse_ = pos;
    // While waiting, a press outside the plotting area is still taken but anchors nothing.
    if (NoteMode == 1 && insidePlottingRect(chart, pos)) {
        NoteMode = 2;
        anchorPixel_ = pos;
        placing_.Chart = chart;
    }
    return NoteMode != 0;
}

bool ChartNotes::mouseMove(QCustomPlot* chart, const QPoint& pos)
{
    lastMouse_ = pos;
    if (NoteMode == 0)
        return false;
    chart->setCursor(NoteMode == 1 ? Qt::CrossCursor : Qt::IBeamCursor);
    // The band follows the mouse only on the chart the note was anchored on.
    if (NoteMode == 2 && chart == placing_.Chart) {
        if (auto* band = chart->findChild<RubberBandLine*>(RubberBandName)) {
            band->from = anchorPixel_;
            band->to = pos;
        }
        showRubberBand(chart, true);
    }
    return true;
}

bool ChartNotes::mouseRelease(QCustomPlot* chart, const QPoint& pos)
{
    lastMouse_ = pos;
    if (NoteMode == 0)
        return false;
    // A release elsewhere keeps mode 2, so the drag goes on and a later release inside the plot
    // finishes it.
    if (NoteMode == 2 && chart == placing_.Chart && insidePlottingRect(chart, pos))
        finishNote(chart);
    return true;
}

void ChartNotes::finishNote(QCustomPlot* chart)
{
    showRubberBand(chart, false);
    // A copy goes to the dialog. It is kept only if it comes back with text and an axis, because
    // that axis turns the vertical pixels into values.
    TNote note = placing_;
    if (FormEnterNote)
        FormEnterNote->Execute(chart, note);
    if (!note.Text.isEmpty() && note.Axis) {
        note.AnchorX = chart->xAxis->pixelToCoord(anchorPixel_.x());
        note.LabelX = chart->xAxis->pixelToCoord(lastMouse_.x());
        note.AnchorY = note.Axis->pixelToCoord(anchorPixel_.y());
        note.LabelY = note.Axis->pixelToCoord(lastMouse_.y());
        Notes.push_back(note);
    }
    // The mode and the placing note are reset whether or not the note was kept.
    NoteMode = 0;
    placing_ = TNote{};
    chart->unsetCursor();
    chart->replot();
    updateMenu();
}

void ChartNotes::showRubberBand(QCustomPlot* chart, bool shown)
{
    if (!chart)
        return;
    auto* band = chart->findChild<RubberBandLine*>(RubberBandName);
    if (!band)
        return;
    const bool wasShown = band->visible();
    band->setVisible(shown);
    // The overlay has a picture of its own only while the band is drawn: an empty one would be cleared and put on
    // the chart at every replot. While it has its picture, moving the band repaints only that.
    QCPLayer* overlay = band->layer();
    if (shown && overlay->mode() == QCPLayer::lmBuffered) {
        overlay->replot();
    } else if (shown || wasShown) {
        overlay->setMode(shown ? QCPLayer::lmBuffered : QCPLayer::lmLogical);
        chart->replot();
    }
}

bool ChartNotes::notePixels(const TNote& note, QPoint& label, QPoint& anchor) const
{
    QCustomPlot* chart = note.Chart;
    if (!chart || !note.Axis || chart->axisRectCount() == 0)
        return false;
    const QRect plot = chart->axisRect()->rect();
    anchor = QPoint(roundPixel(chart->xAxis->coordToPixel(note.AnchorX)), roundPixel(note.Axis->coordToPixel(note.AnchorY)));
    label = QPoint(roundPixel(chart->xAxis->coordToPixel(note.LabelX)), roundPixel(note.Axis->coordToPixel(note.LabelY)));
    // These are one past the rect's last pixel column and row.
    const int right = plot.left() + plot.width();
    const int bottom = plot.top() + plot.height();
    if (label.x() < plot.left())
        label.setX(plot.left() + 5);
    // Each character gets CharacterWidth pixels of room: with right at 600 and a 10-character
    // text, the label x is at most 530.
    if (label.x() > right - CharacterWidth * int(note.Text.size()))
        label.setX(right - CharacterWidth * int(note.Text.size()));
    // The 10-pixel margin is needed because the text's top is drawn 10 pixels above the label
    // point.
    if (label.y() < plot.top() + 10)
        label.setY(plot.top() + 10);
    if (label.y() > bottom - 10)
        label.setY(bottom - 10);
    // Only the anchor decides whether the note is drawn; the clamps above keep the label inside.
    return plot.contains(anchor);
}

void ChartNotes::DrawNote(QCPPainter* painter, const TNote& note) const
{
    QPoint label;
    QPoint anchor;
    if (!notePixels(note, label, anchor))
        return;
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    if (labelFontAxis_)
        painter->setFont(labelFontAxis_->labelFont());
    const QPoint textTopLeft(label.x() + 2, label.y() - 10);
    // The rect is large enough that it does not cut the text.
    painter->drawText(QRect(textTopLeft, QSize(10000, 1000)), Qt::AlignLeft | Qt::AlignTop, note.Text);
    painter->drawLine(label, anchor);
    platform::ui::setHelpContext(window_, NoteHelpContext);
}

void ChartNotes::mnuEditNotesClick()
{
    Abandon();
    if (Notes.empty())
        return;
    {
        // The braces end the dialog's life before the charts are repainted with the edited notes.
        TFormEditNotes dialog(window_);
        DialogInGlobal inGlobal(FormEditNotes, dialog);
        dialog.Execute(Notes);
    }
    repaintCharts_();
    updateMenu();
}

void ChartNotes::mnuClearNotesClick()
{
    Abandon();
    // Any answer but OK leaves the notes as they are.
    if (ask_(langText(243), MsgBoxStyle::MB_OKCANCEL | MsgBoxStyle::MB_ICONQUESTION) != MsgBoxStyle::IDOK)
        return;
    Notes.clear();
    repaintCharts_();
    updateMenu();
}

void ChartNotes::updateMenu()
{
    mnuEditNotes->setEnabled(!Notes.empty());
    mnuClearNotes->setEnabled(!Notes.empty());
}
