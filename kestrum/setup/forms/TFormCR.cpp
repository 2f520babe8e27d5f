/*
 * A window with three buttons, each of which refills one shared grid with one record per row: the
 * logger model's channel table, the part of its range table between FirstRange and LastRange, or
 * the edit-channel dialog's WorkingCopy. Row 0 holds the headings and column 0 the row label, so
 * each filler sets the row count to records plus one and builds its cells in heading order. The
 * grid is built only on first use through GridCR. The window's place is read back after the
 * controls exist and saved again when it is destroyed.
 */
#include "TFormCR.h"
#include "UnitsText.h"

#include "TChannelGrid.h"
#include "TFormChannelEdit.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/link/TMarlot.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// Starts null; nothing in this file assigns it.
TFormCR* FormCR = nullptr;

namespace {

const QString PositionsPrefix = QStringLiteral("CRForm");

// Any nonzero flag reads as Yes, not only 1.
QString yesNo(int flag) { return flag ? QStringLiteral("Yes") : QStringLiteral("No"); }
QString number(int value) { return QString::number(value); }
QString timeOfDay(double value) { return FormatHms(platform::DayTime(value)); }
// The number is left-justified in two places, so channel 3 gives "Channel 3 " and channel 12 gives
// "Channel 12"; the labels therefore line up in the fixed first column.
QString channelLabel(int channel) { return QString::asprintf("Channel %-2u", unsigned(channel)); }

} // namespace

TFormCR::TFormCR(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Channels & Ranges"));
    resize(700, 300);
    createControls();
    // Read after createControls, so the stored place is applied to a window that already has its
    // layout.
    ReadFormPositions(this, PositionsPrefix);
}

TFormCR::~TFormCR()
{
    WriteFormPositions(this, PositionsPrefix);
}

void TFormCR::createControls()
{
    ButtonChannels = new QPushButton(QStringLiteral("View Channels"), this);
    ButtonRanges = new QPushButton(QStringLiteral("View Ranges"), this);
    ButtonCopy = new QPushButton(QStringLiteral("View Copy"), this);
    connect(ButtonChannels, &QPushButton::clicked, this, &TFormCR::ButtonChannelsClick);
    connect(ButtonRanges, &QPushButton::clicked, this, &TFormCR::ButtonRangesClick);
    connect(ButtonCopy, &QPushButton::clicked, this, &TFormCR::ButtonCopyClick);

    auto* top = new QHBoxLayout;
    for (QPushButton* button : {ButtonChannels, ButtonRanges, ButtonCopy})
        top->addWidget(button);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    // The factory runs once, when the grid is first needed, and adds the new grid below the button
    // row through the captured layout. Both objects belong to this window.
    GridCR.makeWhenNeeded(this, [this, layout] {
        auto* grid = new TChannelGrid(this);
        grid->SetFixedFirstColumn(true);
        grid->horizontalHeader()->setSectionsMovable(true);
        layout->addWidget(grid);
        return grid;
    });
}

void TFormCR::showHeadings(const QStringList& headings)
{
    // One column more than headings because column 0 carries the row labels. For example, seven
    // range headings give eight columns. SetCell takes the column first and the row second.
    GridCR->SetColCount(int(headings.size()) + 1);
    GridCR->SetCell(0, 0, QString());
    for (int column = 1; column <= headings.size(); ++column)
        GridCR->SetCell(column, 0, headings[column - 1]);
}

