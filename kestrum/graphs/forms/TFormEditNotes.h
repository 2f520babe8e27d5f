#pragma once
// "Edit Notes": the texts of a graph's notes, five rows at a time with a scroll bar beyond that; a row's text
// changes its note as it is typed, and its Delete button removes the note. Made for one use by its caller.

#include "kestrum/graphs/TNote.h"

#include <QDialog>
#include <vector>

class QLineEdit;
class QPushButton;
class QScrollBar;

class TFormEditNotes : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditNotes(QWidget* owner = nullptr);

    void Execute(NoteList& notes);

    static constexpr int MaxRows = 5;
    static constexpr int RowHeight = 22;

    QScrollBar* ScrollBar1 = nullptr;
    QPushButton* ButtonClose = nullptr;
    QPushButton* ButtonHelp = nullptr;
    std::vector<QLineEdit*> RowEdits;
    std::vector<QPushButton*> RowDeletes;

    void DeleteRow(int row);

private:
    void makeRows(int count);
    void ShowRows();
    int firstNoteShown() const;

    NoteList* notes_ = nullptr;
};

extern TFormEditNotes* FormEditNotes;
