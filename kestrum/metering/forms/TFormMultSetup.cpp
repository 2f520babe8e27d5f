/*
 * Finds meters on the logger's bus by probing a range of addresses one at a time, then lists them
 * in a grid with the number of parameters each logs per table. From the grid the user can rename a
 * meter, reset the communication error counts, or open Parameter Selection for one meter. Prepare
 * must run before the window shows: it writes the title row and fills the grid from EnergyLogger.
 * A search runs ButtonFindClick, then ProbeNextAddress once for each reply, then EndSearch; while
 * it runs LabelChecking is visible and ShowSearch changes nothing. Commands that change the logger
 * first ask FormComms whether a change is allowed.
 */
#include "TFormMultSetup.h"

#include "TFormEnergyMeter.h"
#include "TFormMultChanSelect.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "platform/ui/ModalDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

TFormMultSetup* FormMultSetup = nullptr;

namespace {

constexpr char PositionsPrefix[] = "MultSetupForm";
// The two window heights ShowSearch switches between, with the search group shown and hidden.
constexpr int SearchShownHeight = 461;
constexpr int SearchHiddenHeight = 380;
// The top of the search range offered when no meter is known yet; LowestAddress is the bottom.
constexpr int DefaultToAddress = 246;

// The grid's columns: name, address, the parameters logged in each Multicube table, their total, errors.
constexpr int GridColumns = 8;
constexpr int TotalColumn = 6;
constexpr int ErrorsColumn = 7;
constexpr std::array<int, GridColumns> ColumnWidths = {75, 55, 65, 65, 65, 65, 65, 65};
struct TableSpan {
    int first;
    int last;
};
// The first and last parameter number of each table, in the grid's column order from column 2
// onward; these are the same spans the Parameter Selection pages use.
constexpr std::array<TableSpan, 4> Tables = {{{0, 3}, {4, 24}, {25, 30}, {31, 39}}};

const QString NoMetersYet = QStringLiteral("Enter two addresses to search between and click 'Find' to start searching...");
const QString NoMetersFound = QStringLiteral("No Meters were found in the specified address range.");
const QString NotWhileLogging =
    QStringLiteral("Meter Parameters may not be configured whilst the Energy Logger is logging or contains data.");

// For example, a meter with parameters 0, 2 and 3 selected counts 3 for the span 0 to 3.
int selectedIn(const MultStruct& meter, TableSpan table)
{
    int count = 0;
    for (int p = table.first; p <= table.last; ++p)
        count += meter.Selected[size_t(p)] ? 1 : 0;
    return count;
}

int addressIn(const QLineEdit* edit)
{
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    // Empty text, or more digits than an int can hold, gives 0 instead of an error.
    return ok ? value : 0;
}

} // namespace

TFormMultSetup::TFormMultSetup(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    // Loads the icons behind the ":/metering/..." paths that the More button uses.
    Q_INIT_RESOURCE(MeterSetupIcons);
    setWindowTitle(QStringLiteral("Meter Setup"));
    CreateControls();
    ReadFormPositions(this, QLatin1String(PositionsPrefix));
}

TFormMultSetup::~TFormMultSetup() { WriteFormPositions(this, QLatin1String(PositionsPrefix)); }

