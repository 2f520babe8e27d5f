/*
 * Drives the event editor, TFormEdit, through the main window's Add and Edit actions and checks
 * how its boxes limit and enable one another, what OK refuses, stores or reports, and how its
 * browse, convert, help and F1 controls behave. The fixture supplies the main window in main, the
 * captured message texts in messages, a temporary folder holding the settings file, and a way to
 * pin the clock. Tests swap file dialogs, the launcher and the help key for recording callbacks
 * and put them back at the end. The desktop tests at the bottom show real message boxes and type
 * with xdotool, so they need an X server with a window manager and otherwise skip.
 */
#include "FileSizeLimit.h"
#include "TollinFormsFixture.h"

#include "ModalDriver.h"
#include "WindowStacking.h"
#include "tollin/forms/TFormEdit.h"
#include "tollin/forms/TFormReminder.h"
#include "tollin/forms/TollinWindows.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpinEdit.h"
#include "platform/Registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

using namespace tollin;
using namespace tollin_testing;

namespace {

// Every test reaches the editor through the main window, so the editor checked is the FormEdit
// that window keeps.
class TFormEditTest : public TollinFormsTest {
protected:
    // Opens the editor on a new event, as Add does.
    TFormEdit& addEvent()
    {
        // The window is made only when none exists, so a test that writes settings first can build
        // it itself, and a test that resets main between cases gets a fresh one on the next call.
        if (!main)
            makeMainWindow();
        main->Add1->trigger();
        return *main->FormEdit;
    }
};

} // namespace

// Under Annually with January the day can reach 31; switching to Monthly clamps it to 28 in both
// the spin box and DayOfMonth. Choosing February with day 30 clamps it the same way, and Month
// reads 2 for combo index 1, so months count from 1.
TEST_F(TFormEditTest, DayLimitsFollowFrequencyAndMonth)
{
    TFormEdit& editor = addEvent();
    editor.RadioGroupFrequency->setItemIndex(Annually);
    editor.ComboBoxMonth->setCurrentIndex(0);
    editor.CSpinEditDay->setValue(31);
    editor.RadioGroupFrequency->setItemIndex(Monthly);
    EXPECT_EQ(editor.CSpinEditDay->value(), 28);
    EXPECT_EQ(editor.DayOfMonth, 28);

    editor.RadioGroupFrequency->setItemIndex(Annually);
    editor.CSpinEditDay->setValue(30);
    editor.ComboBoxMonth->setCurrentIndex(1); // February
    EXPECT_EQ(editor.DayOfMonth, 28);
    EXPECT_EQ(editor.Month, 2);
    // Under Annually the weekday boxes take no part: each one is disabled and unchecked.
    for (QCheckBox* day : editor.CheckBoxDays)
        EXPECT_FALSE(day->isEnabled() || day->isChecked());
}

TEST_F(TFormEditTest, PickedDateSetsOnlyItsWeekday)
{
    TFormEdit& editor = addEvent();
    // Picking a date sets DayFlags to that date's weekday alone: Tuesday is bit 2 when Sunday is
    // bit 0, so the flags are 4, and its box is checked but disabled.
    editor.DatePicker->setDate(QDate(2025, 3, 18)); // a Tuesday
    EXPECT_EQ(editor.DayFlags, 1u << 2);
    EXPECT_TRUE(editor.CheckBoxDays[2]->isChecked());
    EXPECT_FALSE(editor.CheckBoxDays[2]->isEnabled());
    EXPECT_EQ(editor.Year, 2025);

    // Under Daily the other boxes can be ticked and add to the flags: bit 4 joins bit 2, giving
    // 20.
    editor.RadioGroupFrequency->setItemIndex(Daily);
    editor.CheckBoxDays[4]->setChecked(true);
    EXPECT_EQ(editor.DayFlags, (1u << 2) | (1u << 4));
}

