#include "tollin/forms/TFormMain.h"

#include "tollin/engine/Messages.h"
#include "tollin/engine/ScheduleText.h"
#include "tollin/forms/TAboutBox.h"
#include "tollin/forms/TFormEdit.h"
#include "tollin/forms/TFormReminder.h"
#include "tollin/forms/TollinWindows.h"
#include "tollin/forms/TrayIcon.h"
#include "platform/DayTime.h"
#include "platform/Registry.h"
#include "platform/SettingsWriteFailure.h"
#include "platform/instance/SingleInstance.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/ModalInFront.h"
#include "platform/ui/ShownByItself.h"
#include "platform/ui/SoundSink.h"
#include "platform/ui/WindowPlace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace tollin {
namespace {

const QString PositionsKey = QStringLiteral("\\Software\\Corvane\\Tollin\\Positions");
const QString MainFormPrefix = QStringLiteral("MainForm");
const QStringList ColumnWidthValues = {QStringLiteral("DescriptionWidth"), QStringLiteral("EnabledWidth"),
                                       QStringLiteral("TypeWidth"), QStringLiteral("ScheduledWidth")};
constexpr int ColumnWidths[] = {150, 75, 85, 200};
constexpr int ScheduledColumn = 3;
constexpr int DesignWidth = 453, DesignHeight = 247;
constexpr double OneMinute = 1.0 / 1440;
constexpr int HelpContextMain = 100;

QToolButton* speedButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setFixedSize(34, 34);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    return button;
}

} // namespace

TFormMain::TFormMain(const QString& folder, QWidget* parent)
    : QMainWindow(parent), Events(folder), Engine(nullptr), tray_(makeTrayIcon())
{
    setWindowTitle(QStringLiteral("Tollin"));
    platform::ui::setHelpContext(this, HelpContextMain);
    createControls();
    createMenus();
    createToolBar();
    AboutBox = new TAboutBox(this);
    AboutBox->setWindowModality(Qt::WindowModal);
    FormEdit = new TFormEdit(Events, *this, this);
    FormCreate();
    fitColumnsToEvents();
    // Before the window is first shown, a move places its frame; once shown and before the window manager has
    // framed it, a move would place its inside there and the frame would stand a title bar higher.
    platform::ui::readWindowPlace(*this, PositionsKey, MainFormPrefix);
}

TFormMain::~TFormMain() = default;

void TFormMain::createControls()
{
    ListViewEvents = new QTreeWidget(this);
    ListViewEvents->setObjectName(QStringLiteral("ListViewEvents"));
    ListViewEvents->setHeaderLabels(
        {QStringLiteral("Description"), QStringLiteral("Enabled"), QStringLiteral("Event Type"), QStringLiteral("Scheduled")});
    for (int column = 0; column < 4; ++column)
        ListViewEvents->setColumnWidth(column, ColumnWidths[column]);
    ListViewEvents->setRootIsDecorated(false);
    ListViewEvents->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewEvents->header()->setSectionsClickable(false);
    ListViewEvents->setContextMenuPolicy(Qt::CustomContextMenu);
    ListViewEvents->installEventFilter(this);
    connect(ListViewEvents, &QTreeWidget::itemDoubleClicked, this, &TFormMain::ListViewEventsDblClick);
    connect(ListViewEvents, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenuMainPopup();
        PopupMenuMain->popup(ListViewEvents->viewport()->mapToGlobal(pos));
    });

    PanelToolBar = new QWidget(this);
    PanelToolBar->setFixedWidth(41);
    auto* central = new QWidget(this);
    central->setMinimumHeight(200);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelToolBar);
    layout->addWidget(ListViewEvents, 1);
    setCentralWidget(central);
}

// The window opens at its designed size, or wider where its columns need it.
void TFormMain::fitColumnsToEvents()
{
    resize(DesignWidth, DesignHeight);
    widenToColumns();
}

