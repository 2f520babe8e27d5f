/*
 * Shows the logger model's alarm programs in a cell grid. A CellGridModel holds one heading row
 * plus one row per program, FillGrid and FillRow write text into it, and the CellGrid view over
 * that model is created lazily. Choosing a row drives FormAlarmEdit, whose program number follows
 * the selected row, and ListCurrent decides whether editing is offered. The grid can be printed in
 * landscape with a title and page numbers.
 */
#include "TFormAlarms.h"

#include "TFormAlarmEdit.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TMarlot.h"
#include "platform/ui/CellGrid.h"
#include "platform/ui/CellGridModel.h"
#include "platform/ui/DeferredIcon.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/ModalInFront.h"
#include "platform/ui/SpinEdit.h"

#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using platform::ui::CellGrid;
using platform::ui::CellGridModel;

// The single list instance; FormAlarmEdit clears its ListCurrent on OK.
TFormAlarms* FormAlarms = nullptr;

namespace {

constexpr int TextAlarmDelay = 3;
constexpr int TextAlarmPeriod = 4;
constexpr int TextAlarmPrograms = 5;
constexpr int TextProgram = 6;
constexpr int TextHighAlarm = 425;
constexpr int TextLowAlarm = 426;
constexpr int TextOffTime = 427;
constexpr int TextSetupTime = 429;
constexpr int TextClose = 905;
constexpr int TextPage = 956;
constexpr int TextPrint = 958;

constexpr int HelpContext = 3850;
constexpr int CloseHelpContext = 250;
constexpr int ColumnPadding = 5;
constexpr double PrintTitleSpacing = 50;
constexpr char PositionsPrefix[] = "AlarmForm";

// Channel 0 is off (0) or on its engineering-unit range (1): the levels cannot be shown.
bool levelsShowable()
{
    // Also checks MarlotModel itself, since LevelText is static and may run with no model.
    return MarlotModel && MarlotModel->Channels && MarlotModel->NoChannels > 0 && MarlotModel->Channels[0].Range > 1;
}

// Period 2 is held in whole minutes and shown as hours and minutes, the hours padded to two characters.
QString period2Text(int32_t minutes) { return QString::asprintf("%2u:%2.2u:00", unsigned(minutes / 60), unsigned(minutes % 60)); }

} // namespace

TFormAlarms::TFormAlarms(QWidget* parent)
    : QWidget(parent)
{
    CreateControls();
    connect(SpeedEdit, &QToolButton::clicked, this, &TFormAlarms::SpeedEditClick);
    connect(ButtonClose, &QPushButton::clicked, this, &TFormAlarms::ButtonCloseClick);
    connect(SpeedButtonPrintGrid, &QToolButton::clicked, this, &TFormAlarms::SpeedButtonPrintGridClick);
    ReadFormPositions(this, QLatin1String(PositionsPrefix));
}

TFormAlarms::~TFormAlarms() { WriteFormPositions(this, QLatin1String(PositionsPrefix)); }