TEST_F(TFormEditTest, ChoicesFollowTheirBoxes)
{
    TFormEdit& editor = addEvent();
    // The network number keeps only four characters, so 123456 becomes 1234, and typing a number
    // ticks the network box; 0000 unticks it only once editing finishes, hence the explicit
    // signal.
    editor.EditNetworkNumber->setText("123456");
    EXPECT_EQ(editor.EditNetworkNumber->text(), "1234");
    EXPECT_TRUE(editor.CheckBoxNetwork->isChecked());
    editor.EditNetworkNumber->setText("0000");
    emit editor.EditNetworkNumber->editingFinished();
    EXPECT_FALSE(editor.CheckBoxNetwork->isChecked());

    // Turning the alarm off unticks and disables the sound and repeat boxes and disables the sound
    // file box, even though they were ticked just before.
    editor.CheckBoxAlarm->setChecked(true);
    editor.CheckBoxWAV->setChecked(true);
    editor.CheckBoxRepeat->setChecked(true);
    editor.CheckBoxAlarm->setChecked(false);
    EXPECT_FALSE(editor.CheckBoxWAV->isChecked() || editor.CheckBoxWAV->isEnabled());
    EXPECT_FALSE(editor.CheckBoxRepeat->isChecked() || editor.CheckBoxRepeat->isEnabled());
    EXPECT_FALSE(editor.EditWAVFile->isEnabled());

    // Clear-restart rules in the same way: typing a setup file ticks send-setup, and turning
    // clear-restart off unticks and disables update-time and send-setup and disables the file box.
    editor.CheckBoxClearRestart->setChecked(true);
    editor.CheckBoxUpdateTime->setChecked(true);
    editor.EditSetupFile->setText("/data/a.dss");
    EXPECT_TRUE(editor.CheckBoxSendSetup->isChecked());
    editor.CheckBoxClearRestart->setChecked(false);
    EXPECT_FALSE(editor.CheckBoxUpdateTime->isChecked() || editor.CheckBoxUpdateTime->isEnabled());
    EXPECT_FALSE(editor.CheckBoxSendSetup->isChecked() || editor.CheckBoxSendSetup->isEnabled());
    EXPECT_FALSE(editor.EditSetupFile->isEnabled());

    // Typing a phone number moves the contact choice from Direct to Modem.
    editor.RadioButtonDirect->setChecked(true);
    editor.EditPhoneNumber->setText("0123 456");
    EXPECT_TRUE(editor.RadioButtonModem->isChecked());
}

// OK checks the name, then the command line's program, then the startup folder; each failure shows
// one message, keeps the editor open and stores nothing, so three clicks give three messages in
// that order and no event.
TEST_F(TFormEditTest, OkRefusesWhatCannotRun)
{
    TFormEdit& editor = addEvent();
    editor.EditName->clear();
    editor.ButtonOK->click();
    editor.EditName->setText("Backup");
    editor.RadioGroupAction->setItemIndex(TypeRunProgram);
    editor.EditCommandLine->setText(folder.path() + "/missing -x");
    editor.ButtonOK->click();
    editor.EditCommandLine->setText("/bin/sh -c true");
    editor.EditStartupFolder->setText(folder.path() + "/nowhere");
    editor.ButtonOK->click();
    EXPECT_EQ(messages, QStringList({"Corvane Tollin: The Schedule Name box is empty. Please enter a name for this "
                                     "scheduled event",
                                     "Corvane Tollin: You have entered an invalid Command Line. A program or file must "
                                     "already exist before it can be selected here",
                                     "Corvane Tollin: You have entered an invalid Startup File Folder. A folder must "
                                     "already exist before it can be selected here"}));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(main->Events.count(), 0);

    // An empty startup folder passes and is filled with the program's own folder, /bin for
    // /bin/sh; the new row shows the action in column 2.
    editor.EditStartupFolder->clear();
    editor.ButtonOK->click();
    EXPECT_FALSE(editor.isVisible());
    ASSERT_EQ(main->Events.count(), 1);
    EXPECT_EQ(main->Events[0].program.startUpFolder, "/bin");
    EXPECT_EQ(main->Events[0].program.commandLine, "/bin/sh -c true");
    EXPECT_EQ(main->ListViewEvents->topLevelItem(0)->text(2), "Run Program");
}

