/*
 * Shows one transmitter per grid row below a heading row. The constructor registers how the grid
 * is built, leaving the actual building until later, and restores the window's saved place under
 * PositionsPrefix. ShowTransmitters sizes the grid to the record count plus the heading row and
 * fills every row from the records array. The destructor writes the place back under the same
 * prefix.
 */
#include "TFormTxRelAndBat.h"

#include "TChannelGrid.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TransmitterStruct.h"
#include "platform/FloatText.h"

#include <QHeaderView>
#include <QVBoxLayout>

TFormTxRelAndBat* FormTxRelAndBat = nullptr;

namespace {

const QString PositionsPrefix = QStringLiteral("RelAndBatForm");
constexpr int TextBattery = 413;
constexpr int TextReliability = 414;
constexpr int TextTransmitter = 415;

enum Column { ColumnTransmitter, ColumnBattery, ColumnReliability, ColumnCount };

QString batteryText(float volts)
{
    // A voltage of exactly zero prints as dashes rather than 0.0 V. Any other voltage prints with
    // one decimal place, so 3.64 gives 3.6 V.
    return volts == 0 ? QStringLiteral(" ---- ") : platform::formatFloat(volts, u"0.0") + QStringLiteral(" V");
}

} // namespace

TFormTxRelAndBat::TFormTxRelAndBat(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Transmitter Reliability And Battery Voltage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The grid is added to this window's layout and given its headings the moment it is built, so
    // every later use finds row 0 already filled.
    GridTxRelAndBat.makeWhenNeeded(this, [this, layout] {
        auto* grid = new TChannelGrid(this);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->horizontalHeader()->setSectionsMovable(true);
        grid->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents); // the window opens showing every column
        layout->addWidget(grid);
        writeHeadings(*grid);
        return grid;
    });
    FormCreate();
}

TFormTxRelAndBat::~TFormTxRelAndBat() { WriteFormPositions(this, PositionsPrefix); }

void TFormTxRelAndBat::FormCreate()
{
    ReadFormPositions(this, PositionsPrefix);
}

void TFormTxRelAndBat::writeHeadings(TChannelGrid& grid)
{
    grid.SetColCount(ColumnCount);
    grid.SetRowCount(1);
    grid.SetCell(ColumnTransmitter, 0, langText(TextTransmitter));
    grid.SetCell(ColumnBattery, 0, langText(TextBattery));
    grid.SetCell(ColumnReliability, 0, langText(TextReliability));
}

void TFormTxRelAndBat::ShowTransmitters(int count, const TransmitterStruct* records)
{
    // Row 0 holds the headings, so count records need count + 1 rows. records must hold at least
    // count entries. A count of 0 leaves only the heading row.
    GridTxRelAndBat->SetRowCount(count + 1);
    for (int row = 1; row <= count; ++row) {
        const TransmitterStruct& transmitter = records[row - 1];
        // The precision forces at least four digits with leading zeros: TxId 42 gives TX-0042, and
        // 12345 gives TX-12345.
        GridTxRelAndBat->SetCell(ColumnTransmitter, row, QString::asprintf("TX-%4.4u", unsigned(transmitter.TxId)));
        GridTxRelAndBat->SetCell(ColumnBattery, row, batteryText(transmitter.TxBatVolts));
        GridTxRelAndBat->SetCell(ColumnReliability, row, QString::number(transmitter.Reliability) + QStringLiteral(" %"));
    }
}
