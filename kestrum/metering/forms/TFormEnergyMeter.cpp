/*
 * Shows the energy logger's latest readings in a table. BuildGrid lays out a title column, the
 * Name and Address rows, and one row for each parameter that any meter in use selects, and records
 * in RowParam which parameter each row shows. FillValues later writes each meter's values into
 * those rows, and SetMeterHeader fits a column to its meter's name. The grid is made only when
 * first needed. Closing the window stops metering and turns off the main window's meter timer.
 */
#include "TFormEnergyMeter.h"

#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "platform/FloatText.h"
#include "platform/ui/IntervalTimer.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

TFormEnergyMeter* FormEnergyMeter = nullptr;

namespace {

constexpr int TitleColumnWidth = 100;
constexpr int RowHeight = 18;
constexpr int MinimumMeterColumnWidth = 50;
constexpr int MeterColumnMargin = 10;

bool selectedInAnyMeter(const TEnergyLogger& logger, int parameter)
{
    return std::any_of(logger.Meters.begin(), logger.Meters.begin() + logger.MeterCount,
                       [parameter](const MultStruct& meter) { return meter.Selected[parameter]; });
}

// AllBitsReading shows as "No Data" and NoReadingYet as a blank cell; any other value is formatted
// to at most two decimals.
QString readingText(float value)
{
    if (value == AllBitsReading)
        return QStringLiteral("No Data");
    if (value == NoReadingYet)
        return {};
    return platform::formatFloat(value, u"0.##");
}

} // namespace

TFormEnergyMeter::TFormEnergyMeter(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Meter Readings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    StringGridMeter.makeWhenNeeded(this, [this, layout] {
        auto* grid = new QTableWidget(this);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setDefaultSectionSize(RowHeight);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layout->addWidget(grid);
        return grid;
    });
}

void TFormEnergyMeter::SetCell(int column, int row, const QString& text)
{
    StringGridMeter->setItem(row, column, new QTableWidgetItem(text));
}

// A row per parameter that any meter in use logs; with none, the two title rows alone.
void TFormEnergyMeter::BuildGrid()
{
    const TEnergyLogger& logger = *EnergyLogger;
    // Rows are counted from TitleRows, so parameter p lands in the next free row. For example,
    // with only parameters 3 and 7 selected, RowParam[2] = 3, RowParam[3] = 7 and the grid has
    // four rows.
    RowParam.fill(0);
    int rows = TitleRows;
    for (int p = 0; p < ParameterCount; ++p) {
        if (selectedInAnyMeter(logger, p))
            RowParam[size_t(rows++)] = p;
    }
    StringGridMeter->clearContents();
    StringGridMeter->setRowCount(rows);
    // Column 0 holds the titles and units, so meter c sits in column c + 1.
    StringGridMeter->setColumnCount(logger.MeterCount + 1);
    StringGridMeter->setColumnWidth(0, TitleColumnWidth);
    SetCell(0, 0, QStringLiteral("Name"));
    SetCell(0, 1, QStringLiteral("Address"));
    for (int row = TitleRows; row < rows; ++row)
        SetCell(0, row, logger.Params[size_t(RowParam[size_t(row)])].Units);
    for (int c = 0; c < logger.MeterCount; ++c) {
        SetMeterHeader(c);
        SetCell(c + 1, 1, QString::number(logger.Meters[size_t(c)].Address));
        for (int row = TitleRows; row < rows; ++row) {
            SetCell(c + 1, row, QString());
            // Each shown value is reset, so a cell stays blank (readingText gives empty text)
            // until a reading arrives.
            EnergyLogger->Meters[size_t(c)].Value[size_t(RowParam[size_t(row)])] = NoReadingYet;
        }
    }
}

void TFormEnergyMeter::SetMeterHeader(int meter)
{
    const QString& name = EnergyLogger->Meters[size_t(meter)].Name;
    SetCell(meter + 1, 0, name);
    // A column is the name's width plus a margin, but never under the minimum. A 30-pixel name
    // gives 40, which is raised to 50.
    const int width = StringGridMeter->fontMetrics().horizontalAdvance(name) + MeterColumnMargin;
    StringGridMeter->setColumnWidth(meter + 1, std::max(width, MinimumMeterColumnWidth));
}

void TFormEnergyMeter::FillValues()
{
    const TEnergyLogger& logger = *EnergyLogger;
    // The column count is capped by the grid's own columns, so meters added since the last
    // BuildGrid are not written past the grid.
    const int columns = std::min<int>(logger.MeterCount, StringGridMeter->columnCount() - 1);
    for (int c = 0; c < columns; ++c) {
        const MultStruct& meter = logger.Meters[size_t(c)];
        for (int row = TitleRows; row < StringGridMeter->rowCount(); ++row) {
            const int p = RowParam[size_t(row)];
            // A meter that does not log a row's parameter keeps the blank cell set by BuildGrid.
            if (meter.Selected[size_t(p)])
                SetCell(c + 1, row, readingText(meter.Value[size_t(p)]));
        }
    }
}

void TFormEnergyMeter::closeEvent(QCloseEvent* event)
{
    // Clearing Metering and turning off the timer stops the meters being asked for readings once
    // the window is gone.
    Metering = false;
    if (FormMain)
        FormMain->MeterTimer->setEnabled(false);
    QWidget::closeEvent(event);
}