// The window grows, never shrinks, to hold the tool bar and every column, with room for the list's frame and
// scroll bar.
void TFormMain::widenToColumns()
{
    const int columns = PanelToolBar->width() + ListViewEvents->header()->length() + 2 * ListViewEvents->frameWidth()
                      + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListViewEvents);
    if (columns > width())
        resize(columns, height());
}

void TFormMain::createMenus()
{
    const auto item = [this](QMenu* menu, const QString& text, void (TFormMain::*handler)()) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu* eventMenu = menuBar()->addMenu(QStringLiteral("&Event"));
    Add1 = item(eventMenu, QStringLiteral("&Add"), &TFormMain::Add1Click);
    Edit1 = item(eventMenu, QStringLiteral("&Edit"), &TFormMain::Edit1Click);
    Duplicate1 = item(eventMenu, QStringLiteral("Dupli&cate"), &TFormMain::Duplicate1Click);
    Delete1 = item(eventMenu, QStringLiteral("&Delete"), &TFormMain::Delete1Click);
    QMenu* windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    Save1 = item(windowMenu, QStringLiteral("&Save Layout"), &TFormMain::Save1Click);
    Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    windowMenu->addSeparator();
    Hide1 = item(windowMenu, QStringLiteral("&Hide"), &TFormMain::Hide1Click);
    Exit1 = item(windowMenu, QStringLiteral("E&xit"), &TFormMain::Exit1Click);
    QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    Contents1 = item(helpMenu, QStringLiteral("&Contents"), &TFormMain::Contents1Click);
    helpMenu->addSeparator();
    About1 = item(helpMenu, QStringLiteral("&About"), &TFormMain::About1Click);

    PopupMenuTray = new QMenu(this);
    Restore1 = item(PopupMenuTray, QStringLiteral("Restore"), &TFormMain::Restore1Click);
    TrayExit1 = item(PopupMenuTray, QStringLiteral("Exit"), &TFormMain::Exit1Click);

    PopupMenuMain = new QMenu(this);
    PopupAdd1 = item(PopupMenuMain, QStringLiteral("&Add"), &TFormMain::Add1Click);
    PopupEdit1 = item(PopupMenuMain, QStringLiteral("&Edit"), &TFormMain::Edit1Click);
    PopupDuplicate1 = item(PopupMenuMain, QStringLiteral("Dupli&cate"), &TFormMain::Duplicate1Click);
    PopupDelete1 = item(PopupMenuMain, QStringLiteral("&Delete"), &TFormMain::Delete1Click);
}

void TFormMain::createToolBar()
{
    SpeedButtonAdd = speedButton(PanelToolBar, QStyle::SP_FileIcon, QStringLiteral("Add Event"));
    SpeedButtonEdit = speedButton(PanelToolBar, QStyle::SP_FileDialogDetailedView, QStringLiteral("Edit Event"));
    SpeedButtonDuplicate = speedButton(PanelToolBar, QStyle::SP_FileDialogNewFolder, QStringLiteral("Duplicate Event"));
    SpeedButtonDelete = speedButton(PanelToolBar, QStyle::SP_TrashIcon, QStringLiteral("Delete Event"));
    SpeedButtonHelp = speedButton(PanelToolBar, QStyle::SP_DialogHelpButton, QStringLiteral("Display Help"));
    connect(SpeedButtonAdd, &QToolButton::clicked, this, &TFormMain::Add1Click);
    connect(SpeedButtonEdit, &QToolButton::clicked, this, &TFormMain::Edit1Click);
    connect(SpeedButtonDuplicate, &QToolButton::clicked, this, &TFormMain::Duplicate1Click);
    connect(SpeedButtonDelete, &QToolButton::clicked, this, &TFormMain::Delete1Click);
    connect(SpeedButtonHelp, &QToolButton::clicked, this, &TFormMain::SpeedButtonHelpClick);
    auto* layout = new QVBoxLayout(PanelToolBar);
    layout->setContentsMargins(3, 3, 3, 3);
    for (QToolButton* button : {SpeedButtonAdd, SpeedButtonEdit, SpeedButtonDuplicate, SpeedButtonDelete, SpeedButtonHelp})
        layout->addWidget(button);
    layout->addStretch();
}

