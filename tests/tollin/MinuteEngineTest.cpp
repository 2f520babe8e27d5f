/*
 * Drives MinuteEngine one tick at a time against a fixed clock. The fixture fills an EventTable
 * with program events, replaces the launch function with a recorder, answers error boxes and sets
 * platform time, then calls TimerMinuteTimer directly. FakeHost records reminders and deletes Once
 * events from the same table, so a deletion shifts slots while a tick is running. Several tests
 * start a tick from inside a box answerer to model a timer firing in the box's loop.
 */
#include "tollin/engine/MinuteEngine.h"

#include "tollin/engine/Messages.h"
#include "tollin/engine/ShellExecute.h"
#include "platform/DayTime.h"
#include "platform/Registry.h"
#include "FileSizeLimit.h"
#include "TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

using namespace tollin;

namespace {

// Saturday 15 March 2025 at the given time; fraction of a second in ms.
double at(int hour, int minute, int second, int msec = 0, int day = 15, int month = 3, int year = 2025)
{
    // Encodes the fields into the double date-time that setClockForTesting returns and
    // lastOccurrence stores.
    return platform::encodeDateTime({year, month, day, hour, minute, second, msec});
}

struct Launch {
    QString file, parameters, folder;
};

class FakeHost : public MinuteEngineHost {
public:
    explicit FakeHost(EventTable& table) : table_(table) {}
    void ShowReminder(const QString& title, const QString& message, bool soundAlarm, bool repeatAlarm,
                      const QString& soundFile) override
    {
        reminders << QStringList{title, message, soundAlarm ? "sound" : "quiet", repeatAlarm ? "repeat" : "once",
                                 soundFile};
    }
    // Removes the slot at once, so the events after it move up one slot while the engine is still
    // in its tick.
    void DeleteOnceEvent(int slot, double) override
    {
        deleted.push_back(table_[slot].name);
        table_.DeleteEvent(slot);
    }
    QList<QStringList> reminders;
    QStringList deleted;

private:
    EventTable& table_;
};

class MinuteEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With no FullPath, a Kestrum event launches with an empty file name, as
        // FailedLaunchesShowTheirMessages checks.
        platform::Registry().deleteKey("\\Software\\Corvane\\Kestrum"); // no FullPath unless a test writes one
        setMessageAnswererForTesting([this](const QString& text, const QString& caption, int flags) {
            messages << caption + ": " + text;
            // Every box in these tests must be an error box with only an OK button.
            EXPECT_EQ(flags, MB_OK | MB_ICONERROR);
            return IDOK;
        });
    }
    void TearDown() override
    {
        setMessageAnswererForTesting({});
        platform::setClockForTesting({});
    }

    MinuteEngine& engine()
    {
        // The engine is built on first use, so a test can change the registry or the table first.
        // The launch function records the call, runs duringLaunch if it is set and returns
        // launchResult without starting anything.
        if (!engine_)
            engine_ = std::make_unique<MinuteEngine>(table, host, [this](const QString& file, const QString& parameters,
                                                                         const QString& folder) {
                launches.push_back({file, parameters, folder});
                if (duringLaunch)
                    duringLaunch();
                return launchResult;
            });
        return *engine_;
    }

    // Appends at count(), the first free slot, as an enabled program event with command line
    // /usr/bin/<name>. tickAt relies on that prefix to get the name back.
    event& add(const QString& name, std::int8_t frequency, int hour, int minute, std::uint32_t dayFlags = AllDays)
    {
        const int slot = table.count();
        event& e = table[slot];
        e.inUse = true;
        e.enabled = true;
        e.name = name;
        e.type = TypeRunProgram;
        e.program.commandLine = "/usr/bin/" + name;
        e.frequency = frequency;
        e.hour = std::uint16_t(hour);
        e.minute = std::uint16_t(minute);
        e.dayFlags = dayFlags;
        return e;
    }

    // Runs one tick at the given time; returns the names of the programs it started.
    QStringList tickAt(double now)
    {
        platform::setClockForTesting([now] { return now; });
        // Only launches added by this tick are returned, so earlier entries in the shared vector
        // are skipped.
        const size_t before = launches.size();
        engine().TimerMinuteTimer();
        QStringList started;
        for (size_t i = before; i < launches.size(); ++i)
            started << launches[i].file.mid(QStringLiteral("/usr/bin/").size());
        return started;
    }

    QTemporaryDir folder{testing_env::tempDir() + "/engine-XXXXXX"};
    EventTable table{folder.path()};
    FakeHost host{table};
    std::vector<Launch> launches;
    int launchResult = ShellStarted;
    std::function<void()> duringLaunch;
    QStringList messages;
    std::unique_ptr<MinuteEngine> engine_;
};

} // namespace