TEST_F(TFormEditTest, ConvertPutsKestrumAndItsOptionsOnTheCommandLine)
{
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey("\\Software\\Corvane\\Kestrum\\Settings", true));
        registry.writeString("FullPath", "/opt/k/kestrum");
    }
    TFormEdit& editor = addEvent();
    editor.RadioGroupAction->setItemIndex(TypeRunKestrum);
    editor.RadioButtonDirect->setChecked(true);
    editor.CheckBoxKestrumMinimized->setChecked(false);
    // Convert turns the TypeRunKestrum action into TypeRunProgram, shows the program box, and
    // writes a command line of FullPath followed by one switch per option, here the defaults plus
    // the direct contact choice; the minimized box takes the value just unticked.
    editor.ButtonConvert->click();
    EXPECT_EQ(editor.RadioGroupAction->itemIndex(), TypeRunProgram);
    EXPECT_TRUE(editor.GroupBoxProgram->isVisibleTo(&editor));
    EXPECT_EQ(editor.EditCommandLine->text(), "/opt/k/kestrum  /DOWNLOAD_ALL:ON /CLEAR_RESTART:OFF /UPDATE_TIME:OFF "
                                              "/SEND_SETUP:OFF /NETWORK:0 /AUTO_DIRECT");
    EXPECT_FALSE(editor.CheckBoxMinimized->isChecked());
}

TEST_F(TFormEditTest, OpeningAndOkLeavesAnEventAsItWas)
{
    // The stored event has modem contact and send-setup off yet keeps a phone number and a setup
    // file; opening it and pressing OK must keep those texts and network number 12 rather than
    // dropping what the off options hide.
    writeSettings("[Event0]\r\nEnabled=1\r\nName=Fetch\r\nType=Kestrum\r\nFrequency=Daily\r\nKestrumDownloadAll=1\r\n"
                  "KestrumClearRestart=1\r\nKestrumModemContact=0\r\nKestrumPhoneNumber=0123 456\r\n"
                  "KestrumNetworkNo=12\r\nKestrumSendSetup=0\r\nKestrumSetupFile=/data/a.dss\r\nMonday=1\r\n");
    makeMainWindow();
    const tollin::event before = main->Events[0];
    main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(0));
    main->Edit1->trigger();
    EXPECT_EQ(main->FormEdit->windowTitle(), "Edit Existing Event");
    main->FormEdit->ButtonOK->click();

    const tollin::event& after = main->Events[0];
    EXPECT_FALSE(after.kestrum.modemContact);
    EXPECT_FALSE(after.kestrum.sendSetup);
    EXPECT_EQ(after.kestrum.phoneNumber, before.kestrum.phoneNumber);
    EXPECT_EQ(after.kestrum.setupFile, before.kestrum.setupFile);
    EXPECT_EQ(after.kestrum.networkNo, 12);
    EXPECT_EQ(after.dayFlags, before.dayFlags);
    // An edit replaces its row instead of adding one.
    EXPECT_EQ(main->ListViewEvents->topLevelItemCount(), 1);
}

