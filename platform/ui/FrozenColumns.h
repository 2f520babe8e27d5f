#pragma once
// Keeps the first columns of a table view in place while the others scroll sideways under them, as a string
// grid's fixed columns do: a second view of the same model and selection, without scroll bars, lies over the
// table's left edge, shows only those columns and follows the table's vertical scrolling, widths and heights.

#include <QObject>

class QTableView;
class QWidget;

namespace platform::ui {

class FrozenColumns : public QObject {
    Q_OBJECT
public:
    explicit FrozenColumns(QTableView* table); // the table has its model already
    void setCount(int columns);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showColumns();
    void place();

    QTableView* table_;
    QTableView* view_;
    QWidget* viewport_; // the table's, watched for its size
    int count_ = 0;
};

} // namespace platform::ui
