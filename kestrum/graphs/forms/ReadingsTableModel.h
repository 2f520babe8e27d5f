#pragma once
// The cursor readings table as cells (column, row): row 0 "Date and Time" and the channels' names, row 1 their
// units over a swatch of each channel's graph colour, then one row per reading. Every text is formed when the
// view asks for it.

#include "kestrum/graphs/CursorReadingRows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <vector>

class ReadingsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int HeadingRows = 2;

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(CursorReadingRows rows, const std::vector<ChanGraphSettings>& settings,
                 std::vector<QColor> channelColours);
    const CursorReadingRows& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QString text(int column, int row) const;

    CursorReadingRows rows_;
    std::vector<QString> names_;
    std::vector<QString> units_;
    std::vector<QColor> colours_;
};
