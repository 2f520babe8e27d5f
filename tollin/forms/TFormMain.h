#pragma once
// Tollin's main window: the list of events, the commands that add, edit, duplicate and delete them, and the
// icon in the notification area. It owns the event table and the minute engine, shows the reminders the engine
// asks for, and hides in the notification area instead of on the taskbar.

#include "tollin/engine/EventTable.h"
#include "tollin/engine/MinuteEngine.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class SingleInstance;
class QMenu;
class QToolButton;
class QTreeWidget;

namespace tollin {

class TAboutBox;
class TFormEdit;
class TFormReminder;
class TrayIcon;

class TFormMain : public QMainWindow, public EventTableListener, public MinuteEngineHost {
    Q_OBJECT
public:
    // The folder holds "Tollin.ess" and "Vevava.did" (the program folder).
    explicit TFormMain(const QString& folder, QWidget* parent = nullptr);
    ~TFormMain() override;

    EventTable Events;
    MinuteEngine* Engine;
    TFormEdit* FormEdit;
    TAboutBox* AboutBox;
    QPointer<TFormReminder> CurrentReminder;

    QWidget* PanelToolBar;
    QToolButton* SpeedButtonAdd;
    QToolButton* SpeedButtonEdit;
    QToolButton* SpeedButtonDuplicate;
    QToolButton* SpeedButtonDelete;
    QToolButton* SpeedButtonHelp;
    QTreeWidget* ListViewEvents;
    QMenu* PopupMenuTray;
    QMenu* PopupMenuMain;
    QAction* Add1;
    QAction* Edit1;
    QAction* Duplicate1;
    QAction* Delete1;
    QAction* Save1;
    QAction* Hide1;
    QAction* Exit1;
    QAction* Contents1;
    QAction* About1;
    QAction* Restore1;
    QAction* TrayExit1;
    QAction* PopupAdd1;
    QAction* PopupEdit1;
    QAction* PopupDuplicate1;
    QAction* PopupDelete1;

    bool FirstFocus = true;
    bool NothingLoaded = false;
    TrayIcon* trayIcon() const { return tray_.get(); }

    void ListViewEventsEnter();
    void ListViewEventsDblClick();
    void PopupMenuMainPopup();
    void Add1Click();
    void Edit1Click();
    void Duplicate1Click();
    void Delete1Click();
    void Hide1Click();
    void Exit1Click();
    void Restore1Click();
    void Save1Click();
    void Contents1Click();
    void SpeedButtonHelpClick();
    void About1Click();
    void AppMinimize();
    void AppRestore();

    // A second copy that starts has this window restored.
    void AnswerSecondCopies(SingleInstance& instance);

    void DeleteSelectedEvent(); // Delete's road; the engine's is DeleteOnceEvent
    bool CheckEventSelected();
    void ShowEventLimitMessage();
    int selectedSlot() const; // -1 when no row is selected

    // The table's list and the engine's host.
    void UpdateEventRow(int slot) override;
    void ShowReminder(const QString& title, const QString& message, bool soundAlarm, bool repeatAlarm,
                      const QString& soundFile) override;
    void DeleteOnceEvent(int slot, double ranAt) override;

protected:
    bool FormCloseQuery();
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override; // the list's keys

private:
    void FormCreate();
    void createControls();
    void fitColumnsToEvents();
    void widenToColumns();
    void growScheduledColumn();
    void createMenus();
    void createToolBar();
    void ListViewEventsKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void prepareNewEvent(int slot);
    void editSlot(int slot, const QString& caption);
    void RemoveEventRow(int slot, double ranAt = 0);
    void applyStoredLayout();
    void writeLayout() const;

    std::unique_ptr<TrayIcon> tray_;
    int askedToDelete_ = -1; // the slot of the event the Delete question asks about, while it shows
};

} // namespace tollin
