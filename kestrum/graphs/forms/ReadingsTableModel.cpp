/*
 * Fills the cursor readings table from CursorReadingRows: setRows resets the model and keeps, per
 * reading column, its channel's name, units and colour, looked up through the column's channel
 * index; text then forms each cell on demand, with heading rows first and the time in column 0.
 */
#include "ReadingsTableModel.h"

#include "kestrum/core/services/TLangs.h"

// settings and channelColours are indexed by the channel of each column, so both must cover every
// channel the rows use.
void ReadingsTableModel::setRows(CursorReadingRows rows, const std::vector<ChanGraphSettings>& settings,
                                 std::vector<QColor> channelColours)
{
    beginResetModel();
    rows_ = std::move(rows);
    names_.clear();
    units_.clear();
    colours_.clear();
    for (int column = 0; column < rows_.columnCount(); ++column) {
        const size_t channel = size_t(rows_.channelOf(column));
        names_.push_back(settings[channel].Channel.Name);
        units_.push_back(channelUnits(settings[channel].Channel));
        colours_.push_back(channelColours[channel]);
    }
    endResetModel();
}

int ReadingsTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table; with 10 readings there are 12 rows.
    return parent.isValid() ? 0 : HeadingRows + rows_.rowCount();
}

int ReadingsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + rows_.columnCount();
}

QVariant ReadingsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.column(), index.row());
    // Only the units row carries each channel's colour.
    if (role == Qt::BackgroundRole && index.row() == 1 && index.column() > 0)
        return colours_[size_t(index.column() - 1)];
    return {};
}

QString ReadingsTableModel::text(int column, int row) const
{
    if (row < HeadingRows) {
        if (column == 0)
            return row == 0 ? langText(246) : QString();
        return row == 0 ? names_[size_t(column - 1)] : units_[size_t(column - 1)];
    }
    // Row 5, for example, shows reading 3.
    const int reading = row - HeadingRows;
    return column == 0 ? rows_.timeText(reading) : rows_.readingText(reading, column - 1);
}
