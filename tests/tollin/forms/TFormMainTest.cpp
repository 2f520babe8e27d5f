#include "TollinFormsFixture.h"

#include "EventSpy.h"
#include "FileSizeLimit.h"
#include "ModalDriver.h"
#include "WindowStacking.h"

#include "tollin/forms/TAboutBox.h"
#include "tollin/forms/TFormEdit.h"
#include "tollin/forms/TFormReminder.h"
#include "tollin/forms/TollinWindows.h"
#include "platform/DayTime.h"
#include "platform/Registry.h"
#include "platform/ui/RadioGroup.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QWindow>
#include <functional>
#include <optional>

using namespace tollin;
using namespace tollin_testing;

namespace {

QByteArray reminderSection(int slot, const QByteArray& name)
{
    return "[Event" + QByteArray::number(slot) + "]\r\nEnabled=1\r\nName=" + name
           + "\r\nType=Reminder\r\nFrequency=Daily\r\nHour=8\r\nSunday=1\r\n";
}

// A reminder due at 9:01 on Saturday 15 March 2025, Once or on every day.
QByteArray dueSection(int slot, const QByteArray& name, const QByteArray& frequency)
{
    return "[Event" + QByteArray::number(slot) + "]\r\nEnabled=1\r\nName=" + name
           + "\r\nType=Reminder\r\nFrequency=" + frequency
           + "\r\nHour=9\r\nMinute=1\r\nDayOfMonth=15\r\nMonth=3\r\nYear=2025\r\nSaturday=1\r\n";
}

std::string told(const QStringList& messages) { return messages.join(u'|').toStdString(); }

QStringList listedNames(const TFormMain& window)
{
    QStringList names;
    for (int row = 0; row < window.ListViewEvents->topLevelItemCount(); ++row)
        names << window.ListViewEvents->topLevelItem(row)->text(0);
    return names;
}

int remindersShown()
{
    int shown = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        shown += qobject_cast<TFormReminder*>(window) != nullptr;
    return shown;
}

class TFormMainTest : public TollinFormsTest {
protected:
    // Boxes are told as "<caption>: <text>"; a Retry or Cancel question is answered with retryAnswer, after room
    // was made on the disk when it is Retry.
    void answerQuestionsOnAFullDisk()
    {
        setMessageAnswererForTesting([this](const QString& text, const QString& caption, int flags) {
            messages << caption + ": " + text;
            if (flags != (MB_RETRYCANCEL | MB_ICONERROR))
                return answer;
            if (retryAnswer == IDRETRY)
                disk.reset();
            return retryAnswer;
        });
    }

    std::optional<FileSizeLimit> disk;
    int retryAnswer = IDRETRY;
};

} // namespace

TEST_F(TFormMainTest, StartsShownWithoutEventsAndHiddenInTheTrayWithThem)
{
    // The window shows or hides at most once on the way, never both: a window manager may lose a window shown and
    // hidden again at once, and then not show it when it is restored.
    QStringList shownAndHidden;
    testing_env::EventSpy spy(*qApp, [&](QObject* watched, QEvent* event) {
        if (watched == main.get() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            shownAndHidden << (event->type() == QEvent::Show ? "shown" : "hidden");
    });
    makeMainWindow();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(shownAndHidden, QStringList{"shown"});
    EXPECT_EQ(tray->tip, "Corvane Tollin");

    writeSettings(reminderSection(0, "Tea"));
    shownAndHidden.clear();
    makeMainWindow();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(shownAndHidden, QStringList{});
    EXPECT_EQ(tray->tip, "Corvane Tollin");
    EXPECT_EQ(main->ListViewEvents->topLevelItem(0)->text(0), "Tea");
    emit tray->doubleClicked();
    EXPECT_TRUE(main->isVisible());
}

TEST_F(TFormMainTest, WithoutANotificationAreaHidingMinimises)
{
    trayAvailable = false;
    writeSettings(reminderSection(0, "Tea"));
    makeMainWindow();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->isMinimized());
}