// The engine reads Kestrum's program file when it is made, after the events are loaded.
void TFormMain::FormCreate()
{
    FirstFocus = true;
    const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                           : QApplication::windowIcon();
    tray_->add(icon, TollinCaption);
    connect(tray_.get(), &TrayIcon::doubleClicked, this, &TFormMain::Restore1Click);
    connect(tray_.get(), &TrayIcon::rightClicked, this, [this](const QPoint& pos) { PopupMenuTray->popup(pos); });
    Events.setListener(this);
    NothingLoaded = !Events.LoadSchedules();
    Engine = new MinuteEngine(Events, *this, this);
    FormEdit->setKestrumFile(Engine->kestrumFile());
}

// Tollin starts straight into the notification area unless it has no event to run, and its window first shows
// here, only then: a window shown and taken off the screen at once can be lost by the window manager, which is
// still mapping it as the unmap comes, and would then not show again when restored.
void TFormMain::ListViewEventsEnter()
{
    if (!FirstFocus)
        return;
    applyStoredLayout();
    FirstFocus = false;
    if (NothingLoaded)
        AppRestore();
    else
        AppMinimize();
}

void TFormMain::applyStoredLayout()
{
    platform::Registry registry;
    if (!registry.openKeyReadOnly(PositionsKey))
        return;
    for (int column = 0; column < ColumnWidthValues.size(); ++column)
        ListViewEvents->setColumnWidth(column,
                                       registry.readInteger(ColumnWidthValues[column], ListViewEvents->columnWidth(column)));
}

// The layout reaches the settings store whole, or the user is told the file and the reason and may retry.
void TFormMain::Save1Click() { settingswrite::storeOrAsk([this] { writeLayout(); }, {}, askError); }

void TFormMain::writeLayout() const
{
    platform::ui::writeWindowPlace(*this, PositionsKey, MainFormPrefix);
    platform::Registry registry;
    if (!registry.openKey(PositionsKey, true))
        return;
    for (int column = 0; column < ColumnWidthValues.size(); ++column)
        registry.writeInteger(ColumnWidthValues[column], ListViewEvents->columnWidth(column));
}

// Without a notification area the window would be lost when hidden, so it is minimised instead.
void TFormMain::AppMinimize()
{
    if (tray_->available())
        hide();
    else if (!isMinimized())
        showMinimized();
}

// Restored with the dialogs a window manager minimised with it (those taken off the screen with it come back as
// it shows); the newest dialog takes the front and the keyboard as it maps again.
void TFormMain::AppRestore()
{
    platform::ui::bringForward(*this);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible() && window->isMinimized() && window->parentWidget()
            && window->parentWidget()->window() == this)
            platform::ui::bringForward(*window);
}

void TFormMain::AnswerSecondCopies(SingleInstance& instance)
{
    instance.setWindowFinder([](const QString& title) { return title == TollinCaption; });
    instance.setDispatcher([this](int message) {
        if (message == RestoreMessage)
            AppRestore();
    });
}

void TFormMain::Hide1Click() { AppMinimize(); }
void TFormMain::Restore1Click() { AppRestore(); }
void TFormMain::Exit1Click() { close(); }
void TFormMain::Contents1Click() { showHelp(0); }
void TFormMain::SpeedButtonHelpClick() { showHelp(HelpContextMain); }
void TFormMain::About1Click() { AboutBox->open(); }