// On a full disk neither a new event nor an edit is kept: the user is told which file could not be written and
// why, the list shows what the file holds, and the editor stays open until a save goes through.
TEST_F(TFormEditTest, AnEventTheDiskCannotTakeIsToldAndNotListed)
{
    writeSettings("[Event0]\r\nEnabled=1\r\nName=Fetch\r\nType=Reminder\r\nFrequency=Daily\r\nMonday=1\r\n");
    makeMainWindow();
    const QByteArray kept = settingsBytes();
    const QString refusal = "Corvane Tollin Error: Cannot overwrite old schedule settings!\n\n" + folder.path()
                            + "/Tollin.ess: File too large";
    const struct {
        const char* name;
        QAction* command;
    } edits[] = {{"added", main->Add1}, {"edited", main->Edit1}};
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        messages.clear();
        main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(0));
        edit.command->trigger();
        TFormEdit& editor = *main->FormEdit;
        editor.EditName->setText(edit.name);
        {
            // The size cap is one byte less than the current settings file, so rewriting the file
            // fails and the message names it with the reason File too large; the cap is lifted
            // when the block ends, before the checks run.
            const FileSizeLimit disk(rlim_t(kept.size() - 1));
            editor.ButtonOK->click();
        }
        // Joining with a bar makes any extra message fail the comparison; for Add and Edit alike
        // the file keeps its bytes and both Events and the list still hold only Fetch.
        EXPECT_EQ(messages.join('|').toStdString(), refusal.toStdString());
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(settingsBytes(), kept);
        EXPECT_EQ(main->Events.count(), 1);
        EXPECT_EQ(main->Events[0].name, "Fetch");
        ASSERT_EQ(main->ListViewEvents->topLevelItemCount(), 1);
        EXPECT_EQ(main->ListViewEvents->topLevelItem(0)->text(0), "Fetch");
        editor.ButtonCancel->click();
    }

    // A refused Add leaves the editor open with its entries; the second OK, made after the cap is
    // gone, stores the event as the second row and in the file.
    main->Add1->trigger();
    main->FormEdit->EditName->setText("Added");
    {
        const FileSizeLimit disk(rlim_t(kept.size() - 1));
        main->FormEdit->ButtonOK->click();
    }
    main->FormEdit->ButtonOK->click();
    EXPECT_FALSE(main->FormEdit->isVisible()) << "with room the same OK stores the event";
    EXPECT_EQ(main->Events.count(), 2);
    ASSERT_EQ(main->ListViewEvents->topLevelItemCount(), 2);
    EXPECT_EQ(main->ListViewEvents->topLevelItem(1)->text(0), "Added");
    EXPECT_TRUE(settingsBytes().contains("Name=Added"));
}

// Add proposes a reminder at 9:01 at 9:00:30; OK comes within that minute or after it. Stored within it, the
// reminder runs at the next tick, late; stored after it, the next tick deletes it unrun and tells so.
TEST_F(TFormEditTest, ANewOnceReminderStoredPastItsMinuteIsToldAsItLeaves)
{
    // OK at 9:01:40 falls within the proposed minute and OK at 9:02:10 falls past it, and each
    // tick comes just after the following minute starts. Either way the once event leaves Events
    // and the list; the first case shows a reminder, the second shows a deletion message naming
    // the event and its sentence.
    const struct {
        int okAtMinute, okAtSecond;
        bool runs;
    } cases[] = {{1, 40, true}, {2, 10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.okAtMinute);
        messages.clear();
        pinClock(2025, 3, 15, 9, 0, 30);
        TFormEdit& editor = addEvent();
        editor.EditName->setText("Late");
        pinClock(2025, 3, 15, 9, c.okAtMinute, c.okAtSecond);
        editor.ButtonOK->click();
        ASSERT_FALSE(editor.isVisible());
        pinClock(2025, 3, 15, 9, c.okAtMinute + 1, 0, 300);
        main->Engine->TimerMinuteTimer();

        EXPECT_EQ(main->Events.count(), 0);
        EXPECT_EQ(main->ListViewEvents->topLevelItemCount(), 0);
        EXPECT_EQ(main->CurrentReminder != nullptr, c.runs);
        const QStringList told = c.runs ? QStringList{}
                                        : QStringList{"Corvane Tollin Error: This event was not run: its time had "
                                                      "passed before Tollin could run it, and it has been deleted.\n\n"
                                                      "Late (Once at 09:01 on March 15th 2025)"};
        EXPECT_EQ(messages, told);
        // Dropping the main window lets addEvent build a new one under the clock pinned for the
        // next case.
        main.reset();
    }
}

