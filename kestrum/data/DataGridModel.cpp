/*
 * Serves a Qt table model whose heading cells come from the names, units and ranges captured by
 * prepare. Its reading cells are formatted on demand from the DAT model, so dat_ must stay valid
 * until clear or the next prepare. The row count is kept apart from the stored rows: setRowCount
 * can announce rows before appendRows supplies them, and those rows show empty text. The colour
 * row's background is read from the installed colour source each time it is drawn.
 */
#include "kestrum/data/DataGridModel.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/data/RunWalk.h"
#include "kestrum/link/ReadingConversions.h"
#include "platform/Cp1252.h"

#include <QColor>

namespace {
constexpr int DateAndTimeText = 246;
constexpr int PreparedRows = 5;
} // namespace

DataGridModel::DataGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int DataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

int DataGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowCount_; }

QVariant DataGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.column(), index.row());
    // Column 0 holds the time labels, so channel colours are indexed from column 1.
    if (role == Qt::BackgroundRole && index.row() == ColourRow && index.column() >= 1 && colours_)
        return colours_->colour(index.column() - 1);
    return {};
}

QString DataGridModel::cell(int column, int row) const
{
    if (column < 0 || column >= columns_ || row < 0 || row >= rowCount_)
        return {};
    if (row < HeadingRows) {
        // After clear the heading cells are empty, but the grid keeps its size.
        if (!dat_)
            return {};
        if (column == 0)
            return row == 0 ? langText(DateAndTimeText) : QString();
        if (row == 0)
            return names_.value(column - 1);
        return row == 1 ? units_.value(column - 1) : QString();
    }
    // Row 3 is the first reading entry, entry 0.
    const size_t entry = size_t(row - HeadingRows);
    if (entry >= rows_.size())
        return {};
    const Row& reading = rows_[entry];
    if (column == 0)
        return label(reading.time);
    // Column 1 is channel 0. The raw reading is looked up by run, set and channel, then formatted
    // with that channel's range.
    return readings::rangeReadingToText(ranges_[size_t(column - 1)], dat_->Reading(run_, reading.set, column - 1));
}

// With tenths of a second the label shows them; in whole seconds it is the short date and long time.
QString DataGridModel::label(platform::DayTime t) const
{
    const QString date = platform::dateToString(t) + u' ';
    return dat_->TimeExponent != 0 ? date + platform::formatHmsTenths(t) : date + platform::timeToString(t);
}

void DataGridModel::clear()
{
    beginResetModel();
    dat_ = nullptr;
    names_.clear();
    units_.clear();
    ranges_.clear();
    rows_.clear();
    endResetModel();
}

void DataGridModel::prepare(const TDATFile1000* dat, int run)
{
    beginResetModel();
    dat_ = dat;
    run_ = run;
    rows_.clear();
    names_.clear();
    units_.clear();
    ranges_.clear();
    // Only the shown channels get columns, plus column 0 for the time labels.
    const int shown = runwalk::shownChannelCount(*dat);
    for (int k = 0; k < shown; ++k) {
        const datchannelmodel& channel = dat->Channels[size_t(k)];
        names_.append(channel.Name);
        units_.append(platform::fromCp1252(std::string_view(channel.Units)));
        ranges_.push_back(runwalk::rangeOf(channel));
    }
    columns_ = shown + 1;
    // The grid starts at five rows before any reading rows are stored. Cells beyond the stored
    // rows read as empty.
    rowCount_ = PreparedRows;
    endResetModel();
}

void DataGridModel::setRowCount(int rows)
{
    // The count never drops below the heading rows.
    rows = std::max(rows, HeadingRows);
    if (rows == rowCount_)
        return;
    if (rows > rowCount_) {
        beginInsertRows({}, rowCount_, rows - 1);
        rowCount_ = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, rowCount_ - 1);
        rowCount_ = rows;
        // Shrinking also drops the stored rows beyond the new count, so no stored row lies outside
        // the grid.
        if (rows_.size() > size_t(rows - HeadingRows))
            rows_.resize(size_t(rows - HeadingRows));
        endRemoveRows();
    }
}

void DataGridModel::appendRows(const std::vector<Row>& rows)
{
    if (rows.empty())
        return;
    // first and last are grid rows, heading rows included.
    const int first = rowsWritten();
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    const int last = rowsWritten() - 1;
    // The grid grows only when the appended rows pass the announced count.
    if (last >= rowCount_)
        setRowCount(last + 1);
    emit dataChanged(index(first, 0), index(last, columns_ - 1), {Qt::DisplayRole});
}

// The last cell stays empty until the fill has stored the grid's last row.
bool DataGridModel::lastCellFilled() const { return !cell(columns_ - 1, rowCount_ - 1).isEmpty(); }