void TFormCR::ButtonChannelsClick()
{
    const TMarlot& model = *MarlotModel;
    // A null channel table gives zero data rows, so only the heading row is left.
    const int channels = model.Channels ? model.NoChannels : 0;
    GridCR->SetRowCount(channels + 1);
    showHeadings({"Log?", "UsingEU?", "Range", "MaxHdwRange", "MinHdwRange", "EU Allowed?", "EU HWRange", "EU Type",
                  "EU Decimal", "EU Span", "EU Min", "EU MaxVal", "EU Units", "EU Downloaded?", "High Alarm Start",
                  "High Alarm Stop", "Low Alarm Start", "Low Alarm Stop", "Alarm Delay", "Alarm Downloaded?",
                  "Meter Value"});
    for (int row = 1; row <= channels; ++row) {
        const channelmodel& c = model.Channels[row - 1];
        // Start and stop levels share one set flag per direction, so both read "Unset" together.
        auto level = [](int32_t value, uint8_t set) { return set ? number(value) : QStringLiteral("Unset"); };
        // 22 cells against 21 headings: the label fills column 0, and every later cell must stay
        // in the same order as its heading.
        const QStringList cells = {channelLabel(row), yesNo(c.Log), yesNo(c.UsingEU), number(c.Range),
                                   number(c.MaxHdwRange), number(c.MinHdwRange), yesNo(c.EUAllowed), number(c.EUHWRange),
                                   number(c.EUType), number(c.EUDecimal), number(c.EUSpan), number(c.EUMin),
                                   number(c.EUMaxVal), UnitsText(c.EUUnits), yesNo(c.EURead),
                                   level(c.HighStart, c.HighSet), level(c.HighStop, c.HighSet),
                                   level(c.LowStart, c.LowSet), level(c.LowStop, c.LowSet), timeOfDay(c.AlarmDelay),
                                   yesNo(c.AlarmRead), number(c.MeterValue)};
        for (int column = 0; column < cells.size(); ++column)
            GridCR->SetCell(column, row, cells[column]);
    }
}

void TFormCR::ButtonRangesClick()
{
    const TMarlot& model = *MarlotModel;
    // No range is known while the last lies below the first; the table holds RangeCount entries.
    const int first = model.FirstRange;
    const int last = std::min<int>(model.LastRange, RangeCount - 1);
    // Clamped at zero so that, for example, FirstRange 4 with LastRange 2 gives an empty table
    // instead of a negative row count.
    const int ranges = std::max(last - first + 1, 0);
    GridCR->SetRowCount(ranges + 1);
    showHeadings({"Type", "Decimal", "Span", "Min", "MaxVal", "Units", "Downloaded?"});
    for (int row = 1; row <= ranges; ++row) {
        const int index = first + row - 1;
        // Row 1 shows range FirstRange, and the label carries the table index rather than the row
        // number.
        const RangeInfoStruct& r = model.Ranges[size_t(index)];
        const QStringList cells = {QString::asprintf("Range %-2u", unsigned(index)), number(r.Type), number(r.Decimal),
                                   number(r.Span), number(r.Min), number(r.MaxVal), UnitsText(r.Units),
                                   yesNo(r.Read)};
        for (int column = 0; column < cells.size(); ++column)
            GridCR->SetCell(column, row, cells[column]);
    }
}

void TFormCR::ButtonCopyClick()
{
    // The row count comes from the model, while the data comes from the dialog's WorkingCopy,
    // capped at MaxChannels so it cannot index past that array.
    const int channels = std::min<int>(MarlotModel->NoChannels, MaxChannels);
    GridCR->SetRowCount(channels + 1);
    showHeadings({"Log?", "UsingEU?", "Range", "EU Allowed?", "EU HWRange", "EU Type", "EU Decimal", "EU Span", "EU Min",
                  "EU MaxVal", "EU Units", "EU Changed?", "High Alarm Start", "High Alarm Stop", "Low Alarm Start",
                  "Low Alarm Stop", "Alarm Delay", "Alarm Changed?", "Chan Changed?"});
    for (int row = 1; row <= channels; ++row) {
        // Alarm levels are shown as stored. Levels whose set flag was clear therefore show the
        // model's unset value that MarkUnsetLevels wrote in, not "Unset".
        const channelmodel& c = FormChannelEdit->WorkingCopy[size_t(row - 1)];
        const QStringList cells = {channelLabel(row), yesNo(c.Log), yesNo(c.UsingEU), number(c.Range), yesNo(c.EUAllowed),
                                   number(c.EUHWRange), number(c.EUType), number(c.EUDecimal), number(c.EUSpan),
                                   number(c.EUMin), number(c.EUMaxVal), UnitsText(c.EUUnits), yesNo(c.EURead),
                                   number(c.HighStart), number(c.HighStop), number(c.LowStart), number(c.LowStop),
                                   timeOfDay(c.AlarmDelay), yesNo(c.AlarmChanged), yesNo(c.Changed)};
        for (int column = 0; column < cells.size(); ++column)
            GridCR->SetCell(column, row, cells[column]);
    }
}