TEST_F(TFormMainTest, ExitAsksOnlyWhileTheWindowIsShown)
{
    writeSettings(reminderSection(0, "Tea"));
    makeMainWindow();
    main->TrayExit1->trigger(); // hidden: closes at once
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(tray->tip.isEmpty());

    makeMainWindow();
    main->Restore1->trigger();
    answer = IDNO;
    main->Exit1->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Corvane Tollin: Tollin will not be able to activate scheduled events"));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(tray->tip, "Corvane Tollin");
    answer = IDYES;
    main->Exit1->trigger();
    EXPECT_FALSE(main->isVisible());
}

TEST_F(TFormMainTest, AddProposesTheNextMinuteAndCancelChangesNothing)
{
    pinClock(2024, 2, 29, 23, 59, 30);
    makeMainWindow();
    main->Add1->trigger();
    TFormEdit& editor = *main->FormEdit;
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.windowTitle(), "Edit New Event");
    EXPECT_EQ(editor.RadioGroupFrequency->itemIndex(), Once);
    EXPECT_EQ(editor.TimePicker->time(), QTime(0, 0));
    EXPECT_EQ(editor.DatePicker->date(), QDate(2024, 3, 1));
    for (int day = 0; day < 7; ++day) {
        EXPECT_EQ(editor.CheckBoxDays[day]->isChecked(), day == 5) << day; // Friday
        EXPECT_FALSE(editor.CheckBoxDays[day]->isEnabled());
    }
    editor.ButtonCancel->click();
    EXPECT_EQ(main->Events.count(), 0);
    EXPECT_EQ(main->ListViewEvents->topLevelItemCount(), 0);
    EXPECT_TRUE(settingsBytes().isEmpty());
}

TEST_F(TFormMainTest, LimitAndSelectionMessagesBeep)
{
    QByteArray sections;
    for (int slot = 0; slot < 100; ++slot)
        sections += reminderSection(slot, "E" + QByteArray::number(slot));
    writeSettings(sections);
    makeMainWindow();
    main->ListViewEvents->clearSelection();

    main->Edit1->trigger();
    main->Delete1->trigger();
    main->PopupMenuMainPopup();
    EXPECT_FALSE(main->PopupEdit1->isEnabled());
    EXPECT_FALSE(main->PopupDuplicate1->isEnabled());
    EXPECT_FALSE(main->PopupDelete1->isEnabled());
    main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(3));
    main->PopupMenuMainPopup();
    EXPECT_TRUE(main->PopupDelete1->isEnabled());
    main->Add1->trigger();
    main->Duplicate1->trigger();

    const QString selection = "Corvane Tollin: An Event needs to be selected for this operation";
    const QString limit = "Corvane Tollin: The maximum number of events has been reached. No more events can be added.";
    EXPECT_EQ(messages, QStringList({selection, selection, limit, limit}));
    EXPECT_EQ(sounds.count("beep"), 4);
    EXPECT_FALSE(main->FormEdit->isVisible());
    EXPECT_EQ(main->Events.count(), 100);
}

TEST_F(TFormMainTest, DeleteAsksThenRemovesRowEventAndSaves)
{
    writeSettings(reminderSection(0, "A") + reminderSection(1, "B") + reminderSection(2, "C"));
    makeMainWindow();
    main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(1));
    answer = IDNO;
    main->Delete1->trigger();
    EXPECT_EQ(main->Events.count(), 3);
    answer = IDYES;
    main->Delete1->trigger();
    EXPECT_EQ(main->Events.count(), 2);
    EXPECT_EQ(main->ListViewEvents->topLevelItem(1)->text(0), "C");
    EXPECT_TRUE(settingsBytes().contains("[Event1]\r\nEnabled=1\r\nName=C"));
    EXPECT_FALSE(settingsBytes().contains("[Event2]"));
}

