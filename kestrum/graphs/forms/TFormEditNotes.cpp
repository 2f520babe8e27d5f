/*
 * Edits a note list in place through at most five rows, each a line edit and a Delete button. The
 * scroll bar's value is the index of the note in the top row, so row r always stands for note
 * value + r. ShowRows refills the texts and lays out the rows, buttons and dialog size whenever
 * that value changes. Typing writes straight into the note, so nothing can be cancelled. Execute
 * builds the rows, runs the dialog modally, then destroys the rows and drops the list pointer.
 */
#include "TFormEditNotes.h"

#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/services/TLangs.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/ModalDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

TFormEditNotes* FormEditNotes = nullptr;

namespace {

constexpr int Margin = 5;
constexpr int EditWidth = 300;
constexpr int EditHeight = 21;
constexpr int DeleteWidth = 60;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ShortDialogHeight = 86;

} // namespace

TFormEditNotes::TFormEditNotes(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("FormEditNotes");
    setWindowTitle(langText(504));
    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setObjectName("ScrollBar1");
    ScrollBar1->setGeometry(10, 10, 16, MaxRows * RowHeight);
    ScrollBar1->setPageStep(5);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TFormEditNotes::ShowRows);
    ButtonClose = new QPushButton(langText(905), this);
    ButtonClose->setObjectName("ButtonClose");
    ButtonHelp = new QPushButton(langText(925), this);
    ButtonHelp->setObjectName("ButtonHelp");
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonHelp, &QPushButton::clicked, this, [] { showApplicationHelp(2090); });
    platform::ui::setHelpContext(ButtonClose, 1170);
    platform::ui::setHelpContext(ButtonHelp, 1180);
}

void TFormEditNotes::Execute(NoteList& notes)
{
    notes_ = &notes;
    const int count = int(notes.size());
    makeRows(std::min(count, MaxRows));
    ScrollBar1->setVisible(count > MaxRows);
    // The range runs from 0 to count - 5: with 8 notes the top row shows note 0 to 3, so the
    // bottom row can reach note 7.
    ScrollBar1->setRange(0, std::max(0, count - MaxRows));
    ScrollBar1->setValue(0);
    // Called directly because setValue(0) emits nothing when the value was already 0.
    ShowRows();
    platform::ui::execModal(*this);
    // Rows are destroyed after the modal run, so the next Execute starts with none. Clearing
    // notes_ makes any later ShowRows return early.
    qDeleteAll(RowEdits);
    qDeleteAll(RowDeletes);
    RowEdits.clear();
    RowDeletes.clear();
    notes_ = nullptr;
}

void TFormEditNotes::makeRows(int count)
{
    for (int row = 0; row < count; ++row) {
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(TNote::MaxTextLength);
        platform::ui::setHelpContext(edit, 2120);
        // The lambda captures the row number, not a note, so after scrolling the same edit writes
        // to whichever note it now shows.
        connect(edit, &QLineEdit::textEdited, this, [this, row](const QString& text) {
            (*notes_)[size_t(firstNoteShown() + row)].Text = text;
        });
        auto* remove = new QPushButton(langText(181), this);
        platform::ui::setHelpContext(remove, 1610);
        connect(remove, &QPushButton::clicked, this, [this, row] { DeleteRow(row); });
        RowEdits.push_back(edit);
        RowDeletes.push_back(remove);
    }
}

int TFormEditNotes::firstNoteShown() const
{
    return ScrollBar1->value();
}

void TFormEditNotes::ShowRows()
{
    if (!notes_)
        return;
    // isVisibleTo is used instead of isVisible because during Execute the dialog is not shown yet,
    // and isVisible would report false.
    const int editLeft = ScrollBar1->isVisibleTo(this) ? ScrollBar1->x() + ScrollBar1->width() + Margin : Margin;
    const int rows = int(RowEdits.size());
    for (int row = 0; row < rows; ++row) {
        const int top = ScrollBar1->y() + RowHeight * row;
        RowEdits[size_t(row)]->setGeometry(editLeft, top, EditWidth, EditHeight);
        // setText does not emit textEdited, so refilling the rows never writes back into the
        // notes.
        RowEdits[size_t(row)]->setText((*notes_)[size_t(firstNoteShown() + row)].Text);
        RowDeletes[size_t(row)]->setGeometry(editLeft + EditWidth + Margin, top, DeleteWidth, EditHeight);
    }
    const int closeLeft = editLeft + EditWidth + Margin + DeleteWidth + 10;
    ButtonClose->setGeometry(closeLeft, ScrollBar1->y(), ButtonWidth, ButtonHeight);
    ButtonHelp->setGeometry(closeLeft, ScrollBar1->y() + ButtonHeight + Margin, ButtonWidth, ButtonHeight);
    // Below three rows, the rows are shorter than the two stacked buttons, so a fixed height is
    // used. Five rows give 22 * 5 + 20 = 130.
    const int height = rows < 3 ? ShortDialogHeight : RowHeight * rows + 20;
    setFixedSize(closeLeft + ButtonWidth + 10, height);
}

void TFormEditNotes::DeleteRow(int row)
{
    notes_->erase(notes_->begin() + firstNoteShown() + row);
    const int left = int(notes_->size());
    if (left == 0) {
        accept();
        return;
    }
    // The last row goes only once the notes no longer fill every row, for example when 4 notes are
    // left under 5 rows.
    if (left < int(RowEdits.size())) {
        delete RowEdits.back();
        delete RowDeletes.back();
        RowEdits.pop_back();
        RowDeletes.pop_back();
    }
    const int rows = int(RowEdits.size());
    // With 7 notes left in 5 rows, the top row can show note 0 to 2. At five or fewer notes every
    // note has its own row, so scrolling ends at 0.
    if (left > MaxRows) {
        ScrollBar1->setMaximum(left - rows);
    } else {
        ScrollBar1->hide();
        ScrollBar1->setValue(0);
        ScrollBar1->setMaximum(0);
    }
    ShowRows();
}