void TFormAlarms::CreateControls()
{
    setWindowTitle(langText(TextAlarmPrograms));
    SpeedEdit = new QToolButton(this);
    SpeedEdit->setIcon(platform::ui::deferredStandardIcon(this, QStyle::SP_FileDialogDetailedView));
    SpeedEdit->setToolTip(QStringLiteral("Edit Alarm"));
    ButtonClose = new QPushButton(langText(TextClose), this);
    SpeedButtonPrintGrid = new QToolButton(this);
    SpeedButtonPrintGrid->setText(langText(TextPrint));
    SpeedButtonPrintGrid->setToolTip(langText(TextPrint));

    // The model exists from construction, so cells can be written before the grid view is made;
    // row 0 holds the headings.
    Cells_ = new CellGridModel(ColumnCount, AlarmProgramCount + 1, this);
    auto* panel = new QHBoxLayout;
    panel->addWidget(SpeedEdit);
    panel->addWidget(SpeedButtonPrintGrid);
    panel->addStretch();
    panel->addWidget(ButtonClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    // The grid is built inside this callback only when first needed, then added below the button
    // panel.
    GridAlarms.makeWhenNeeded(this, [this, layout] {
        auto* grid = new CellGrid(this);
        grid->setModel(Cells_);
        // The heading row and the program-number column stay fixed while scrolling.
        grid->setFixedRows(1);
        grid->setFixedColumns(1);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        // One row at a time, since the editor shows a single program.
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        // Starts on row 1, program 1.
        grid->setCurrentIndex(Cells_->index(1, ProgramColumn));
        connect(grid, &CellGrid::clicked, this, &TFormAlarms::GridAlarmsClick);
        connect(grid, &CellGrid::doubleClicked, this, &TFormAlarms::GridAlarmsDblClick);
        layout->addWidget(grid);
        return grid;
    });

    platform::ui::setHelpContext(this, HelpContext);
    platform::ui::setHelpContext(ButtonClose, CloseHelpContext);
    // A default size, which the ReadFormPositions call after CreateControls may override.
    resize(760, 480);
}

void TFormAlarms::FillHeadings()
{
    // Listed in Column enum order; the low, high, delay and period captions repeat for the second
    // period.
    const int headings[ColumnCount] = {TextProgram,  TextSetupTime, TextLowAlarm,    TextHighAlarm,
                                       TextAlarmDelay, TextAlarmPeriod, TextOffTime, TextLowAlarm,
                                       TextHighAlarm, TextAlarmDelay, TextAlarmPeriod};
    for (int column = 0; column < ColumnCount; ++column)
        Cells_->setCell(column, 0, langText(headings[column]));
}

void TFormAlarms::FillGrid()
{
    FillHeadings();
    for (int index = 0; index < AlarmProgramCount; ++index) {
        // The program number is written even when the value columns are blanked.
        Cells_->setCell(ProgramColumn, index + 1, QString::number(index + 1));
        FillRow(index);
    }
    GridAlarms->sizeColumnsToContents(ColumnPadding, false);
}

void TFormAlarms::FillRow(int index)
{
    const int row = index + 1;
    // When levels cannot be shown, every value column is blanked, the times included.
    if (!levelsShowable()) {
        for (int column = SetupTimeColumn; column < ColumnCount; ++column)
            Cells_->setCell(column, row, QString());
        return;
    }
    // Reads the logger model, not the editor's copy, so unsent edits never appear here.
    const AlarmProgramStruct& program = MarlotModel->AlarmPrograms[size_t(index)];
    Cells_->setCell(SetupTimeColumn, row, FormatHms(program.SetupTime));
    Cells_->setCell(LowAlarm1Column, row, LevelText(program.LowAlarm1));
    Cells_->setCell(HighAlarm1Column, row, LevelText(program.HighAlarm1));
    Cells_->setCell(AlarmDelay1Column, row, FormatHms(program.AlarmDelay1));
    Cells_->setCell(AlarmPeriod1Column, row, FormatHms(program.AlarmPeriod1));
    Cells_->setCell(OffTimeColumn, row, FormatHms(program.OffTime));
    Cells_->setCell(LowAlarm2Column, row, LevelText(program.LowAlarm2));
    Cells_->setCell(HighAlarm2Column, row, LevelText(program.HighAlarm2));
    Cells_->setCell(AlarmDelay2Column, row, FormatHms(program.AlarmDelay2));
    Cells_->setCell(AlarmPeriod2Column, row, period2Text(program.AlarmPeriod2));
}

// SpeedEdit is enabled only while ListCurrent is nonzero.
void TFormAlarms::UpdateEditButton() { SpeedEdit->setEnabled(ListCurrent); }

QString TFormAlarms::LevelText(int32_t raw)
{
    // The stored level is narrowed to the 16-bit raw reading before conversion.
    return levelsShowable() ? MarlotModel->ReadingToText(MarlotModel->Channels[0], uint16_t(raw), false) : QString();
}

QString TFormAlarms::Cells(int column, int row) const { return Cells_->cell(column, row); }

// A current row of 0 (heading) or -1 (none) maps to program 1, keeping the value inside the
// editor's spin range.
int TFormAlarms::SelectedRow() const { return std::max(1, GridAlarms->currentIndex().row()); }

void TFormAlarms::SelectRow(int row) { GridAlarms->setCurrentIndex(Cells_->index(row, ProgramColumn)); }

// The edit window comes forward for the command; a click in the grid only shows the program chosen there.
void TFormAlarms::SpeedEditClick()
{
    ShowSelectedProgram();
    // ShowProgram only brings a hidden editor forward; this call also raises one already open.
    platform::ui::bringForward(*FormAlarmEdit);
}

void TFormAlarms::ShowSelectedProgram()
{
    // Setting the spin value first makes CurrentProgram select this row's program before
    // ShowProgram loads it.
    FormAlarmEdit->CSpinEditAlarm->setValue(SelectedRow());
    FormAlarmEdit->ShowProgram();
}

void TFormAlarms::GridAlarmsClick()
{
    // A single click only follows the selection while the editor is already open.
    if (FormAlarmEdit->isVisible())
        ShowSelectedProgram();
}

void TFormAlarms::GridAlarmsDblClick()
{
    // Double-click obeys the same ListCurrent rule as the button.
    if (SpeedEdit->isEnabled())
        SpeedEditClick();
}

void TFormAlarms::ButtonCloseClick() { close(); }

void TFormAlarms::SpeedButtonPrintGridClick()
{
    const std::unique_ptr<QPrinter> printer = platform::ui::choosePrinter(this, QStringLiteral("Kestrum"));
    // A null printer means no printer was chosen, and nothing is printed.
    if (!printer)
        return;
    // Landscape gives the eleven columns room across the page.
    printer->setPageOrientation(QPageLayout::Landscape);
    platform::ui::GridPrintOptions options;
    options.title = langText(TextAlarmPrograms);
    options.titleSpacingPt = PrintTitleSpacing;
    options.pageNumberFormat = langText(TextPage) + QStringLiteral(" %1");
    options.borders = true;
    options.font = font();
    GridAlarms->print(*printer, options);
}