// A deletion the disk refuses stands, as the engine's runs do: the event leaves the list and the table, the user
// is told, and the file takes the deletion at the first minute with room, or as Tollin ends, where a failure asks
// Retry or Cancel.
TEST_F(TFormMainTest, ADeletionTheDiskRefusesStandsAndIsStoredOnceThereIsRoom)
{
    const QString question = "Corvane Tollin: Are you sure you want to delete the selected event?";
    const QString refusal = "Corvane Tollin Error: Cannot overwrite old schedule settings!\n\n" + folder.path()
                          + "/Tollin.ess: File too large";
    const QString toldOnDelete = refusal + "\n\nThe event is deleted here; Tollin writes the file again each minute "
                                           "until it takes the deletion, and once more when Tollin ends.";
    const struct {
        const char* roomComesBack;
        bool fullUntilTheEnd;
        QStringList told;
    } cases[] = {
        {"at the next minute", false, {question, toldOnDelete}},
        {"while Tollin ends", true,
         {question, toldOnDelete,
          refusal + "\n\nIf Tollin ends without it, an event deleted since the file was last written comes back "
                    "when Tollin is started again."}},
    };
    answerQuestionsOnAFullDisk();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roomComesBack);
        messages.clear();
        writeSettings(reminderSection(0, "A") + reminderSection(1, "B"));
        makeMainWindow();
        main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(0));
        disk.emplace(10);
        main->Delete1->trigger();
        EXPECT_EQ(listedNames(*main), QStringList{"B"});
        ASSERT_EQ(main->Events.count(), 1);
        EXPECT_EQ(main->Events[0].name, "B");
        EXPECT_TRUE(settingsBytes().contains("Name=A"));

        if (!c.fullUntilTheEnd)
            disk.reset();
        pinClock(2025, 3, 15, 9, 1, 0, 300);
        main->Engine->TimerMinuteTimer();
        EXPECT_EQ(settingsBytes().contains("Name=A"), c.fullUntilTheEnd);
        main->Exit1->trigger();
        EXPECT_EQ(told(messages), told(c.told));
        EXPECT_FALSE(settingsBytes().contains("Name=A"));
        EXPECT_TRUE(settingsBytes().contains("Name=B"));
        main.reset();
    }
}

