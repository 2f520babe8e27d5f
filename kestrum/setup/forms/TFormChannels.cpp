/*
 * Shows every channel of the logger model as a grid row and enables or disables the channel
 * commands from the grid selection, the password lock, graph metering and the logger's LogStatus.
 * FillGrid and FillRow write the cells while filling_ is set, so their cellChanged signals are not
 * taken as typed names. UpdateCommands calls TakeSelection, which writes the selected channels and
 * their common hardware range limits into FormChannelEdit. The click handlers, UpdateCommands and
 * copiedChannelFits then read those fields back. Log, Cut and Paste go through
 * FormComms->LoggerMayChange before FormChannelEdit changes the channels.
 */
#include "TFormChannels.h"
#include "UnitsText.h"

#include "TChannelGrid.h"
#include "TFormChannelEdit.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "platform/ui/ModalInFront.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

TFormChannels* FormChannels = nullptr;

namespace {

const QString PositionsPrefix = QStringLiteral("ChanForm");
constexpr int ColumnMargin = 10;
constexpr int ColumnsWithoutGroups = 12;
constexpr int ColumnsWithGroups = 13;
// Heading text for each grid column, by column index; the last entry is used only when meters are
// grouped.
constexpr int HeadingIds[ColumnsWithGroups] = {903, 929, 938, 930, 959, 944, 969, 926, 927, 935, 936, 915, 945};
constexpr int TextYes = 973, TextNo = 950, TextEUPrefix = 921, TextMeterOff = 953;

// False while FormMetering does not exist yet.
bool metersGrouped() { return FormMetering && FormMetering->MetersGrouped; }

} // namespace

TFormChannels::TFormChannels(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(langText(483));
    resize(852, 222);
    createControls();
    ReadFormPositions(this, PositionsPrefix);
}

TFormChannels::~TFormChannels()
{
    if (GridChannels.isMade())
        GridChannels->disconnect(this); // the grid outlives this part of the window and still signals as it goes
    WriteFormPositions(this, PositionsPrefix);
}

void TFormChannels::createControls()
{
    auto makeAction = [this](int textId, void (TFormChannels::*handler)()) {
        auto* action = new QAction(langText(textId), this);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    Log1 = makeAction(937, &TFormChannels::Log1Click);
    Log1->setCheckable(true);
    EditChannel1 = makeAction(472, &TFormChannels::EditChannel1Click);
    EditChannel1->setEnabled(false);
    Cut1 = makeAction(942, &TFormChannels::Cut1Click);
    Cut1->setShortcut(QKeySequence::Cut);
    Copy1 = makeAction(941, &TFormChannels::Copy1Click);
    Copy1->setShortcut(QKeySequence::Copy);
    Paste1 = makeAction(943, &TFormChannels::Paste1Click);
    Paste1->setShortcut(QKeySequence::Paste);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addActions({Log1, EditChannel1});
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({Cut1, Copy1, Paste1});
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TFormChannels::UpdateCommands);
    addActions({Cut1, Copy1, Paste1});

    auto* top = new QHBoxLayout;
    auto makeSpeed = [this, top](int hintId, void (TFormChannels::*handler)()) {
        auto* button = new QToolButton(this);
        button->setToolTip(langText(hintId));
        button->setText(langText(hintId));
        connect(button, &QToolButton::clicked, this, handler);
        top->addWidget(button);
        return button;
    };
    SpeedLog = makeSpeed(484, &TFormChannels::Log1Click);
    SpeedEdit = makeSpeed(471, &TFormChannels::EditChannel1Click);
    SpeedCut = makeSpeed(913, &TFormChannels::Cut1Click);
    SpeedCopy = makeSpeed(912, &TFormChannels::Copy1Click);
    SpeedPaste = makeSpeed(957, &TFormChannels::Paste1Click);
    top->addStretch();
    ButtonClose = new QPushButton(langText(905), this);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::hide);
    top->addWidget(ButtonClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    // The grid is built on first use, so this lambda sets its columns, selection and signal links
    // once. It starts with 12 columns and a single headings row.
    GridChannels.makeWhenNeeded(this, [this, layout] {
        auto* grid = new TChannelGrid(this);
        grid->SetColCount(ColumnsWithoutGroups);
        grid->SetRowCount(1);
        grid->SetFixedFirstColumn(true);
        grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // Commands follow the selection whether the mouse or the keyboard moves it.
        connect(grid, &QTableWidget::cellClicked, this, &TFormChannels::GridChannelsClick);
        connect(grid, &QTableWidget::itemSelectionChanged, this, &TFormChannels::GridChannelsClick);
        connect(grid, &QTableWidget::cellDoubleClicked, this, &TFormChannels::GridChannelsDblClick);
        connect(grid, &QWidget::customContextMenuRequested, this, &TFormChannels::GridChannelsRightClick);
        connect(grid, &QTableWidget::currentCellChanged, this, &TFormChannels::GridChannelsSelectCell);
        connect(grid, &QTableWidget::cellChanged, this, &TFormChannels::GridChannelsNameEdited);
        layout->addWidget(grid);
        return grid;
    });
}

