/*
 * Builds and runs the readings window. The constructor lays out the tool bar at once and leaves
 * the grid to be made lazily around the shared model. Fill reloads the model for one run, sizes
 * the columns and places the window on its first fill only. ShowRowAtTime carries a time from the
 * graph to the table, and GridDataRowChanged carries a selected row back as rowChosen. RowEventsOn
 * stops selections made by the code itself from being sent back. The stay-on-top state and the
 * window position are read from the registry at first placement and written back on close.
 */
#include "TFormShowReadings.h"

#include "ReadingsTableModel.h"

#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/graphs/GraphingKey.h"
#include "platform/Registry.h"
#include "platform/ui/CellGrid.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrinter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

TFormShowReadings* FormShowReadings = nullptr;

namespace {

constexpr int ColumnWidth = 120;
constexpr int RowHeight = 18;
constexpr int MinimumWidth = 212;
constexpr int StayOnTopFromRight = 102; // the Stay On Top button's left edge from the tool bar's right
constexpr int ChannelColumnMargin = 4;
constexpr int TimeColumnMargin = 10;
// Only this many leading rows are measured for column widths, so sizing costs the same for any
// length of run.
constexpr int MeasuredRows = 10;
// The first height is 7 rows of 18 pixels, which is 126 pixels.
constexpr int FirstPlacementRows = 7;
const QString PositionsPrefix = QStringLiteral("CursorForm");
const QString AlwaysOnTopValue = QStringLiteral("CursorAlwaysOnTop");

} // namespace

TFormShowReadings::TFormShowReadings(QWidget* graphWindow)
    : QWidget(graphWindow, Qt::Window)
{
    setObjectName("FormShowReadings");
    setWindowTitle(langText(588));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolbar = new QHBoxLayout;
    const auto tool = [&](const char* name, int textId) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(langText(textId));
        button->setAutoRaise(true);
        toolbar->addWidget(button);
        return button;
    };
    SpeedButtonPrintGraph = tool("SpeedButtonPrintGraph", 958);
    SpeedButtonCopy = tool("SpeedButtonCopy", 912);
    toolbar->addStretch();
    SpeedButtonAlwaysOnTop = tool("SpeedButtonAlwaysOnTop", 589);
    SpeedButtonAlwaysOnTop->setCheckable(true);
    // The spacing puts the Stay On Top button's left edge 102 pixels from the right. For example,
    // a button 70 pixels wide gets 32 pixels of spacing, and a button wider than 102 pixels gets
    // none.
    toolbar->addSpacing(std::max(0, StayOnTopFromRight - SpeedButtonAlwaysOnTop->sizeHint().width()));
    layout->addLayout(toolbar);
    // The designed least width, or the tool bar's where its captions need more.
    setMinimumWidth(std::max(MinimumWidth, toolbar->minimumSize().width()));
    connect(SpeedButtonPrintGraph, &QToolButton::clicked, this, &TFormShowReadings::SpeedButtonPrintGraphClick);
    connect(SpeedButtonCopy, &QToolButton::clicked, this, &TFormShowReadings::SpeedButtonCopyClick);
    connect(SpeedButtonAlwaysOnTop, &QToolButton::clicked, this, &TFormShowReadings::SpeedButtonAlwaysOnTopClick);

    // The model exists from the start, so Fill and ShowRowAtTime can use it, and the lazily made
    // grid is attached to it when it is built.
    Readings = new ReadingsTableModel(this);
    GridData.makeWhenNeeded(this, [this, layout] {
        auto* grid = new platform::ui::CellGrid(this);
        grid->setObjectName("GridData");
        grid->setModel(Readings);
        grid->setFixedRows(ReadingsTableModel::HeadingRows);
        // The heading rows and the time column stay fixed while the readings scroll.
        grid->setFixedColumns(1);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
        grid->horizontalHeader()->setSectionsMovable(true);
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid->verticalHeader()->setDefaultSectionSize(RowHeight);
        // Scrolling by item walks every row above the target when rows are hidden (the grid hides its fixed rows);
        // by pixel it finds the row's position at once, which a long run needs.
        grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // This connection is made after setModel because setModel gives the view a new selection
        // model, and a connection to the old one would never fire.
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) { GridDataRowChanged(current.row()); });
        layout->addWidget(grid, 1);
        return grid;
    });
}

TFormShowReadings::~TFormShowReadings() = default;