// A write the disk refuses, by OK in the editor (nothing changed) or by Delete, shows its box across 9:01, and the
// tick runs inside the box's loop: the Daily event due runs, or the Once event due runs and leaves the list. The
// boxes answered, the editor cancelled and room made, nothing that ran comes back: the list shows the table all
// the while, nothing runs again at 9:02, and the file holds each run, and the deletion.
TEST_F(TFormMainTest, AWriteTheDiskRefusesTakesBackNothingThatRanUnderItsBox)
{
    const struct {
        const char* name;
        QByteArray dueFrequency;
        QAction* TFormMain::*command;
        int row; // edited or deleted
        QStringList listed;
    } cases[] = {
        {"OK on the Daily event due", "Daily", &TFormMain::Edit1, 0, {"Due", "B", "C"}},
        {"OK on an event below the Once event due", "Once", &TFormMain::Edit1, 1, {"B", "C"}},
        {"Delete below the Daily event due", "Daily", &TFormMain::Delete1, 1, {"Due", "C"}},
        {"Delete below the Once event due", "Once", &TFormMain::Delete1, 1, {"C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pinClock(2025, 3, 15, 9, 0, 50);
        writeSettings(dueSection(0, "Due", c.dueFrequency) + reminderSection(1, "B") + reminderSection(2, "C"));
        makeMainWindow();
        const int before = remindersShown();
        const auto listShowsTheTable = [this] {
            QStringList names;
            for (int slot = 0; slot < main->Events.count(); ++slot)
                names << main->Events[slot].name;
            EXPECT_EQ(listedNames(*main), names);
        };
        bool ticked = false;
        setMessageAnswererForTesting([&](const QString& text, const QString&, int) {
            if (text.startsWith("Cannot overwrite") && !std::exchange(ticked, true)) {
                pinClock(2025, 3, 15, 9, 1, 0, 300);
                main->Engine->TimerMinuteTimer();
                listShowsTheTable();
            }
            return IDYES;
        });
        main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(c.row));
        disk.emplace(10);
        (main.get()->*c.command)->trigger();
        if (main->FormEdit->isVisible()) {
            main->FormEdit->ButtonOK->click();
            main->FormEdit->ButtonCancel->click();
        }
        EXPECT_TRUE(ticked);
        listShowsTheTable();
        EXPECT_EQ(listedNames(*main), c.listed);

        disk.reset();
        pinClock(2025, 3, 15, 9, 2, 0, 300);
        main->Engine->TimerMinuteTimer();
        EXPECT_EQ(remindersShown() - before, 1);
        listShowsTheTable();
        EventTable stored(folder.path());
        stored.LoadSchedules();
        QStringList storedNames;
        for (int slot = 0; slot < stored.count(); ++slot)
            storedNames << stored[slot].name;
        EXPECT_EQ(storedNames, c.listed);
        if (c.dueFrequency == "Daily")
            EXPECT_NEAR(stored[0].lastOccurrence, platform::encodeDateTime({2025, 3, 15, 9, 1, 0, 300}), 1e-6);
        main.reset();
    }
}

// A Once and a Daily event run at 9:01 on a full disk: the failure to store the runs is told once, and the
// runs are stored as soon as there is room, at a later minute or at Tollin's end, where a failure asks Retry or
// Cancel. A Tollin started again runs neither event again; after Cancel, with room made, it deletes the Once event
// and says its run could not be recorded, never that it was not run, whenever it is started.
TEST_F(TFormMainTest, RunsTheDiskRefusesAreStoredWhenRoomComesBackAndNotRunAgainAfterARestart)
{
    const QString refusal = "Corvane Tollin Error: Cannot overwrite old schedule settings!\n\n" + folder.path()
                          + "/Tollin.ess: File too large";
    const QString unrecordedOnExit =
        refusal + "\n\nIf Tollin ends without it, the file does not record the events run since it was last written: "
                  "started again, Tollin runs none of them again and deletes a Once event among them, saying that "
                  "its run could not be recorded.";
    const QString toldAtRestart = "Corvane Tollin Error: This event has been deleted: its time had passed while "
                                  "Tollin could not write its settings file, so whether it ran could not be "
                                  "recorded.\n\nOnce (Once at 09:01 on March 15th 2025)";
    const struct {
        const char* roomComesBack;
        bool fullUntilTheEnd;
        int atTheEnd; // the answer to the question as Tollin ends
        int restartMinute, restartSecond;
        QStringList told;
    } cases[] = {
        {"at the next minute", false, IDRETRY, 2, 20, {refusal}},
        {"while Tollin ends", true, IDRETRY, 2, 20, {refusal, unrecordedOnExit}},
        {"after Cancel, within the minute and a half", true, IDCANCEL, 2, 20, {refusal, unrecordedOnExit, toldAtRestart}},
        {"after Cancel, later", true, IDCANCEL, 5, 0, {refusal, unrecordedOnExit, toldAtRestart}},
    };
    answerQuestionsOnAFullDisk();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roomComesBack);
        messages.clear();
        retryAnswer = c.atTheEnd;
        writeSettings(dueSection(0, "Once", "Once") + dueSection(1, "Daily", "Daily"));
        makeMainWindow();
        const int before = remindersShown();
        pinClock(2025, 3, 15, 9, 1, 0, 300);
        disk.emplace(10);
        main->Engine->TimerMinuteTimer();
        EXPECT_EQ(remindersShown(), before + 2);
        EXPECT_EQ(main->ListViewEvents->topLevelItemCount(), 1);
        EXPECT_TRUE(settingsBytes().contains("Name=Once"));

        if (!c.fullUntilTheEnd)
            disk.reset();
        pinClock(2025, 3, 15, 9, 2, 0, 300);
        main->Engine->TimerMinuteTimer();
        EXPECT_EQ(settingsBytes().contains("Name=Once"), c.fullUntilTheEnd);
        main->Exit1->trigger();
        EXPECT_EQ(settingsBytes().contains("Name=Once"), c.atTheEnd == IDCANCEL);
        main.reset();

        disk.reset();
        pinClock(2025, 3, 15, 9, c.restartMinute, c.restartSecond);
        makeMainWindow();
        main->Engine->TimerMinuteTimer();
        EXPECT_EQ(told(messages), told(c.told));
        EXPECT_EQ(remindersShown(), before + 2);
        ASSERT_EQ(main->ListViewEvents->topLevelItemCount(), 1);
        EXPECT_EQ(main->ListViewEvents->topLevelItem(0)->text(0), "Daily");
        EXPECT_FALSE(settingsBytes().contains("Name=Once"));
        EXPECT_FALSE(QFile::exists(folder.path() + "/Tollin.unrecorded")) << "the file has caught up";
        main.reset();
    }
    retryAnswer = IDRETRY;
}

