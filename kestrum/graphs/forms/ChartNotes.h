#pragma once
// The notes of one graph window: placing a new note with the mouse (press at the point, drag to where the text
// goes, release, type the text), drawing every note after its chart, and the note menu's Add, Edit Notes and
// Clear Notes. The graph window of a DAT file and the online graph own one each and pass their charts' mouse
// events here first.

#include "kestrum/graphs/TNote.h"

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QAction;
class QCPPainter;
class QCustomPlot;
class QCPAxis;
class QMenu;
class QWidget;

class ChartNotes : public QObject {
    Q_OBJECT
public:
    // ask shows a question in the owning window's message box and returns the answer; repaintCharts repaints
    // the owner's charts that are in use.
    ChartNotes(QWidget* window, std::function<int(const QString& text, int flags)> ask,
               std::function<void()> repaintCharts);

    // Makes a chart able to carry notes; labelAxis gives the font every note text is written in.
    void attach(QCustomPlot* chart);
    void setLabelFontAxis(QCPAxis* axis) { labelFontAxis_ = axis; }

    NoteList Notes;
    // 0 no note being placed, 1 waiting for the press that anchors a new note, 2 dragging to the label.
    int NoteMode = 0;

    QMenu* PopupMenuNote = nullptr;
    QAction* mnuAdd = nullptr;
    QAction* mnuEditNotes = nullptr;
    QAction* mnuClearNotes = nullptr;
    void popUpBelow(QWidget* button);

    void mnuAddClick();
    void mnuEditNotesClick();
    void mnuClearNotesClick();
    // Another command of the window: a note being placed is dropped and the chart pans and zooms again.
    void Abandon();
    // The window's graph data is freed.
    void RemoveAll();

    // The note steps of the charts' mouse handlers; true when the event belonged to the note being placed, so
    // it starts no zoom or pan.
    bool mousePress(QCustomPlot* chart, const QPoint& pos);
    bool mouseMove(QCustomPlot* chart, const QPoint& pos);
    bool mouseRelease(QCustomPlot* chart, const QPoint& pos);
    // The three above by event type; a double click belongs to the note while one is being placed.
    bool takesMouse(QCustomPlot* chart, QEvent::Type type, const QPoint& pos);

    void DrawNote(QCPPainter* painter, const TNote& note) const;
    // Where a note's label and anchor are drawn, in the chart's pixels; false when the anchor is out of view.
    bool notePixels(const TNote& note, QPoint& label, QPoint& anchor) const;

private:
    class NotesLayerable;
    class RubberBandLine;

    bool insidePlottingRect(QCustomPlot* chart, const QPoint& pos) const;
    void finishNote(QCustomPlot* chart);
    void showRubberBand(QCustomPlot* chart, bool shown);
    void updateMenu();

    QWidget* window_;
    std::function<int(const QString&, int)> ask_;
    std::function<void()> repaintCharts_;
    QCPAxis* labelFontAxis_ = nullptr;
    TNote placing_;
    QPoint anchorPixel_;
    QPoint lastMouse_;
};