TEST_F(MinuteEngineTest, TimerStartsAfterASecondAndRealignsToTheMinute)
{
    EXPECT_TRUE(engine().TimerMinute->isSingleShot());
    EXPECT_EQ(engine().TimerMinute->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(engine().TimerMinute->interval(), 1000);
    EXPECT_TRUE(engine().TimerMinute->isActive());

    // Each expected interval is 60 minus the whole seconds of the tick time, in milliseconds. At
    // 13:02:45.010 that gives 15000, and at 10:15:59.900 it gives 1000, not 100, because the
    // milliseconds are dropped. A clock jump changes nothing.
    const struct {
        double now;
        int intervalMs;
    } cases[] = {
        {at(10, 15, 59, 900), 1000},
        {at(10, 16, 0, 300), 60000},
        {at(13, 2, 45, 10), 15000}, // the clock jumped forward
        {at(9, 0, 30), 30000},      // and back
    };
    for (const auto& c : cases) {
        tickAt(c.now);
        EXPECT_EQ(engine().TimerMinute->interval(), c.intervalMs);
        EXPECT_TRUE(engine().TimerMinute->isActive());
    }
}

TEST_F(MinuteEngineTest, DailyEventRunsWithinItsLateLimitAndOnlyOnce)
{
    const struct {
        double now;
        bool runs;
    } firstTicks[] = {
        {at(10, 15, 0, 400), true}, {at(10, 16, 20), true}, {at(10, 16, 30), false},
        {at(10, 14, 59), false},    {at(10, 15, 0, 1), true},
    };
    // Each row starts from an empty slot 0, so a run in one row cannot mark the next as done.
    // Ticks at 10:15:00.400, 10:16:20 and 10:15:00.001 run. 10:16:30 is too late, and 10:14:59 is
    // too early.
    for (const auto& c : firstTicks) {
        table[0] = {};
        add("sync", Daily, 10, 15);
        EXPECT_EQ(tickAt(c.now).size(), c.runs ? 1 : 0) << platform::timeToString(c.now).toStdString();
    }

    table[0] = {};
    add("sync", Daily, 10, 15);
    EXPECT_EQ(tickAt(at(10, 15, 0, 400)), QStringList{"sync"});
    // A run stores the tick time in lastOccurrence. That value then keeps the event from running
    // again at 10:16, and again after the clock moves back to 10:15:00.200.
    EXPECT_DOUBLE_EQ(table[0].lastOccurrence, at(10, 15, 0, 400));
    EXPECT_TRUE(tickAt(at(10, 16, 0, 300)).isEmpty());
    EXPECT_TRUE(tickAt(at(10, 15, 0, 200)).isEmpty()); // the clock stepped back: nothing runs twice
}

TEST_F(MinuteEngineTest, DayFlagsMonthlyAndAnnually)
{
    // Day flags hold one bit per weekday. AllDays allows every day and 0 allows none, so nodays
    // never starts.
    constexpr std::uint32_t Saturday = 64, Friday = 32;
    add("everyday", Hourly, 0, 30);
    add("saturdays", Hourly, 0, 30, Saturday);
    add("fridays", Daily, 11, 30, Friday);
    add("nodays", Hourly, 0, 30, 0);
    event& monthly = add("monthly", Monthly, 11, 30);
    monthly.dayOfMonth = 15;
    event& march5 = add("march5", Annually, 11, 30);
    march5.dayOfMonth = 5;
    march5.month = 3;

    // Started names follow slot order. On Wednesday 5 March only everyday and march5 match. On
    // Friday the 14th fridays joins everyday, and on Saturday the 15th saturdays and monthly do.
    EXPECT_EQ(tickAt(at(11, 30, 0, 500, 5)), QStringList({"everyday", "march5"})); // Wednesday 5 March
    EXPECT_EQ(tickAt(at(11, 30, 0, 500, 14)), QStringList({"everyday", "fridays"}));
    EXPECT_EQ(tickAt(at(11, 30, 0, 500)), QStringList({"everyday", "saturdays", "monthly"})); // Saturday the 15th
    EXPECT_EQ(tickAt(at(12, 30, 0, 500)), QStringList({"everyday", "saturdays"}));
    // In April march5 misses its month and monthly misses its day, which leaves the two Hourly
    // events.
    EXPECT_EQ(tickAt(at(11, 30, 0, 500, 5, 4)), QStringList({"everyday", "saturdays"})); // Saturday 5 April
}

TEST_F(MinuteEngineTest, OnceEventsRunAndGoWhileDisabledOnesStay)
{
    const auto once = [this](const QString& name, int day, bool enabled = true) {
        event& e = add(name, Once, 10, 15);
        e.dayOfMonth = std::uint16_t(day);
        e.month = 3;
        e.year = 2025;
        e.enabled = enabled;
    };
    once("first", 15);
    once("second", 15);
    once("missed", 14);
    once("disabled", 14, false);
    once("tomorrow", 16);

    // first and second are due this minute, so they run and are deleted. missed, whose day has
    // passed, is deleted without running and named in one error box. disabled stays even though
    // its time has passed, and tomorrow stays for its own day.
    EXPECT_EQ(tickAt(at(10, 15, 0, 400)), QStringList({"first", "second"}));
    EXPECT_EQ(host.deleted, QStringList({"first", "second", "missed"}));
    ASSERT_EQ(table.count(), 2);
    EXPECT_EQ(table[0].name, "disabled");
    EXPECT_EQ(table[1].name, "tomorrow");
    EXPECT_EQ(messages, QStringList{"Corvane Tollin Error: This event was not run: its time had passed before Tollin "
                                    "could run it, and it has been deleted.\n\nmissed (Once at 10:15 on March 14th 2025)"});
}

// Once events whose time passed long before the tick (Tollin was not running, or an editor stored one past its
// minute) leave the table unrun and are named, all of one tick in one box.
TEST_F(MinuteEngineTest, OnceEventsThatLeaveUnrunAreTold)
{
    // Both events are two minutes late at the tick, past the late limit, so neither starts. They
    // are deleted in slot order and share one box with the plural wording, one line per event.
    for (const QString name : {"late", "later"}) {
        event& e = add(name, Once, 10, 13);
        e.dayOfMonth = 15;
        e.month = 3;
        e.year = 2025;
    }
    EXPECT_TRUE(tickAt(at(10, 15, 0, 400)).isEmpty());
    EXPECT_EQ(host.deleted, QStringList({"late", "later"}));
    EXPECT_EQ(messages, QStringList{"Corvane Tollin Error: These events were not run: their times had passed before "
                                    "Tollin could run them, and they have been deleted.\n\nlate (Once at 10:13 on "
                                    "March 15th 2025)\nlater (Once at 10:13 on March 15th 2025)"});
}

// The user's write that the disk refuses (the editor's OK, a deletion) shows a box, and the next minute's tick
// runs inside its loop. What that tick did stays: the run of a Daily event, and the deletion of a Once event
// that moves the other events up a slot. With room at the following minute nothing runs a second time, and the file holds
// each run and the deletion that stood.
TEST_F(MinuteEngineTest, AWriteTheDiskRefusesTakesBackNothingTheTickUnderItsBoxDid)
{
    const struct {
        const char* name;
        std::int8_t dueFrequency;
        bool deletes; // else written anew, unchanged
        int slot;     // deleted or written
        QStringList after;
    } cases[] = {
        {"saving the Daily event that runs under the box", Daily, false, 0, {"due", "other"}},
        {"saving the event below a Once event that runs", Once, false, 1, {"other"}},
        {"deleting below a Daily event that runs", Daily, true, 1, {"due"}},
        {"deleting below a Once event that runs", Once, true, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with due in slot 0, firing at 10:16, and other in slot 1. Both are
        // written to disk before the limit is set.
        table[0] = table[1] = {};
        event& due = add("due", c.dueFrequency, 10, 16);
        due.dayOfMonth = 15;
        due.month = 3;
        due.year = 2025;
        add("other", Daily, 8, 0);
        ASSERT_TRUE(table.SaveSchedules());
        launches.clear();
        std::optional<FileSizeLimit> disk(10);
        // The first "Cannot overwrite" box runs the 10:16 tick inside its loop, only while nothing
        // has launched yet. Any later box just returns.
        setMessageAnswererForTesting([&](const QString& text, const QString&, int) {
            if (text.startsWith("Cannot overwrite") && launches.empty())
                tickAt(at(10, 16, 0, 300));
            return IDOK;
        });

        // The 10:15 tick starts nothing, because due is a minute away and other is long past.
        tickAt(at(10, 15, 0, 300));
        if (c.deletes) {
            table.DeleteEvent(c.slot);
            table.StoreDeletion();
        } else {
            // SaveEvent gets a copy of the slot's own event, so the write changes nothing, yet it
            // is refused and returns false.
            EXPECT_FALSE(table.SaveEvent(c.slot, event(table[c.slot])));
        }
        // The single launch is due, run by the tick under the box.
        EXPECT_EQ(launches.size(), 1u);
        disk.reset();
        // With the limit gone, the 10:17 tick must not start due a second time.
        tickAt(at(10, 17, 0, 300));
        EXPECT_EQ(launches.size(), 1u);

        QStringList names;
        for (int slot = 0; slot < table.count(); ++slot)
            names << table[slot].name;
        EXPECT_EQ(names, c.after);
        // Loading the folder again shows that the file holds the surviving events. For a Daily
        // due, it also holds the time of its run.
        EventTable stored(folder.path());
        stored.LoadSchedules();
        EXPECT_EQ(stored.count(), c.after.size());
        if (c.dueFrequency == Daily)
            EXPECT_NEAR(stored[0].lastOccurrence, at(10, 16, 0, 300), 1e-6);
    }
}

TEST_F(MinuteEngineTest, InvalidTimesAndDatesAreSkipped)
{
    add("badminute", Daily, 10, 75);
    event& feb30 = add("feb30", Once, 10, 15);
    feb30.dayOfMonth = 30;
    feb30.month = 2;
    feb30.year = 2025;
    add("hourly75", Hourly, 0, 75);
    add("good", Daily, 10, 15);

    // Minute 75 and a 30 February are skipped, not run. The Once event with the impossible date is
    // not deleted either, so all four events remain.
    EXPECT_EQ(tickAt(at(10, 15, 0, 400)), QStringList{"good"});
    EXPECT_EQ(table.count(), 4);
}

TEST_F(MinuteEngineTest, ReminderGoesToTheHostWithItsSound)
{
    const struct {
        bool sound, playWAV;
        QString soundFile;
    } cases[] = {{true, true, "/sounds/bell.wav"}, {true, false, ""}, {false, true, ""}};
    for (const auto& c : cases) {
        table[0] = {};
        event& e = add("Tea", Daily, 10, 15);
        e.type = TypeReminder;
        e.reminder.message = "Kettle\non";
        e.reminder.soundAlarm = c.sound;
        e.reminder.playWAV = c.playWAV;
        e.reminder.repeatAlarm = true;
        e.reminder.WAVFile = "/sounds/bell.wav";
        engine().RunEvent(0);
        // The sound file is passed only when soundAlarm and playWAV are both on. Otherwise it is
        // empty, even though WAVFile is set.
        EXPECT_EQ(host.reminders.last(),
                  QStringList({"Tea", "Kettle\non", c.sound ? "sound" : "quiet", "repeat", c.soundFile}));
    }
    // Reminders go to the host and never through the launch function.
    EXPECT_TRUE(launches.empty());
}

TEST_F(MinuteEngineTest, FailedLaunchesShowTheirMessages)
{
    event& program = add("tool", Daily, 10, 15);
    program.program.commandLine = "/opt/tools/tool -q";
    program.program.startUpFolder = "/srv";
    event& kestrum = add("fetch", Daily, 10, 15);
    kestrum.type = TypeRunKestrum;

    // Each listed code gives its own message: a program event names its full command line, and a
    // Kestrum event uses Kestrum wording. Code 5 and ShellStarted show no box.
    const struct {
        int code;
        QString programMessage, kestrumMessage;
    } cases[] = {
        {0, "There was not enough memory or resources to run /opt/tools/tool -q",
         "There was not enough memory or resources to run Kestrum"},
        {2, "The file /opt/tools/tool -q does not exist", "The Kestrum program file does not exist"},
        {3, "The path /opt/tools/tool -q does not exist", "The specified path to Kestrum does not exist"},
        {11, "/opt/tools/tool -q is not a valid executable", "Kestrum is not a valid executable"},
        {5, "", ""},
        {ShellStarted, "", ""},
    };
    for (const auto& c : cases) {
        launchResult = c.code;
        messages.clear();
        engine().RunEvent(0);
        engine().RunEvent(1);
        QStringList expected;
        for (const QString& text : {c.programMessage, c.kestrumMessage})
            if (!text.isEmpty())
                expected << "Corvane Tollin Error: " + text;
        EXPECT_EQ(messages, expected) << c.code;
    }
    // The command line is split before launching: file /opt/tools/tool, parameters "-q " with the
    // blank SplitCommandLine appends, and startUpFolder as the working folder.
    EXPECT_EQ(launches[0].file, "/opt/tools/tool");
    EXPECT_EQ(launches[0].parameters, "-q ");
    EXPECT_EQ(launches[0].folder, "/srv");
    EXPECT_EQ(launches[1].file, ""); // Kestrum never ran for this user
}

TEST_F(MinuteEngineTest, FailedLaunchStillCountsAsARun)
{
    launchResult = ShellFileNotFound;
    event& once = add("gone", Once, 10, 15);
    once.dayOfMonth = 15;
    once.month = 3;
    once.year = 2025;
    add("daily", Daily, 10, 15);

    // Both events count as started despite the failed launch. The Once event is still deleted, the
    // Daily one gets its lastOccurrence, and each failure shows its own box.
    EXPECT_EQ(tickAt(at(10, 15, 0, 400)), QStringList({"gone", "daily"}));
    EXPECT_EQ(host.deleted, QStringList{"gone"});
    ASSERT_EQ(table.count(), 1);
    EXPECT_DOUBLE_EQ(table[0].lastOccurrence, at(10, 15, 0, 400));
    EXPECT_EQ(messages.size(), 2);
}

// A box the user leaves open for 95 s (a failed start, or runs the full disk refuses to store): the next tick is
// armed before it shows and comes inside its loop, in its own minute.
TEST_F(MinuteEngineTest, ABoxLeftOpenAcrossAMinuteKeepsTheTicksInTheirMinutes)
{
    const struct {
        const char* box;
        int launchResult;
        bool fullDisk;
    } cases[] = {{"does not exist", ShellFileNotFound, false}, {"schedule settings", ShellStarted, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        table[0] = {};
        table[1] = {};
        add("tool", Daily, 10, 15);
        add("next", Daily, 10, 16);
        launchResult = c.launchResult;
        std::optional<FileSizeLimit> disk;
        if (c.fullDisk)
            disk.emplace(10);
        bool answered = false, ticking = false;
        int boxes = 0;
        QStringList startedWhileTheBoxShowed;
        setMessageAnswererForTesting([&](const QString& text, const QString&, int) {
            ++boxes;
            // std::exchange lets only the first box matching this case's text act. Every other box
            // is simply answered.
            if (!text.contains(c.box) || std::exchange(answered, true))
                return IDOK;
            // Records whether the 60000 ms timer was already armed when the box appeared.
            ticking = engine().TimerMinute->isActive() && engine().TimerMinute->interval() == 60000;
            launchResult = ShellStarted;
            startedWhileTheBoxShowed = tickAt(at(10, 16, 0, 300)); // the timer's tick in the box's loop
            // Leaves the clock 95 s after the first tick, at 10:16:35, for whatever runs once the
            // box closes.
            platform::setClockForTesting([] { return at(10, 16, 35); });
            return IDOK;
        });

        tickAt(at(10, 15, 0, 400));
        EXPECT_TRUE(ticking);
        EXPECT_EQ(startedWhileTheBoxShowed, QStringList{"next"});
        EXPECT_EQ(boxes, 1); // the tick inside the box does not tell the same failure again
        EXPECT_TRUE(engine().TimerMinute->isActive());
    }
}

// Work that runs into the next minute is followed by a tick at once, so that minute's events still run.
TEST_F(MinuteEngineTest, ATickWhoseWorkRanIntoTheNextMinuteIsFollowedAtOnce)
{
    add("slow", Daily, 10, 15);
    // The launch moves the clock to 10:16:00.200, so the tick's work ends in the next minute.
    duringLaunch = [] { platform::setClockForTesting([] { return at(10, 16, 0, 200); }); };
    EXPECT_EQ(tickAt(at(10, 15, 59, 900)), QStringList{"slow"});
    // An interval of 0 makes the next tick fire straight away, so the 10:16 events are not
    // skipped.
    EXPECT_EQ(engine().TimerMinute->interval(), 0);
}

TEST_F(MinuteEngineTest, KestrumStartsInItsOwnFolderWithItsOptions)
{
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey("\\Software\\Corvane\\Kestrum\\Settings", true));
        registry.writeString("FullPath", "/opt/kestrum/bin/kestrum");
    }
    event& e = add("fetch", Daily, 10, 15);
    e.type = TypeRunKestrum;
    // startUpFolder is not used. A Kestrum event runs in the folder of its FullPath.
    e.program.startUpFolder = "/elsewhere"; // left from when it was a program event
    e.kestrum.downloadAll = true;
    e.kestrum.networkNo = 3;

    engine().RunEvent(0);

    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].file, "/opt/kestrum/bin/kestrum");
    // This is the same string BuildKestrumCommandLine produces, leading blank included.
    EXPECT_EQ(launches[0].parameters,
              " /DOWNLOAD_ALL:ON /CLEAR_RESTART:OFF /UPDATE_TIME:OFF /SEND_SETUP:OFF /NETWORK:3 /AUTO_DIRECT");
    EXPECT_EQ(launches[0].folder, "/opt/kestrum/bin");

    // Read once, when the engine was made.
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey("\\Software\\Corvane\\Kestrum\\Settings", true));
        registry.writeString("FullPath", "/other/kestrum");
    }
    engine().RunEvent(0);
    EXPECT_EQ(launches[1].file, "/opt/kestrum/bin/kestrum");
}