TEST_F(TFormMainTest, EngineDeletingAnEarlierEventWhileTheEditorIsOpen)
{
    writeSettings("[Event0]\r\nEnabled=1\r\nName=Soon\r\nType=Reminder\r\nFrequency=Once\r\nHour=9\r\nMinute=1\r\n"
                  "DayOfMonth=15\r\nMonth=3\r\nYear=2025\r\n"
                  + reminderSection(1, "Edited"));
    makeMainWindow();
    main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(1));
    main->Edit1->trigger();
    TFormEdit& editor = *main->FormEdit;
    editor.EditName->setText("Edited again");

    pinClock(2025, 3, 15, 9, 1, 0, 300);
    main->Engine->TimerMinuteTimer(); // runs and deletes the Once event in slot 0
    ASSERT_EQ(main->Events.count(), 1);
    editor.ButtonOK->click();

    EXPECT_EQ(main->Events.count(), 1);
    EXPECT_EQ(main->Events[0].name, "Edited again");
    ASSERT_EQ(main->ListViewEvents->topLevelItemCount(), 1);
    EXPECT_EQ(main->ListViewEvents->topLevelItem(0)->text(0), "Edited again");
    EXPECT_TRUE(settingsBytes().contains("[Event0]\r\nEnabled=1\r\nName=Edited again"));
    EXPECT_FALSE(settingsBytes().contains("[Event1]"));
}

TEST_F(TFormMainTest, EditedEventDeletedByTheEngineIsStoredAsNew)
{
    writeSettings("[Event0]\r\nEnabled=1\r\nName=Soon\r\nType=Reminder\r\nFrequency=Once\r\nHour=9\r\nMinute=1\r\n"
                  "DayOfMonth=15\r\nMonth=3\r\nYear=2025\r\n"
                  + reminderSection(1, "Other"));
    makeMainWindow();
    main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(0));
    main->Edit1->trigger();
    main->FormEdit->RadioGroupFrequency->setItemIndex(Daily);

    pinClock(2025, 3, 15, 9, 1, 0, 300);
    main->Engine->TimerMinuteTimer();
    main->FormEdit->ButtonOK->click();

    ASSERT_EQ(main->Events.count(), 2);
    EXPECT_EQ(main->Events[0].name, "Other");
    EXPECT_EQ(main->Events[1].name, "Soon");
    EXPECT_EQ(main->Events[1].frequency, Daily);
    EXPECT_EQ(main->ListViewEvents->topLevelItemCount(), 2);
    EXPECT_EQ(main->ListViewEvents->topLevelItem(1)->text(0), "Soon");
}

