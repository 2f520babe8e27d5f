/*
 * Lists one line of text per custom range and removes the selected range from both the list widget
 * and the caller's range list at the same row, so rows and range positions keep matching. Execute
 * stores the caller's list and both axis index pointers for the clicks that follow. A deletion is
 * refused while the channels dialog lets that range's axis be edited.
 */
#include "TFormDeleteRange.h"

#include "TSelectChansForm.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/ModalDialog.h"

#include <QListWidget>
#include <QPushButton>

TFormDeleteRange* FormDeleteRange = nullptr;

namespace {

constexpr int ClientWidth = 278;
constexpr int ClientHeight = 303;

} // namespace

TFormDeleteRange::TFormDeleteRange(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("FormDeleteRange");
    setFixedSize(ClientWidth, ClientHeight);
    setWindowTitle(langText(492));
    ListBoxRanges = new QListWidget(this);
    ListBoxRanges->setObjectName("ListBoxRanges");
    ListBoxRanges->setGeometry(8, 8, ClientWidth - 16, ClientHeight - 52);
    ButtonDelete = new QPushButton(langText(181), this);
    ButtonDelete->setObjectName("ButtonDelete");
    ButtonDelete->setGeometry(ClientWidth - 168, ClientHeight - 36, 75, 25);
    ButtonOK = new QPushButton(langText(954), this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setGeometry(ClientWidth - 84, ClientHeight - 36, 75, 25);
    connect(ButtonDelete, &QPushButton::clicked, this, &TFormDeleteRange::ButtonDeleteClick);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    platform::ui::setHelpContext(ListBoxRanges, 1210);
    platform::ui::setHelpContext(ButtonDelete, 1200);
}

void TFormDeleteRange::Execute(CustomRangeList* ranges, int* leftRangeIndex, int* rightRangeIndex)
{
    // The pointers are kept after Execute returns, so the caller's list and indices must outlive
    // every click handled while the dialog runs.
    ranges_ = ranges;
    leftRangeIndex_ = leftRangeIndex;
    rightRangeIndex_ = rightRangeIndex;
    ListBoxRanges->clear();
    for (const auto& range : *ranges_)
        ListBoxRanges->addItem(CustomRangeText(*range));
    platform::ui::execModal(*this);
}

// The line's range is an axis's range while the channels dialog lets that axis's range be edited.
bool TFormDeleteRange::axisRangeInUse(int line) const
{
    // With no channels dialog, no range counts as being edited.
    if (!SelectChansForm)
        return false;
    return (line == *leftRangeIndex_ && SelectChansForm->ButtonEditLeft->isEnabled())
           || (line == *rightRangeIndex_ && SelectChansForm->ButtonEditRight->isEnabled());
}

void TFormDeleteRange::ButtonDeleteClick()
{
    const QList<QListWidgetItem*> selected = ListBoxRanges->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the first selected row is taken. Rows match range positions because Execute added one
    // row per range, in order.
    const int line = ListBoxRanges->row(selected.front());
    if (line < 0 || line >= int(ranges_->size()))
        return;
    if (axisRangeInUse(line)) {
        MsgBox->Show(langText(175), MsgBoxStyle::MB_ICONERROR);
        return;
    }
    // Axis indices above the deleted row move down by one so they still name the same range: left
    // index 3, deleting row 1, becomes 2.
    for (int* index : {leftRangeIndex_, rightRangeIndex_})
        if (*index > line)
            --*index;
    ranges_->erase(ranges_->begin() + line);
    // takeItem hands the item back to the caller, so it has to be deleted here.
    delete ListBoxRanges->takeItem(line);
}