void TFormMultSetup::CreateControls()
{
    GroupBox2 = new QGroupBox(QStringLiteral("Meters Found"), this);
    Label1 = new QLabel(QStringLiteral("Number of Active Parameters:"), GroupBox2);
    Label2 = new QLabel(QStringLiteral("Double Click a Row to Configure the Active Parameters."), GroupBox2);
    auto* found = new QGridLayout(GroupBox2);
    // This callback makes the grid the first time it is needed; it hides its own headers because
    // row 0 is the title row that Prepare writes.
    StringGridMultChans.makeWhenNeeded(this, [this, found] {
        auto* grid = new QTableWidget(2, GridColumns, GroupBox2);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        found->addWidget(grid, 1, 0, 1, 2);
        grid->stackUnder(PanelNoMults); // the panel covers the grid while no meter is known
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row) {
            // Row 0 holds the column titles, so a double click there opens nothing.
            if (row > 0)
                SetupChannels();
        });
        connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowPopup(at); });
        return grid;
    });
    ButtonResetErrors = new QPushButton(QStringLiteral("Reset Errors"), GroupBox2);
    PanelNoMults = new QLabel(GroupBox2);
    PanelNoMults->setAlignment(Qt::AlignCenter);
    PanelNoMults->setWordWrap(true);
    PanelNoMults->setAutoFillBackground(true);
    PanelNoMults->setFrameShape(QFrame::Panel);
    found->addWidget(Label1, 0, 0);
    found->addWidget(PanelNoMults, 1, 0, 1, 2); // over the grid while no meter is known
    found->addWidget(Label2, 2, 0);
    found->addWidget(ButtonResetErrors, 2, 1);

    GroupBoxSearch = new QGroupBox(QStringLiteral("Meter Search"), this);
    FromEdit = new QLineEdit(GroupBoxSearch);
    ToEdit = new QLineEdit(GroupBoxSearch);
    for (QLineEdit* edit : {FromEdit, ToEdit}) {
        // Only digits can be typed, and every edit re-checks the range to enable or disable Find.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateFindButton(); });
    }
    ButtonFind = new QPushButton(QStringLiteral("Find"), GroupBoxSearch);
    LabelChecking = new QLabel(QStringLiteral("Checking Address:"), GroupBoxSearch);
    LabelChecking->hide();
    auto* search = new QHBoxLayout(GroupBoxSearch);
    search->addWidget(new QLabel(QStringLiteral("Addresses:"), GroupBoxSearch));
    search->addWidget(new QLabel(QStringLiteral("From"), GroupBoxSearch));
    search->addWidget(FromEdit);
    search->addWidget(new QLabel(QStringLiteral("To"), GroupBoxSearch));
    search->addWidget(ToEdit);
    search->addWidget(ButtonFind);
    search->addWidget(LabelChecking);

    ButtonClose = new QPushButton(QStringLiteral("&Close"), this);
    ButtonHelp = new QPushButton(QStringLiteral("&Help"), this);
    BitBtnMore = new QPushButton(QStringLiteral("&More"), this);
    BitBtnMore->setLayoutDirection(Qt::RightToLeft); // the glyph on the right
    BitBtnMore->setIcon(QIcon(QStringLiteral(":/metering/DownArrow")));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnMore);
    buttons->addStretch();
    buttons->addWidget(ButtonClose);
    buttons->addWidget(ButtonHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox2, 1);
    layout->addLayout(buttons);
    layout->addWidget(GroupBoxSearch);

    PopupMenu1 = new QMenu(this);
    EditName1 = PopupMenu1->addAction(QStringLiteral("Edit Name..."));
    SetupChannels1 = PopupMenu1->addAction(QStringLiteral("Setup Channels..."));

    connect(ButtonFind, &QPushButton::clicked, this, [this] { ButtonFindClick(); });
    // Enter in the To box starts a search only when Find itself could.
    connect(ToEdit, &QLineEdit::returnPressed, this, [this] {
        if (ButtonFind->isEnabled())
            ButtonFind->click();
    });
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
    // The button's text holds the state: while it reads "&More" a click shows the search group,
    // and otherwise a click hides it.
    connect(BitBtnMore, &QPushButton::clicked, this, [this] { ShowSearch(BitBtnMore->text() == QStringLiteral("&More")); });
    connect(ButtonResetErrors, &QPushButton::clicked, this, [this] { ResetErrors(); });
    connect(EditName1, &QAction::triggered, this, [this] { EditName(); });
    connect(SetupChannels1, &QAction::triggered, this, [this] { SetupChannels(); });
}

void TFormMultSetup::Prepare()
{
    static const std::array<const char*, GridColumns> titles = {"Name", "Address", "Table 2", "Table 11",
                                                                 "Table 12", "Table 13", "Total", "Comm Errors"};
    for (int c = 0; c < GridColumns; ++c) {
        auto* item = new QTableWidgetItem(QString::fromLatin1(titles[size_t(c)]));
        // Titles are enabled but neither selectable nor editable.
        item->setFlags(Qt::ItemIsEnabled);
        StringGridMultChans->setItem(0, c, item);
        StringGridMultChans->setColumnWidth(c, ColumnWidths[size_t(c)]);
    }
    if (EnergyLogger->MeterCount > 0) {
        // Only when no meter is known are the range boxes filled with a default range; otherwise
        // the 'u' command is buffered instead.
        FormComms->BufferCommand(3, 'u', nullptr);
    } else {
        FromEdit->setText(QString::number(LowestAddress));
        ToEdit->setText(QString::number(DefaultToAddress));
    }
    FillGrid();
    LabelChecking->hide();
}