void TFormChannels::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    allowNameEditing(false);
    // Grid row 0 holds the headings, so row 1 is the first channel; an empty model leaves nothing
    // to select.
    if (GridChannels->RowCount() > 1)
        GridChannels->SelectRows(1, 1);
    UpdateCommands();
}

void TFormChannels::FillGrid()
{
    // Every SetCell below emits cellChanged. The flag makes GridChannelsNameEdited ignore those
    // signals, and the rollback clears it on return.
    const QScopedValueRollback<bool> filling(filling_, true);
    if (metersGrouped())
        GridChannels->SetColCount(ColumnsWithGroups); // never set back: the column stays once it has been shown
    const int noChannels = MarlotModel && MarlotModel->Channels ? MarlotModel->NoChannels : 0;
    // At least one row is kept for the headings even when there are no channels.
    GridChannels->SetRowCount(std::max(noChannels, 1));
    for (int column = 0; column < GridChannels->ColCount(); ++column)
        GridChannels->SetCell(column, 0, column < ColumnsWithoutGroups || metersGrouped() ? langText(HeadingIds[column]) : QString());
    // Grid row r shows channel r - 1, for rows 1 to NoChannels - 1. With NoChannels 5, channels 0
    // to 3 fill rows 1 to 4.
    for (int index = 0; index + 1 < noChannels; ++index) {
        GridChannels->SetCell(0, index + 1, QString::number(index + 1));
        GridChannels->SetCell(1, index + 1, MarlotModel->Channels[index].Ident);
        FillRow(index + 1);
    }
    GridChannels->SizeColumnsToText(ColumnMargin);
}