TEST_F(TFormEditTest, DialogsFillTheirBoxesAndACancelledFolderKeepsTheText)
{
    // Each dialog request is recorded and answered with whatever next holds at that moment, so the
    // test changes next between clicks.
    std::vector<platform::ui::DialogRequest> requests;
    platform::ui::DialogAnswer next{true, "/bin/sh", {}, 0};
    platform::ui::setDialogAnswererForTesting([&](const platform::ui::DialogRequest& request) {
        requests.push_back(request);
        return next;
    });
    TFormEdit& editor = addEvent();
    editor.EditCommandLine->setText("/usr/bin/env");
    // Browse Program starts from the current command line, split into its folder with a trailing
    // slash and its file name, and replaces the text with the chosen path.
    editor.ButtonBrowseProgram->click();
    EXPECT_EQ(editor.EditCommandLine->text(), "/bin/sh");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Select Program to Run");
    EXPECT_EQ(requests[0].filter, "All Files (*)");
    EXPECT_EQ(requests[0].folder, "/usr/bin/");
    EXPECT_EQ(requests[0].fileName, "env");

    editor.EditStartupFolder->setText("/srv/data/");
    // Browse Folder passes the folder without its trailing slash; a cancelled dialog leaves the
    // text as typed, and an accepted one replaces it.
    next = {false, {}, {}, 0};
    editor.ButtonBrowseFolder->click();
    EXPECT_EQ(editor.EditStartupFolder->text(), "/srv/data/");
    EXPECT_EQ(requests[1].folder, "/srv/data");
    next = {true, "/tmp", {}, 0};
    editor.ButtonBrowseFolder->click();
    EXPECT_EQ(editor.EditStartupFolder->text(), "/tmp");
}

// F1 asks for the topic of the control it is pressed on; a control without one of its own takes its group's
// or its window's, and where none has one F1 asks for nothing.
TEST_F(TFormEditTest, F1AsksForEachControlsHelpTopic)
{
    TFormEdit& editor = addEvent();
    std::vector<int> asked;
    // The callback records each context number F1 asks for; the pairs give each control's expected
    // number, and the main window's list has a topic of its own.
    platform::ui::installHelpKey([&asked](int context) { asked.push_back(context); });
    const std::pair<QWidget*, int> topics[] = {
        {editor.EditName, 230},           {editor.CheckBoxEnabled, 210},   {editor.RadioGroupAction, 220},
        {editor.RadioGroupFrequency, 240}, {editor.TimePicker, 250},       {editor.CSpinEditDay, 250},
        {editor.MemoMessage, 260},        {editor.CheckBoxAlarm, 270},     {editor.CheckBoxRepeat, 280},
        {editor.EditCommandLine, 290},    {editor.ButtonBrowseProgram, 300}, {editor.ButtonBrowseFolder, 310},
        {editor.EditStartupFolder, 320},  {editor.CheckBoxMinimized, 330}, {editor.ButtonOK, 9990},
        {editor.ButtonCancel, 9991},      {editor.ButtonHelp, 9992},       {main->ListViewEvents, 100},
    };
    for (const auto& [control, topic] : topics) {
        SCOPED_TRACE(topic);
        asked.clear();
        QTest::keyClick(control, Qt::Key_F1);
        EXPECT_EQ(asked, std::vector<int>{topic});
    }
    // Nothing on or around CheckBoxDloadAll has a topic, so F1 asks nothing there; the empty
    // callback afterwards removes the hook.
    asked.clear();
    QTest::keyClick(editor.CheckBoxDloadAll, Qt::Key_F1);
    EXPECT_TRUE(asked.empty());
    platform::ui::installHelpKey({});
}

// Help opens Tollin.hlp beside the program at its start, or says that it is missing.
TEST_F(TFormEditTest, HelpOpensTheHelpFileOrSaysItIsMissing)
{
    // The launcher hook records each launch and reports success, and the program folder points at
    // the temporary folder, so the test decides whether the help file exists.
    std::vector<platform::LaunchRequest> opened;
    platform::setLauncherForTesting([&opened](const platform::LaunchRequest& request) {
        opened.push_back(request);
        return true;
    });
    platform::setProgramDirForTesting(folder.path());
    TFormEdit& editor = addEvent();
    editor.ButtonHelp->click();
    EXPECT_EQ(messages, QStringList{"Corvane Tollin Error: The help file Tollin.hlp is missing."});
    EXPECT_TRUE(opened.empty());

    // An empty file is enough: Help then launches it as a document by full path and adds no
    // message.
    QFile help(folder.path() + "/Tollin.hlp");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    editor.ButtonHelp->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].kind, platform::LaunchRequest::Document);
    EXPECT_EQ(opened[0].target, folder.path() + "/Tollin.hlp");
    EXPECT_EQ(messages.size(), 1);
    platform::setProgramDirForTesting({});
    platform::setLauncherForTesting({});
}