bool TFormMain::FormCloseQuery()
{
    if (isHidden() || isMinimized())
        return true;
    return showMessage(QStringLiteral("Tollin will not be able to activate scheduled events if you exit. To hide the "
                                      "main window, use Minimize. Are you sure you want to exit Tollin?"),
                       TollinCaption, MB_YESNO | MB_ICONQUESTION)
           == IDYES;
}

// Before Tollin ends, the runs the file does not hold yet get their last try, so that the next Tollin does not
// run them again.
void TFormMain::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    Events.StoreRunsAtEnd();
    tray_->remove();
    event->accept();
    QCoreApplication::quit();
}

void TFormMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && tray_->available())
        QMetaObject::invokeMethod(this, &TFormMain::hide, Qt::QueuedConnection);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListViewEvents && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        ListViewEventsKeyDown(key->key(), key->modifiers());
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::ListViewEventsKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        Edit1Click();
    else if (key == Qt::Key_Delete || (keypad && key == Qt::Key_Minus))
        Delete1Click();
    else if (keypad && key == Qt::Key_Asterisk)
        Duplicate1Click();
    else if (keypad && key == Qt::Key_Plus)
        Add1Click();
}

void TFormMain::ListViewEventsDblClick()
{
    if (selectedSlot() >= 0)
        Edit1Click();
}

void TFormMain::PopupMenuMainPopup()
{
    const bool selected = selectedSlot() >= 0;
    PopupEdit1->setEnabled(selected);
    PopupDuplicate1->setEnabled(selected);
    PopupDelete1->setEnabled(selected);
}

int TFormMain::selectedSlot() const
{
    const QList<QTreeWidgetItem*> selected = ListViewEvents->selectedItems();
    return selected.isEmpty() ? -1 : ListViewEvents->indexOfTopLevelItem(selected.first());
}

bool TFormMain::CheckEventSelected()
{
    if (selectedSlot() >= 0)
        return true;
    platform::ui::beep();
    showMessage(QStringLiteral("An Event needs to be selected for this operation"), TollinCaption, MB_OK | MB_ICONERROR);
    return false;
}

void TFormMain::ShowEventLimitMessage()
{
    platform::ui::beep();
    showMessage(QStringLiteral("The maximum number of events has been reached. No more events can be added."),
                TollinCaption, MB_OK | MB_ICONERROR);
}

void TFormMain::Add1Click()
{
    const int slot = ListViewEvents->topLevelItemCount();
    if (slot >= EventTable::MaxEvents) {
        ShowEventLimitMessage();
        return;
    }
    prepareNewEvent(slot);
    editSlot(slot, QStringLiteral("Edit New Event"));
}

// A reminder one minute from now, with every option at its proposal; the slot stays free until OK.
void TFormMain::prepareNewEvent(int slot)
{
    tollin::event e;
    e.enabled = true;
    e.type = TypeReminder;
    e.frequency = Once;
    e.reminder.message = QStringLiteral("ping");
    e.reminder.soundAlarm = true;
    e.program.runMinimized = true;
    e.kestrum.downloadAll = true;
    e.kestrum.runMinimized = true;
    const double start = platform::now() + OneMinute;
    const platform::DayTimeParts parts = platform::decodeDateTime(start);
    e.minute = std::uint16_t(parts.minute);
    e.hour = std::uint16_t(parts.hour);
    e.dayOfMonth = std::uint16_t(parts.day);
    e.month = std::uint16_t(parts.month);
    e.year = std::uint16_t(parts.year);
    EventTable::SetSingleDay(platform::dayOfWeek(start), e.dayFlags);
    Events[slot] = e;
}

void TFormMain::Edit1Click()
{
    if (CheckEventSelected())
        editSlot(selectedSlot(), QStringLiteral("Edit Existing Event"));
}

void TFormMain::Duplicate1Click()
{
    if (!CheckEventSelected())
        return;
    const int slot = ListViewEvents->topLevelItemCount();
    if (slot >= EventTable::MaxEvents) {
        ShowEventLimitMessage();
        return;
    }
    Events[slot] = Events[selectedSlot()];
    Events[slot].inUse = false;
    Events[slot].enabled = true;
    editSlot(slot, QStringLiteral("Edit Duplicated Event"));
}