void TFormChannels::FillRow(int row)
{
    const QScopedValueRollback<bool> filling(filling_, true);
    TMarlot& model = *MarlotModel;
    // row is a grid row; row 0 is headings, so the caller must pass 1 or more.
    const channelmodel& channel = model.Channels[row - 1];
    // Columns past ColCount are skipped, so column 12 is written only after FillGrid has widened
    // the grid for grouped meters.
    auto set = [this, row](int column, const QString& text) {
        if (column < GridChannels->ColCount())
            GridChannels->SetCell(column, row, text);
    };
    // Range 0 marks a channel that is not logged: it shows "No" and its other cells are cleared.
    if (channel.Range == 0) {
        set(2, langText(TextNo));
        for (int column = 3; column < ColumnsWithGroups; ++column)
            set(column, QString());
        return;
    }
    set(2, langText(TextYes));
    // Range 1 marks an engineering-unit channel, whose hardware range is EUHWRange. Any other
    // Range indexes Ranges itself. The modulo keeps either index inside the table.
    const bool eu = channel.Range == 1;
    const RangeInfoStruct& range = model.Ranges[eu ? channel.EUHWRange % RangeCount : channel.Range % RangeCount];
    set(3, eu ? langText(TextEUPrefix) + model.RangeTypeName(range.Type) : model.RangeTypeName(range.Type));
    set(4, eu ? model.EURangeSpanText(channel.EUDecimal, channel.EUSpan, channel.EUMin) : model.RangeSpanText(range));
    set(5, langText(TextMeterOff));
    set(6, eu ? UnitsText(channel.EUUnits) : UnitsText(range.Units));
    const int alarmType = model.AlarmType;
    // Alarm levels are hidden when AlarmType is 0 or 5. Stop levels appear only for type 1, and
    // the delay column only for type 3 with a delay above zero.
    const bool levelsShown = alarmType > 0 && alarmType != 5;
    auto level = [&](bool shown, int32_t value) {
        return levelsShown && shown ? model.ReadingToText(channel, uint16_t(value), false) : QString();
    };
    set(7, level(channel.HighSet, channel.HighStart));
    set(8, level(channel.HighSet && alarmType == 1, channel.HighStop));
    set(9, level(channel.LowSet, channel.LowStart));
    set(10, level(channel.LowSet && alarmType == 1, channel.LowStop));
    set(11, levelsShown && alarmType == 3 && channel.AlarmDelay > 0
                ? FormatHms(platform::DayTime(channel.AlarmDelay))
                : QString());
    if (metersGrouped())
        set(12, QStringLiteral("A") + QString::number(channel.MeterGroup));
}

bool TFormChannels::TakeSelection()
{
    TFormChannelEdit& dialog = *FormChannelEdit;
    // Row 0 is headings, so the selection is clamped to channel rows, and bottom is never above
    // top. Dialog channel numbers are grid rows; indexes are rows minus one.
    const int top = std::max(GridChannels->SelectionTop(), 1);
    const int bottom = std::max(GridChannels->SelectionBottom(), top);
    dialog.FirstChannel = top;
    dialog.LastChannel = bottom;
    dialog.FirstIndex = top - 1;
    dialog.LastIndex = bottom - 1;
    const channelmodel& first = MarlotModel->Channels[top - 1];
    dialog.SelMinHdwRange = first.MinHdwRange;
    dialog.SelMaxHdwRange = first.MaxHdwRange;
    if (top == bottom)
        return false;
    // The common hardware range is the overlap of every selected channel's range: the largest
    // minimum and the smallest maximum. Rows 2 to 4 start from index 1, then fold in indexes 2 and
    // 3. If the ranges do not overlap, SelMinHdwRange ends above SelMaxHdwRange.
    for (int index = top; index < bottom; ++index) {
        const channelmodel& channel = MarlotModel->Channels[index];
        dialog.SelMinHdwRange = std::max(dialog.SelMinHdwRange, channel.MinHdwRange);
        dialog.SelMaxHdwRange = std::min(dialog.SelMaxHdwRange, channel.MaxHdwRange);
    }
    return true;
}

uint8_t TFormChannels::CountLoggedChannels(int first, int last) const
{
    uint8_t logged = 0;
    for (int index = first; index <= last; ++index)
        logged += MarlotModel->Channels[index].Range != 0;
    return logged;
}

void TFormChannels::disableChangingCommands()
{
    // Copy is left alone here, so a locked or metering window can still copy.
    for (QAction* action : {Log1, EditChannel1, Cut1, Paste1})
        action->setEnabled(false);
    for (QToolButton* button : {SpeedLog, SpeedEdit, SpeedCut, SpeedPaste})
        button->setEnabled(false);
}

bool TFormChannels::copiedChannelFits(bool allEU) const
{
    const TFormChannelEdit& dialog = *FormChannelEdit;
    const channelmodel& copied = dialog.CopiedChannel;
    // A copied EU channel fits only when every selected channel allows EU and its hardware range
    // lies in the common range. Otherwise its Range must be 2 or more and lie in that range, so a
    // copied channel that is not logged never fits.
    auto inside = [&](uint8_t range) { return range >= dialog.SelMinHdwRange && range <= dialog.SelMaxHdwRange; };
    if (copied.Range == 1)
        return allEU && inside(copied.EUHWRange);
    return copied.Range >= 2 && inside(copied.Range);
}