// An event that has run (at 9:01:00.3, before the editor opened or while it was open) is not made due again by
// OK: its last run stays unless the schedule changed; a Once event that ran and left the list while its editor
// showed is told there, and OK stores it again only under a new schedule, with its run. The ticks at 9:02 and
// 9:03 tell whether it runs again.
TEST_F(TFormMainTest, AnEventThatRanIsNotBroughtBackAsDueByItsEditor)
{
    const struct {
        const char* name;
        QByteArray frequency;
        bool openedBeforeTheRun;
        std::function<void(TFormEdit&)> edit;
        QStringList listedAfterOk;
        int runsAfterOk;
    } cases[] = {
        {"Daily, unchanged", "Daily", false, [](TFormEdit&) {}, {"Other", "Due"}, 0},
        {"Daily, open at its run", "Daily", true, [](TFormEdit& e) { e.EditName->setText("Due again"); },
         {"Other", "Due again"}, 0},
        {"Daily, moved a minute on", "Daily", false,
         [](TFormEdit& e) { e.TimePicker->setTime(QTime(9, 2)); }, {"Other", "Due"}, 1},
        {"Once, unchanged", "Once", true, [](TFormEdit& e) { e.EditName->setText("Due again"); }, {"Other"}, 0},
        {"Once, made daily", "Once", true, [](TFormEdit& e) { e.RadioGroupFrequency->setItemIndex(Daily); },
         {"Other", "Due"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pinClock(2025, 3, 15, 9, 0, 30);
        writeSettings(reminderSection(0, "Other") + dueSection(1, "Due", c.frequency));
        makeMainWindow();
        const auto tick = [this](int minute) {
            pinClock(2025, 3, 15, 9, minute, 0, 300);
            main->Engine->TimerMinuteTimer();
        };
        const auto edit = [this] {
            main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(1));
            main->Edit1->trigger();
        };
        const int before = remindersShown();
        if (c.openedBeforeTheRun)
            edit();
        tick(1);
        if (!c.openedBeforeTheRun)
            edit();
        TFormEdit& editor = *main->FormEdit;
        EXPECT_EQ(editor.LabelEventGone->isVisible(), c.frequency == "Once");
        if (c.frequency == "Once")
            EXPECT_TRUE(editor.LabelEventGone->text().startsWith("This event has run"));
        c.edit(editor);
        editor.ButtonOK->click();
        EXPECT_FALSE(editor.isVisible());

        EXPECT_EQ(listedNames(*main), c.listedAfterOk);
        tick(2);
        tick(3);
        EXPECT_EQ(remindersShown() - before, 1 + c.runsAfterOk);
        main.reset();
    }
}

// The Delete question open while a Once event runs and leaves the list: Yes deletes the event it asked about,
// which has moved up a slot, or nothing once that one has gone.
TEST_F(TFormMainTest, TheDeleteQuestionAcrossARunDeletesTheEventItAskedAbout)
{
    const struct {
        int asked;
        QStringList listedAfterYes;
    } cases[] = {{1, {"C"}}, {2, {"B"}}, {0, {"B", "C"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        pinClock(2025, 3, 15, 9, 0, 30);
        writeSettings(dueSection(0, "Soon", "Once") + reminderSection(1, "B") + reminderSection(2, "C"));
        makeMainWindow();
        main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(c.asked));
        setMessageAnswererForTesting([this](const QString&, const QString&, int) {
            pinClock(2025, 3, 15, 9, 1, 0, 300);
            main->Engine->TimerMinuteTimer(); // runs "Soon" and deletes it
            return IDYES;
        });
        main->Delete1->trigger();

        EXPECT_EQ(listedNames(*main), c.listedAfterYes);
        EXPECT_EQ(main->Events.count(), c.listedAfterYes.size());
        EXPECT_EQ(main->Events[0].name, c.listedAfterYes[0]);
        main.reset();
    }
}

TEST_F(TFormMainTest, ListKeysAndTrayMenu)
{
    writeSettings(reminderSection(0, "A") + reminderSection(1, "B"));
    makeMainWindow();
    main->Restore1->trigger();
    main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(1));
    const auto press = [this](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(main->ListViewEvents, &event);
    };
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString caption;
    } opens[] = {{Qt::Key_Return, Qt::NoModifier, "Edit Existing Event"},
                 {Qt::Key_Asterisk, Qt::KeypadModifier, "Edit Duplicated Event"},
                 {Qt::Key_Plus, Qt::KeypadModifier, "Edit New Event"}};
    for (const auto& c : opens) {
        press(c.key, c.modifiers);
        EXPECT_TRUE(main->FormEdit->isVisible());
        EXPECT_EQ(main->FormEdit->windowTitle(), c.caption);
        main->FormEdit->ButtonCancel->click();
    }
    press(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(main->Events.count(), 1);
    EXPECT_EQ(main->Events[0].name, "A");

    emit tray->rightClicked(QPoint(10, 10));
    EXPECT_TRUE(main->PopupMenuTray->isVisible());
    main->PopupMenuTray->hide();
}

TEST_F(TFormMainTest, LayoutIsKeptOnlyBySaveLayout)
{
    makeMainWindow();
    main->ListViewEvents->setColumnWidth(3, 321);
    main->resize(600, 300);
    main->Save1->trigger();
    main->ListViewEvents->setColumnWidth(3, 99); // changed, not saved
    main->resize(500, 280);
    main->Exit1->trigger();

    makeMainWindow();
    EXPECT_EQ(main->ListViewEvents->columnWidth(3), 321);
    EXPECT_EQ(main->width(), 600);
    EXPECT_EQ(main->ListViewEvents->columnWidth(0), 150);
}

// Save Layout on a full disk tells the store file and the reason; Cancel leaves the layout unsaved, Retry after
// making room saves it.
TEST_F(TFormMainTest, SaveLayoutOnAFullDiskIsToldWithTheFileAndTheReason)
{
    answerQuestionsOnAFullDisk();
    makeMainWindow();
    main->ListViewEvents->setColumnWidth(3, 321);
    const QString refusal =
        "Corvane Tollin Error: Cannot write settings file \"" + platform::Registry::storeFile() + "\". File too large";
    const auto storedWidth = [] {
        platform::Registry registry;
        registry.openKeyReadOnly("\\Software\\Corvane\\Tollin\\Positions");
        return registry.readInteger("ScheduledWidth");
    };

    retryAnswer = IDCANCEL;
    disk.emplace(10);
    main->Save1->trigger();
    disk.reset();
    EXPECT_EQ(told(messages), told({refusal}));
    EXPECT_EQ(storedWidth(), 0);

    retryAnswer = IDRETRY;
    disk.emplace(10);
    main->Save1->trigger();
    EXPECT_EQ(told(messages), told({refusal, refusal}));
    EXPECT_EQ(storedWidth(), 321);
}

namespace {

// On a desktop the window manager frames the window: its kept place is its frame's, so Save Layout and a restart,
// done again and again, leave the window where the user put it. Offscreen there is no frame and this is skipped.
class TFormMainOnDesktopTest : public TFormMainTest {
protected:
    void SetUp() override
    {
        if (!testing_env::onDesktop())
            GTEST_SKIP() << "needs an X server with a window manager";
        TFormMainTest::SetUp();
    }

    static bool framed(const QWidget& window) { return window.frameGeometry() != window.geometry(); }
};

TEST_F(TFormMainOnDesktopTest, SaveLayoutAndRestartsLeaveTheWindowWhereItWas)
{
    const QPoint place = QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(150, 120);
    for (int restart = 0; restart <= 3; ++restart) {
        SCOPED_TRACE(restart);
        makeMainWindow();
        ASSERT_TRUE(testing_env::spinUntil([&] { return framed(*main); }));
        if (restart == 0) {
            main->resize(520, 300);
            main->move(place);
        }
        EXPECT_TRUE(testing_env::spinUntil([&] { return main->frameGeometry().topLeft() == place; }))
            << "the frame lies at " << main->frameGeometry().x() << "," << main->frameGeometry().y();
        EXPECT_EQ(main->size(), QSize(520, 300));
        main->Save1->trigger();
        main->Exit1->trigger();
    }
}

// A dialog open when the user minimises Tollin's window (which goes to the notification area) comes back with
// the window as the user restores it: in front, with the keyboard and with what the user typed into it. Tollin's
// real boxes show here.
TEST_F(TFormMainOnDesktopTest, ADialogComesBackWithTheWindow)
{
    installMessageBoxes();
    setMessageAnswererForTesting({});
    writeSettings(reminderSection(0, "Tea"));
    makeMainWindow();
    const auto type = [](const QString& text) {
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    };
    // Minimised and restored with the dialog open; false when it did not come back in front.
    const auto minimiseAndRestore = [this](QWidget& dialog) {
        EXPECT_TRUE(testing_env::whyNotInFrontOnceSettled(dialog).isEmpty());
        // Minimised, the window goes into the notification area, and may have gone there, no longer minimised, by the
        // time the program is looked at: that it went there is what counts.
        testing_env::minimiseAsUser(*main);
        EXPECT_TRUE(testing_env::spinUntil([this] { return !main->isVisible(); }, 5000));
        emit tray->doubleClicked();
        // The window maps after its dialog and may take the keyboard for a moment; the dialog takes it back.
        QStringList problems;
        testing_env::spinUntil([&] { return (problems = testing_env::whyNotInFrontOnceSettled(dialog)).isEmpty(); }, 8000);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(", ").toStdString();
        EXPECT_TRUE(main->isVisible() && !main->isMinimized());
        return problems.isEmpty();
    };

    {
        SCOPED_TRACE("Add, with a name typed");
        main->Restore1->trigger();
        ASSERT_TRUE(testing_env::waitUntilActive(*main).isEmpty());
        main->Add1->trigger();
        TFormEdit& editor = *main->FormEdit;
        editor.EditName->clear();
        ASSERT_TRUE(testing_env::waitUntilActive(editor).isEmpty());
        type("Rem1");
        ASSERT_TRUE(testing_env::spinUntil([&] { return editor.EditName->text() == "Rem1"; }, 5000));
        if (minimiseAndRestore(editor)) {
            type("x");
            EXPECT_TRUE(testing_env::spinUntil([&] { return editor.EditName->text() == "Rem1x"; }, 5000))
                << editor.EditName->text().toStdString();
        }
        editor.reject();
    }
    {
        SCOPED_TRACE("About");
        main->About1->trigger();
        minimiseAndRestore(*main->AboutBox);
        main->AboutBox->accept();
    }
    {
        SCOPED_TRACE("the Delete question");
        main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(0));
        testing_env::driveNextModal<QMessageBox>([&](QMessageBox& box) {
            minimiseAndRestore(box);
            box.button(QMessageBox::No)->click();
        });
        main->Delete1->trigger();
        EXPECT_EQ(main->Events.count(), 1);
    }
    setMessagePresenter({});
}

// While Tollin's Delete question shows, the icon in the notification area (a window of its own, here a stand-in)
// and its menu still answer the user's clicks: Restore and Exit always work.
TEST_F(TFormMainOnDesktopTest, TheTrayIconAndItsMenuAnswerWhileAQuestionShows)
{
    installMessageBoxes();
    setMessageAnswererForTesting({});
    writeSettings(reminderSection(0, "Tea"));
    makeMainWindow();
    main->Restore1->trigger();
    main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(0));
    QPushButton trayIcon(QStringLiteral("Tollin"));
    trayIcon.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().bottomRight().x() - 200, 20, 150, 60);
    bool iconClicked = false, restoreChosen = false;
    QObject::connect(&trayIcon, &QPushButton::clicked, [&] { iconClicked = true; });
    QObject::connect(main->Restore1, &QAction::triggered, [&] { restoreChosen = true; });
    testing_env::showWindow(trayIcon);
    testing_env::activateAsUser(*main); // the icon never holds the keyboard: the user works in Tollin's window
    ASSERT_TRUE(testing_env::waitUntilActive(*main).isEmpty());
    // A click at a point of the window, again while it did not answer, as a user would on a busy machine.
    const auto clickUntil = [](const QWidget& window, const std::function<QPoint()>& at, const bool& answered) {
        return testing_env::spinUntil(
            [&] {
                const QPoint point = at();
                QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                   QString::number(window.windowHandle()->winId()), QString::number(point.x()),
                                   QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
                return testing_env::spinUntil([&] { return answered; }, 1000);
            },
            10000);
    };
    testing_env::driveNextModal<QMessageBox>([&](QMessageBox& box) {
        testing_env::spinUntil([&] { return box.windowHandle()->isExposed(); }, 5000);
        EXPECT_TRUE(clickUntil(trayIcon, [&] { return trayIcon.rect().center(); }, iconClicked));
        EXPECT_TRUE(clickUntil(
            *main->PopupMenuTray,
            [&] {
                if (!main->PopupMenuTray->isVisible()) {
                    main->PopupMenuTray->popup(trayIcon.mapToGlobal(QPoint(0, trayIcon.height())));
                    testing_env::spinUntil([&] { return main->PopupMenuTray->windowHandle()->isExposed(); }, 5000);
                }
                return main->PopupMenuTray->actionGeometry(main->Restore1).center();
            },
            restoreChosen));
        box.button(QMessageBox::No)->click();
    });
    main->Delete1->trigger();
    setMessagePresenter({});
    EXPECT_EQ(main->Events.count(), 1);
}

} // namespace