void TFormMultSetup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (ButtonFind->isEnabled())
        ButtonFind->setFocus();
    // With no meter known, the panel over the grid asks the user to search.
    if (EnergyLogger->MeterCount == 0)
        PanelNoMults->setText(NoMetersYet);
}

void TFormMultSetup::closeEvent(QCloseEvent* event)
{
    // Clearing the boxes fires textChanged, so Find is updated too; Prepare refills the boxes when
    // no meter is known.
    FromEdit->clear();
    ToEdit->clear();
    QWidget::closeEvent(event);
}

bool TFormMultSetup::RangeValid() const
{
    const int from = addressIn(FromEdit);
    const int to = addressIn(ToEdit);
    // Both ends must lie between LowestAddress and HighestAddress, and from may not exceed to:
    // From 10 To 5 is refused, while From 5 To 5 probes a single address.
    return from >= LowestAddress && from <= HighestAddress && to >= LowestAddress && to <= HighestAddress && from <= to;
}

void TFormMultSetup::UpdateFindButton() { ButtonFind->setEnabled(RangeValid()); }

void TFormMultSetup::UpdateLayout()
{
    const int meters = EnergyLogger->MeterCount;
    UpdateFindButton();
    // With no meters the panel covers the grid and the search group opens; with meters the panel
    // hides and the search group closes.
    PanelNoMults->setVisible(meters == 0);
    ShowSearch(meters == 0);
    // One row per meter under the title row, or a single empty row under the panel when there are
    // none: 3 meters give 4 rows, and 0 give 2.
    StringGridMultChans->setRowCount(meters > 0 ? meters + 1 : 2);
    if (meters == 0)
        PanelNoMults->raise();
}

void TFormMultSetup::FillGrid()
{
    UpdateLayout();
    const TEnergyLogger& logger = *EnergyLogger;
    for (int i = 0; i < logger.MeterCount; ++i) {
        const MultStruct& meter = logger.Meters[size_t(i)];
        const auto cell = [&](int column, const QString& text) {
            // Meter i goes in row i + 1, below the titles; setItem deletes any item already in
            // that cell.
            StringGridMultChans->setItem(i + 1, column, new QTableWidgetItem(text));
        };
        cell(0, meter.Name);
        cell(1, QString::number(meter.Address));
        int total = 0;
        for (size_t t = 0; t < Tables.size(); ++t) {
            const int count = selectedIn(meter, Tables[t]);
            // Columns 2 to 5 hold the counts for the four tables: a meter with all of parameters
            // 0-3 and 5 of 4-24 selected shows 4, 5, 0, 0 and a total of 9.
            cell(2 + int(t), QString::number(count));
            total += count;
        }
        cell(TotalColumn, QString::number(total));
        cell(ErrorsColumn, QString::number(meter.CommErrors));
    }
}

// Nothing changes while a search runs. A window the user maximised keeps its size, also while it is hidden (the
// contact's end hides it, and it is prepared again before it shows): the window manager would take a new size as
// the end of the maximised state.
void TFormMultSetup::ShowSearch(bool show)
{
    if (!LabelChecking->isHidden())
        return;
    BitBtnMore->setText(show ? QStringLiteral("&Less") : QStringLiteral("&More"));
    BitBtnMore->setIcon(QIcon(show ? QStringLiteral(":/metering/UpArrow") : QStringLiteral(":/metering/DownArrow")));
    GroupBoxSearch->setVisible(show);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        resize(width(), show ? SearchShownHeight : SearchHiddenHeight);
}

// Each command asks the transfer guard before it changes anything here: a refused one leaves the window as it was.
void TFormMultSetup::ButtonFindClick()
{
    if (!FormComms->LoggerMayChange(LoggerChange::Readings))
        return;
    EnergyLogger->ClearMeters();
    FromAddress = addressIn(FromEdit);
    ToAddress = addressIn(ToEdit);
    NextAddress = FromAddress;
    PanelNoMults->clear();
    LabelChecking->show();
    if (FormEnergyMeter->isVisible())
        FormEnergyMeter->close();
    // Command 'S' is buffered ahead of the first probe.
    FormComms->BufferCommand(3, 'S', nullptr);
    ProbeNextAddress();
}