void TFormShowReadings::Fill(const TDATFile1000& file, int run, const std::vector<ChanGraphSettings>& settings,
                             const std::vector<QColor>& channelColours, bool elapsedTime)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // With row events off, selection changes caused by replacing the rows are not emitted as
    // rowChosen.
    RowEventsOn = false;
    Readings->setRows(CursorReadingRows(file, run, settings, elapsedTime), settings, channelColours);
    RowEventsOn = true;
    // The data columns get a 4-pixel margin. The time column is measured separately in the
    // window's font over the same rows, so a widest time text of 80 pixels gives a 90-pixel
    // column.
    GridData->sizeColumnsToContents(ChannelColumnMargin, false, MeasuredRows);
    int timeWidth = 0;
    for (int row = 0; row < std::min(MeasuredRows, Readings->rowCount()); ++row)
        timeWidth = std::max(timeWidth, fontMetrics().horizontalAdvance(Readings->index(row, 0).data().toString()));
    GridData->setFixedColumnWidth(timeWidth + TimeColumnMargin);
    // Only the first fill places the window; later fills leave it where the user moved it.
    if (!Placed)
        placeFirstTime();
    show();
    QApplication::restoreOverrideCursor();
}

// The table goes just above the graph window, frames counted, and so leaves the graph's title bar and tool bar
// free; on a screen without room above the graph it goes below it, and failing that at the top of the screen.
void TFormShowReadings::placeFirstTime()
{
    Placed = true;
    const QWidget* graph = parentWidget();
    const QRect graphFrame = graph ? graph->frameGeometry() : QRect();
    const QRect area = (graph ? graph->screen() : QApplication::primaryScreen())->availableGeometry();
    // The width is one column per channel plus one, capped by the room from the graph's left edge
    // to the screen's right. For example, 3 columns ask for 480 pixels, a 400-pixel gap caps that
    // at 400, and the result never falls below 212.
    const int width = std::min((Readings->columnCount() + 1) * ColumnWidth, area.right() - graphFrame.left());
    resize(std::max(width, MinimumWidth), FirstPlacementRows * RowHeight);
    // Not framed yet: its frame is taken to be as tall as the graph window's.
    const int frameHeight = height() + (graph ? graphFrame.height() - graph->height() : 0);
    int top = graphFrame.top() - frameHeight;
    // The window goes below the graph only when it does not fit above and does fit below.
    // Otherwise max() pins a top that is too high to the top of the screen.
    if (top < area.top() && graphFrame.bottom() + frameHeight <= area.bottom())
        top = graphFrame.bottom() + 1;
    move(graphFrame.left(), std::max(area.top(), top));
    // The saved positions are read after the computed placement, so whatever they set replaces it.
    ReadFormPositions(this, PositionsPrefix);
    platform::Registry registry;
    // With no key, or with the key but no value, the window stays on top.
    const bool onTop = !registry.openKeyReadOnly(PositionsKey) || registry.readBool(AlwaysOnTopValue, true);
    SpeedButtonAlwaysOnTop->setChecked(onTop);
    PinUpForm(onTop);
}

void TFormShowReadings::SavePositions() const
{
    WriteFormPositions(this, PositionsPrefix);
    platform::Registry registry;
    if (registry.openKey(PositionsKey, true))
        registry.writeBool(AlwaysOnTopValue, SpeedButtonAlwaysOnTop->isChecked());
}

void TFormShowReadings::ShowRowAtTime(double time)
{
    const CursorReadingRows& rows = Readings->rows();
    // A table with one reading or none selects nothing.
    if (rows.rowCount() <= 1)
        return;
    // The reading at or before the time is shifted past the heading rows to give the model row.
    const int modelRow = ReadingsTableModel::HeadingRows + rows.rowAtOrBefore(time);
    RowEventsOn = false;
    GridData->selectRow(modelRow);
    // Scrolling to the column now at the left edge keeps the horizontal position, so only the
    // vertical position moves to centre the row.
    GridData->scrollTo(Readings->index(modelRow, GridData->horizontalHeader()->logicalIndexAt(0)),
                       QAbstractItemView::PositionAtCenter);
    RowEventsOn = true;
}

void TFormShowReadings::GridDataRowChanged(int modelRow)
{
    const int reading = modelRow - ReadingsTableModel::HeadingRows;
    // Heading rows, rows past the readings and changes made while row events are off send no time.
    if (!RowEventsOn || reading < 0 || reading >= Readings->rows().rowCount())
        return;
    emit rowChosen(Readings->rows().time(reading));
}

void TFormShowReadings::SpeedButtonPrintGraphClick()
{
    std::unique_ptr<QPrinter> printer = platform::ui::choosePrinter(this, QStringLiteral("Kestrum"));
    if (!printer)
        return;
    platform::ui::GridPrintOptions options;
    options.pageNumberFormat = QStringLiteral("Page: %1");
    GridData->print(*printer, options);
}

void TFormShowReadings::SpeedButtonCopyClick()
{
    GridData->copyToClipboard();
}

void TFormShowReadings::SpeedButtonAlwaysOnTopClick()
{
    PinUpForm(SpeedButtonAlwaysOnTop->isChecked());
}

void TFormShowReadings::PinUpForm(bool onTop)
{
    // Visibility is read before the flag change because the change itself hides the window.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown)
        show(); // changing the flags hides the window
}

void TFormShowReadings::closeEvent(QCloseEvent* event)
{
    // The window position and the stay-on-top state are saved on every close by the user, before
    // the graph is told.
    SavePositions();
    event->accept();
    emit closedByUser();
}