void TFormChannels::UpdateCommands()
{
    const bool locked = FormPassword && FormPassword->ProtectionState == TFormPassword::Locked;
    const bool graphMetering = FormMeterGraph && FormMeterGraph->Metering;
    const bool hasRows = MarlotModel && MarlotModel->Channels && GridChannels->RowCount() > 1;
    // Any of these conditions disables every changing command. Copy is disabled as well only when
    // there are no channel rows.
    if (locked || graphMetering || !hasRows) {
        disableChangingCommands();
        if (!hasRows) {
            Copy1->setEnabled(false);
            SpeedCopy->setEnabled(false);
        }
        return;
    }
    // Its result is not needed; it is called to refresh the dialog's selection fields read below.
    TakeSelection();
    const TFormChannelEdit& dialog = *FormChannelEdit;
    const channelmodel* channels = MarlotModel->Channels.get();
    const bool oneRow = dialog.FirstIndex == dialog.LastIndex;
    // Cut and Copy need exactly one selected row whose channel is logged.
    Cut1->setEnabled(oneRow && channels[dialog.FirstIndex].Range != 0);
    Copy1->setEnabled(Cut1->isEnabled());
    bool allEU = true;
    for (int index = dialog.FirstIndex; index <= dialog.LastIndex; ++index)
        allEU = allEU && channels[index].EUAllowed;
    // Edit needs the selected hardware ranges to overlap and the channels to be current with the
    // logger.
    const bool editable = dialog.SelMinHdwRange <= dialog.SelMaxHdwRange && ChannelsCurrent;
    EditChannel1->setEnabled(editable);
    Paste1->setEnabled(editable && copiedChannelFits(allEU));

    const int selectionLogged = CountLoggedChannels(dialog.FirstIndex, dialog.LastIndex);
    // allInside holds when the selection contains every logged channel. If those are all logged,
    // Log and Cut are disabled, so the last logged channels cannot be switched off. With 3 logged
    // channels, a selection holding all 3 does this.
    const bool allInside = CountLoggedChannels(0, MarlotModel->NoChannels - 1) == selectionLogged;
    Log1->setEnabled(ChannelsCurrent && !dialog.isVisible());
    // The Log check shows whether every selected channel is logged.
    Log1->setChecked(selectionLogged == dialog.LastIndex - dialog.FirstIndex + 1);
    if (Log1->isChecked() && allInside) {
        Log1->setEnabled(false);
        Cut1->setEnabled(false);
    }
    const char logStatus = MarlotModel->LogStatus;
    // LogStatus '1', '2' or '3' blocks every change command, though Copy may stay enabled.
    if (logStatus == '1' || logStatus == '2' || logStatus == '3') {
        for (QAction* action : {Log1, EditChannel1, Paste1, Cut1})
            action->setEnabled(false);
    }
    // The toolbar buttons copy the final action states, so this must stay after every change
    // above.
    SpeedLog->setEnabled(Log1->isEnabled());
    SpeedEdit->setEnabled(EditChannel1->isEnabled());
    SpeedCut->setEnabled(Cut1->isEnabled());
    SpeedCopy->setEnabled(Copy1->isEnabled());
    SpeedPaste->setEnabled(Paste1->isEnabled());
}

// Log, Cut and Paste send at once: each asks the transfer guard before it changes the grid or the copied channel.
void TFormChannels::Log1Click()
{
    if (!Log1->isEnabled() || !FormComms->LoggerMayChange(LoggerChange::Readings))
        return;
    // Clearing ChannelsCurrent before UpdateCommands disables Log, Edit and Paste until the change
    // is done. ToggleLog then receives the check as UpdateCommands has just set it: true when
    // every selected channel is logged.
    ChannelsCurrent = false;
    UpdateCommands();
    FormChannelEdit->ToggleLog(Log1->isChecked());
}