void TFormMain::editSlot(int slot, const QString& caption)
{
    FormEdit->setWindowTitle(caption);
    FormEdit->EditEvent(slot);
}

// While the question shows, the engine may run a Once event and delete it, which moves the selection and the
// later events: Yes deletes the event the question asked about, or nothing once that one has gone.
void TFormMain::Delete1Click()
{
    if (!CheckEventSelected())
        return;
    askedToDelete_ = selectedSlot();
    const bool yes = showMessage(QStringLiteral("Are you sure you want to delete the selected event?"), TollinCaption,
                                 MB_YESNO | MB_ICONQUESTION)
                     == IDYES;
    const int slot = std::exchange(askedToDelete_, -1);
    if (!yes || slot < 0)
        return;
    ListViewEvents->setCurrentItem(ListViewEvents->topLevelItem(slot));
    DeleteSelectedEvent();
}

// The row goes with the event before the file is written: a box that tells of a failed write lets the ticks run,
// and the list is to show the table all the while.
void TFormMain::DeleteSelectedEvent()
{
    const int slot = selectedSlot();
    if (slot < 0)
        return;
    Events.DeleteEvent(slot);
    RemoveEventRow(slot);
    Events.StoreDeletion();
}

// An event that has run leaves the table even before the file holds its deletion: kept, it would run again.
void TFormMain::DeleteOnceEvent(int slot, double ranAt)
{
    ListViewEvents->setCurrentItem(ListViewEvents->topLevelItem(slot));
    Events.DeleteEvent(slot);
    RemoveEventRow(slot, ranAt);
}

void TFormMain::RemoveEventRow(int slot, double ranAt)
{
    delete ListViewEvents->takeTopLevelItem(slot);
    if (askedToDelete_ >= 0)
        askedToDelete_ = EventTable::SlotAfterDeletion(askedToDelete_, slot);
    FormEdit->EventDeleted(slot, ranAt);
}

// The row of the slot is replaced in place, or added when the slot is new.
void TFormMain::UpdateEventRow(int slot)
{
    if (Events[slot].inUse) {
        const QStringList texts = EventRowTexts(Events[slot]);
        QTreeWidgetItem* row = ListViewEvents->topLevelItem(slot);
        if (!row) {
            row = new QTreeWidgetItem;
            ListViewEvents->addTopLevelItem(row);
        }
        for (int column = 0; column < texts.size(); ++column)
            row->setText(column, texts[column]);
        growScheduledColumn();
    }
    if (QTreeWidgetItem* row = ListViewEvents->topLevelItem(slot))
        ListViewEvents->setCurrentItem(row);
}

// The Scheduled column keeps the width it has (designed, stored or grown) or grows to its longest text, and the
// window with it.
void TFormMain::growScheduledColumn()
{
    const int kept = ListViewEvents->columnWidth(ScheduledColumn);
    ListViewEvents->resizeColumnToContents(ScheduledColumn);
    if (ListViewEvents->columnWidth(ScheduledColumn) <= kept) {
        ListViewEvents->setColumnWidth(ScheduledColumn, kept);
        return;
    }
    widenToColumns();
}

void TFormMain::ShowReminder(const QString& title, const QString& message, bool soundAlarm, bool repeatAlarm,
                             const QString& soundFile)
{
    const platform::ui::ActingFor scheduled(platform::ui::Caller::Program); // the minute's reminder, nobody's press
    auto* reminder = new TFormReminder;
    CurrentReminder = reminder;
    reminder->Title->setText(title);
    reminder->MemoMessage->setPlainText(message);
    reminder->ShowReminder(soundAlarm, repeatAlarm, soundFile);
}

} // namespace tollin