namespace {

// On a desktop with a window manager, the editor's own messages leave the keyboard in the editor: typing after
// the message goes into the box it named. Offscreen there is no window manager and this is skipped.
class EventEditorOnDesktopTest : public TFormEditTest {
protected:
    // The skip comes before the base SetUp, so a skipped test sets nothing up; the real message
    // boxes are installed and the answerer hook cleared, so boxes really appear and the test must
    // close them.
    void SetUp() override
    {
        if (!testing_env::onDesktop())
            GTEST_SKIP() << "needs an X server with a window manager";
        TFormEditTest::SetUp();
        installMessageBoxes(); // the real boxes
        setMessageAnswererForTesting({});
    }

    void TearDown() override
    {
        // Clears what installMessageBoxes put in place before the base fixture tears down.
        setMessagePresenter({});
        TFormEditTest::TearDown();
    }
};

TEST_F(EventEditorOnDesktopTest, TheEmptyNameMessageLeavesTheFocusInTheEditorsNameBox)
{
    TFormEdit& editor = addEvent();
    editor.EditName->clear();
    // An empty result means the editor became the active window; otherwise the text describes the
    // failure and the assertion prints it.
    const QString opened = testing_env::waitUntilActive(editor);
    ASSERT_TRUE(opened.isEmpty()) << opened.toStdString();
    bool messageSeen = false;
    WId messageId = 0;
    // Handles the next modal box while ButtonOKClick is running it: checks for the empty-name
    // text, notes the box's window id and accepts it.
    testing_env::driveNextModal<QMessageBox>([&](QMessageBox& box) {
        messageSeen = box.text().startsWith(QStringLiteral("The Schedule Name box is empty"));
        messageId = box.windowHandle()->winId();
        box.accept();
    });
    editor.ButtonOKClick();
    EXPECT_TRUE(messageSeen);
    // Waiting until the editor is active again after that window is gone, then typing with
    // xdotool, shows where the keyboard went: the name box must read Cellar within 5000 ms.
    const QString afterMessage = testing_env::waitUntilActiveAfterClosing(editor, messageId);
    EXPECT_TRUE(afterMessage.isEmpty()) << afterMessage.toStdString();
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                  QStringLiteral("20"), QStringLiteral("Cellar")});
    EXPECT_TRUE(testing_env::spinUntil([&] { return editor.EditName->text() == QStringLiteral("Cellar"); }, 5000))
        << "the typed name went elsewhere; the name box holds \"" << editor.EditName->text().toStdString() << "\"";
    editor.reject();
}

// Each time the editor opens, whatever closed it last, typing goes into its name box.
TEST_F(EventEditorOnDesktopTest, TheEditorOpenedAgainTakesTypedTextInItsNameBox)
{
    // The first opening closes through Cancel clicked with the real pointer at the button's
    // centre, so the second opening checks the focus after a real close.
    for (const char* opening : {"first", "second"}) {
        SCOPED_TRACE(opening);
        TFormEdit& editor = addEvent();
        editor.EditName->clear();
        const QString opened = testing_env::waitUntilActive(editor);
        ASSERT_TRUE(opened.isEmpty()) << opened.toStdString();
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                      QStringLiteral("20"), QStringLiteral("Cellar")});
        EXPECT_TRUE(testing_env::spinUntil([&] { return editor.EditName->text() == QStringLiteral("Cellar"); }, 5000))
            << "the typed name went elsewhere; the name box holds \"" << editor.EditName->text().toStdString() << "\"";
        const QPoint cancel = editor.ButtonCancel->mapToGlobal(editor.ButtonCancel->rect().center());
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(cancel.x()),
                                                      QString::number(cancel.y()), QStringLiteral("click"),
                                                      QStringLiteral("1")});
        ASSERT_TRUE(testing_env::spinUntil([&] { return !editor.isVisible(); }, 5000)) << "Cancel did not close the editor";
    }
}

} // namespace