// The edit window comes forward for the command; a click in the grid only shows the channels chosen there.
void TFormChannels::EditChannel1Click()
{
    if (!EditChannel1->isEnabled())
        return;
    FormChannelEdit->OpenForSelection();
    platform::ui::bringForward(*FormChannelEdit);
}

void TFormChannels::Copy1Click()
{
    if (!Copy1->isEnabled())
        return;
    // Copies the whole channel record of the first selected channel into the dialog.
    FormChannelEdit->CopiedChannel = MarlotModel->Channels[FormChannelEdit->FirstIndex];
    UpdateCommands();
}

void TFormChannels::Cut1Click()
{
    if (!Cut1->isEnabled() || FormChannelEdit->isVisible() || !ChannelsCurrent
        || !FormComms->LoggerMayChange(LoggerChange::Readings))
        return;
    // Cut is enabled only for a single logged row, so Log1Click switches that channel off after
    // its settings are copied.
    Copy1Click();
    UpdateCommands();
    Log1Click();
}

void TFormChannels::Paste1Click()
{
    if (Paste1->isEnabled() && FormComms->LoggerMayChange(LoggerChange::Readings))
        FormChannelEdit->PasteChannel();
}

void TFormChannels::GridChannelsClick()
{
    UpdateCommands();
    // While the edit window is open it follows the selection; otherwise a click only updates the
    // commands.
    if (FormChannelEdit->isVisible())
        FormChannelEdit->OpenForSelection();
}

void TFormChannels::GridChannelsDblClick()
{
    if (!FormChannelEdit->isVisible() && ChannelsCurrent && Log1->isEnabled())
        Log1Click();
}

void TFormChannels::GridChannelsRightClick(const QPoint& position)
{
    // A click on the headings row or below the last row does nothing.
    const int row = GridChannels->RowAt(position.y());
    if (row < 1)
        return;
    // A click inside a multi-row selection keeps it, so the menu acts on all those rows. A click
    // outside selects only the clicked row.
    if (row < GridChannels->SelectionTop() || row > GridChannels->SelectionBottom())
        GridChannels->SelectRows(row, row);
    PopupMenu1->popup(GridChannels->viewport()->mapToGlobal(position));
}

// Names are typed in place in the Ident column while connected; anywhere else whole rows are selected.
void TFormChannels::GridChannelsSelectCell(int tableRow, int column)
{
    // ConnectionMode 2 is the only mode in which names can be typed; other columns and modes keep
    // whole-row selection.
    allowNameEditing(tableRow >= 0 && column == 1 && Core && Core->ConnectionMode == 2);
}

void TFormChannels::allowNameEditing(bool allow)
{
    // Editing and selection behaviour switch together: cells are selected one at a time only while
    // the name cell can be edited.
    GridChannels->setEditTriggers(allow ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                        : QAbstractItemView::NoEditTriggers);
    GridChannels->setSelectionBehavior(allow ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

// A typed name is stored in the model on Enter or when the cell is left (Esc leaves it untouched); it is not
// sent to the logger. An empty name is not stored: the cell shows the stored name again.
void TFormChannels::GridChannelsNameEdited(int tableRow, int column)
{
    // The signal's row is turned into the row that Cells and SetCell take. Writes by the window
    // and cells outside the channel rows are ignored.
    const int row = tableRow + 1;
    if (filling_ || column != 1 || row < 1 || !MarlotModel || !MarlotModel->Channels || row >= MarlotModel->NoChannels)
        return;
    channelmodel& channel = MarlotModel->Channels[row - 1];
    const QString typed = GridChannels->Cells(1, row);
    if (typed.isEmpty()) {
        // The stored name is put back with filling_ set, so this write does not come back here as
        // a typed name.
        const QScopedValueRollback<bool> filling(filling_, true);
        GridChannels->SetCell(1, row, channel.Ident);
        return;
    }
    channel.Ident = typed;
    // Only marks the model; nothing here sends the name.
    MarlotModel->IdentsEdited = 1;
}
