/*
 * Builds a grid of radio buttons from a list of texts, giving each button its position as its
 * QButtonGroup id, so a button id is also an item index. The group's idToggled signal feeds
 * buttonToggled. Through it, a check made by the user and one made by setItemIndex both update
 * itemIndex_ and emit the signal. Clearing to -1 goes around it. setItems and setColumns both end
 * by placing the buttons in the grid again.
 */
#include "platform/ui/RadioGroup.h"

#include <QGridLayout>
#include <algorithm>

namespace platform::ui {

RadioGroup::RadioGroup(QWidget* parent) : RadioGroup(QString(), parent) {}

RadioGroup::RadioGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent), layout_(new QGridLayout(this))
{
    connect(&group_, &QButtonGroup::idToggled, this, &RadioGroup::buttonToggled);
}

void RadioGroup::setItems(const QStringList& items)
{
    for (QAbstractButton* button : group_.buttons()) {
        group_.removeButton(button);
        delete button;
    }
    // The old buttons are gone, so no item is checked any more.
    itemIndex_ = -1;
    for (int i = 0; i < items.size(); ++i)
        group_.addButton(new QRadioButton(items[i], this), i);
    arrangeButtons();
}

QStringList RadioGroup::items() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << button(i)->text();
    return texts;
}

int RadioGroup::count() const { return int(group_.buttons().size()); }

QRadioButton* RadioGroup::button(int index) const { return qobject_cast<QRadioButton*>(group_.button(index)); }

void RadioGroup::setColumns(int columns)
{
    columns_ = std::max(1, columns);
    arrangeButtons();
}

void RadioGroup::setItemIndex(int index)
{
    // With 3 items, 7 becomes 2 and -5 becomes -1. With no items the range is -1 to -1, so any
    // index becomes -1 and returns at the next check.
    index = std::clamp(index, -1, count() - 1);
    if (index == itemIndex_)
        return;
    if (index >= 0) {
        button(index)->setChecked(true); // buttonToggled records it and tells the handlers
        return;
    }
    // An exclusive group never lets its last checked button go.
    group_.setExclusive(false);
    // itemIndex_ is at least 0 here, because an index of -1 equal to it has already returned.
    button(itemIndex_)->setChecked(false);
    group_.setExclusive(true);
    itemIndex_ = -1;
}

void RadioGroup::arrangeButtons()
{
    // Example: 7 items in 3 columns gives (7+2)/3 = 3 per column, so item 4 goes to row 1, column
    // 1, and the columns hold 3, 3 and 1. The max keeps the divisor at least 1.
    const int perColumn = std::max(1, (count() + columns_ - 1) / columns_);
    for (int i = 0; i < count(); ++i) {
        layout_->removeWidget(button(i));
        layout_->addWidget(button(i), i % perColumn, i / perColumn);
    }
}

void RadioGroup::buttonToggled(int index, bool checked)
{
    // Checking one button unchecks the previous one, which also emits idToggled with checked
    // false; only the newly checked button counts.
    if (!checked)
        return;
    itemIndex_ = index;
    emit itemIndexChanged(index);
}

} // namespace platform::ui
