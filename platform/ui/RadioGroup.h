#pragma once
// A framed group of radio buttons made from a list of texts and addressed by item index, -1 for none.
// itemIndexChanged() is the group's click: it comes when a user checks another item and when code sets
// the index to another item, but not when the index is set to -1.

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

class QGridLayout;

namespace platform::ui {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);
    RadioGroup(const QString& title, QWidget* parent = nullptr);

    void setItems(const QStringList& items); // the index goes back to -1
    QStringList items() const;
    int count() const;
    QRadioButton* button(int index) const;

    // Items fill the columns top to bottom, one column after the other.
    void setColumns(int columns);
    int columns() const { return columns_; }

    int itemIndex() const { return itemIndex_; }
    void setItemIndex(int index); // below -1 counts as -1, past the end as the last item

signals:
    void itemIndexChanged(int index);

private:
    void arrangeButtons();
    void buttonToggled(int index, bool checked);

    QButtonGroup group_;
    QGridLayout* layout_;
    int columns_ = 1;
    int itemIndex_ = -1;
};

} // namespace platform::ui