// One probe at a time: the reply's decoder stores a found meter and calls this again.
void TFormMultSetup::ProbeNextAddress()
{
    // Past the top of the range the search ends: with From 5 To 7, the fourth call finds
    // NextAddress at 8 and ends it.
    if (NextAddress > ToAddress) {
        EndSearch();
        return;
    }
    LabelChecking->setText(QStringLiteral("Checking Address: ") + QString::number(NextAddress));
    // Two data bytes: the number of meters found so far, then the address cut to one byte.
    const uint8_t probe[] = {EnergyLogger->MeterCount, uint8_t(NextAddress)};
    FormComms->BufferCommand(5, 'W', probe);
    // Advanced after the command is buffered, so the next call probes the following address.
    ++NextAddress;
}

void TFormMultSetup::EndSearch()
{
    const bool found = EnergyLogger->MeterCount > 0;
    if (!found)
        PanelNoMults->setText(NoMetersFound);
    LabelChecking->hide();
    // Saving is enabled whatever the result, but the main window's meter and log buttons only when
    // a meter was found.
    FormMain->Save1->setEnabled(true);
    FormMain->SaveAs1->setEnabled(true);
    FormMain->SpButtonMeter->setEnabled(found);
    FormMain->BitBtnLog->setEnabled(found);
    // An energy meter window that is still collecting rebuilds its grid for the new meter list and
    // refills its values.
    if (FormEnergyMeter->Metering) {
        FormEnergyMeter->BuildGrid();
        FormEnergyMeter->FillValues();
    }
}

// The meter of the selected row; the empty row shown while no meter is known stands for meter 0.
int TFormMultSetup::SelectedMeter() const { return std::max(StringGridMultChans->currentRow() - 1, 0); }

void TFormMultSetup::SetupChannels()
{
    // Parameters can only be configured while the logger's status is '0'; any other status shows
    // the message and leaves everything as it was.
    if (MarlotModel->LogStatus != '0') {
        MsgBox->Show(NotWhileLogging, MsgBoxStyle::MB_ICONINFORMATION);
        return;
    }
    // Set before Prepare, because the dialog reads its meter through this index.
    CurrentMeter = SelectedMeter();
    FormMultChanSelect->Prepare();
    platform::ui::execModal(*FormMultChanSelect);
}

void TFormMultSetup::ShowPopup(const QPoint& at)
{
    const int row = StringGridMultChans->rowAt(at.y());
    // rowAt gives -1 below the last row, so this skips both the empty area and the title row.
    if (row < 1)
        return;
    // Selecting the row first makes SelectedMeter, which both menu actions use, follow the row
    // that was right-clicked.
    if (StringGridMultChans->currentRow() != row)
        StringGridMultChans->selectRow(row);
    // The position arrives in the viewport's coordinates, hence the mapping from the viewport.
    PopupMenu1->popup(StringGridMultChans->viewport()->mapToGlobal(at));
}

void TFormMultSetup::EditName()
{
    const int meter = SelectedMeter();
    QInputDialog box(this);
    box.setWindowTitle(QStringLiteral("Meter Name"));
    box.setLabelText(QStringLiteral("Enter a name for the Meter:"));
    box.setTextValue(EnergyLogger->Meters[size_t(meter)].Name);
    // Cancelling the box leaves the name and the grid untouched.
    if (platform::ui::execModal(box) != QDialog::Accepted)
        return;
    EnergyLogger->Meters[size_t(meter)].Name = box.textValue();
    // Only the name cell is rewritten, in row meter + 1 as in FillGrid.
    StringGridMultChans->setItem(meter + 1, 0, new QTableWidgetItem(box.textValue()));
    EnergyLogger->SaveMeterNames();
    if (FormEnergyMeter->Metering)
        FormEnergyMeter->SetMeterHeader(meter);
}

void TFormMultSetup::ResetErrors()
{
    if (!FormComms->LoggerMayChange(LoggerChange::Settings))
        return;
    // Counts are zeroed here, command 'r' is buffered, and the grid is refilled so the errors
    // column shows 0.
    for (MultStruct& meter : EnergyLogger->Meters)
        meter.CommErrors = 0;
    FormComms->BufferCommand(3, 'r', nullptr);
    FillGrid();
}
