#pragma once
// A horizontal header that draws some rows of its model, one above the other in each column's section: the
// fixed rows at the top of a CellGrid and its footer rows at the bottom. Texts sit where the grid puts a cell's
// text; a cell's background colour (Qt::BackgroundRole) fills its part of the section, its text in black or
// white, whichever reads better on it.

#include <QHeaderView>

namespace platform::ui {

class FixedRowsHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FixedRowsHeader(QWidget* parent);

    void setRows(int firstRow, int count, int rowHeight);
    int rowCountShown() const { return count_; }
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int firstRow_ = 0;
    int count_ = 0;
    int rowHeight_ = 18;
};

} // namespace platform::ui
