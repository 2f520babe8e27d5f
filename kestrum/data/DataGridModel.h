#pragma once
// The cells of the summary's Data page: three heading rows (channel names, units, and a row that shows each
// channel's plot colour), then one row per reading set of the run that lies in the summary's window. The fill
// thread hands over the rows (the set and its time); the texts are made when a cell is shown, so a long run
// costs one small entry per row and nothing per cell.

#include "kestrum/data/GraphSummaryInputs.h"
#include "kestrum/data/TDATFile1000.h"
#include "kestrum/link/RangeInfoStruct.h"
#include "platform/DayTime.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int HeadingRows = 3;
    static constexpr int ColourRow = 2;

    struct Row {
        int set = 0;
        platform::DayTime time = 0;
    };

    explicit DataGridModel(QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QString cell(int column, int row) const;

    // Every cell empty, the size kept. The rows no longer refer to the DAT model, which may then be reloaded.
    void clear();
    // The colours of the heading's colour row; read whenever that row is drawn.
    void setChannelColours(const SummaryChannelColours* colours) { colours_ = colours; }

    // The start of a fill: 5 rows, one column for the labels and one per shown channel with its name and units.
    void prepare(const TDATFile1000* dat, int run);
    // The fill thread's steps, on the main thread: the row count, the rows written, the final row count.
    void setRowCount(int rows);
    void appendRows(const std::vector<Row>& rows);
    int rowsWritten() const { return HeadingRows + int(rows_.size()); }

    // A filled grid has text in its last cell; an empty one there marks a grid still to fill.
    bool lastCellFilled() const;

private:
    QString label(platform::DayTime t) const;

    const TDATFile1000* dat_ = nullptr;
    int run_ = 0;
    const SummaryChannelColours* colours_ = nullptr;
    int columns_ = 1;
    int rowCount_ = 1;
    QStringList names_;
    QStringList units_;
    std::vector<RangeInfoStruct> ranges_;
    std::vector<Row> rows_;
};
