#include "tollin/engine/MinuteEngine.h"

#include "tollin/engine/CommandLines.h"
#include "tollin/engine/Messages.h"
#include "tollin/engine/ScheduleText.h"
#include "tollin/engine/ShellExecute.h"
#include "platform/DayTime.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace tollin {
namespace {

constexpr double LateLimitDays = 0.001;  // 86.4 s: a tick this late still runs the event
constexpr double RepeatGuardDays = 0.0015; // 129.6 s: a run this recent is not repeated
constexpr int FirstTickMs = 1000;

QString readKestrumFile()
{
    platform::Registry registry;
    if (!registry.openKeyReadOnly(QStringLiteral("\\Software\\Corvane\\Kestrum\\Settings")))
        return {};
    return registry.readString(QStringLiteral("FullPath"));
}

// today + hour:minute, or false when the fields make no time.
bool scheduledToday(double today, int hour, int minute, double& scheduled)
{
    platform::DayTime time = 0;
    if (!platform::tryEncodeTime(hour, minute, 0, 0, time))
        return false;
    scheduled = today + time;
    return true;
}

QString programFailure(int code, const QString& commandLine)
{
    switch (code) {
    case ShellOutOfResources:
        return QStringLiteral("There was not enough memory or resources to run %1").arg(commandLine);
    case ShellFileNotFound:
        return QStringLiteral("The file %1 does not exist").arg(commandLine);
    case ShellPathNotFound:
        return QStringLiteral("The path %1 does not exist").arg(commandLine);
    case ShellBadFormat:
        return QStringLiteral("%1 is not a valid executable").arg(commandLine);
    default:
        return {};
    }
}

QString kestrumFailure(int code)
{
    switch (code) {
    case ShellOutOfResources:
        return QStringLiteral("There was not enough memory or resources to run Kestrum");
    case ShellFileNotFound:
        return QStringLiteral("The Kestrum program file does not exist");
    case ShellPathNotFound:
        return QStringLiteral("The specified path to Kestrum does not exist");
    case ShellBadFormat:
        return QStringLiteral("Kestrum is not a valid executable");
    default:
        return {};
    }
}

void showFailures(const QStringList& messages)
{
    for (const QString& message : messages)
        if (!message.isEmpty())
            showError(message);
}

// Once events deleted unrun by one tick, named in one box, its text told for one event or for several.
QString deletedEventsMessage(const QStringList& events, const QString& one, const QString& several)
{
    if (events.isEmpty())
        return {};
    return (events.size() == 1 ? one : several) + QStringLiteral("\n\n") + events.join(u'\n');
}

// Their time long past.
QString passedUnrunMessage(const QStringList& events)
{
    return deletedEventsMessage(events,
                                QStringLiteral("This event was not run: its time had passed before Tollin could run "
                                               "it, and it has been deleted."),
                                QStringLiteral("These events were not run: their times had passed before Tollin could "
                                               "run them, and they have been deleted."));
}

// An earlier Tollin ran or deleted them without the file recording it: whether they ran is not known.
QString unrecordedMessage(const QStringList& events)
{
    return deletedEventsMessage(events,
                                QStringLiteral("This event has been deleted: its time had passed while Tollin could "
                                               "not write its settings file, so whether it ran could not be recorded."),
                                QStringLiteral("These events have been deleted: their times had passed while Tollin "
                                               "could not write its settings file, so whether they ran could not be "
                                               "recorded."));
}

bool sameMinute(const platform::DayTimeParts& a, const platform::DayTimeParts& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute;
}

} // namespace

MinuteEngine::Now::Now(double value)
    : value(value), parts(platform::decodeDateTime(value)), midnight(platform::encodeDate(parts.year, parts.month, parts.day))
{
}

MinuteEngine::MinuteEngine(EventTable& table, MinuteEngineHost& host, ShellLauncher launcher, QObject* parent)
    : QObject(parent), TimerMinute(new QTimer(this)), table_(table), host_(host), launch_(std::move(launcher)),
      kestrumFile_(readKestrumFile())
{
    TimerMinute->setObjectName(QStringLiteral("TimerMinute"));
    TimerMinute->setSingleShot(true);
    TimerMinute->setTimerType(Qt::PreciseTimer);
    connect(TimerMinute, &QTimer::timeout, this, &MinuteEngine::TimerMinuteTimer);
    TimerMinute->start(FirstTickMs);
}

MinuteEngine::MinuteEngine(EventTable& table, MinuteEngineHost& host, QObject* parent)
    : MinuteEngine(table, host, shellExecute, parent)
{
}

// The boxes a tick has to show (failed launches, a settings file that cannot be written) come after the walk
// through the table and after the next tick is armed: however long the user leaves one open, the ticks keep
// their minutes, each run inside the box's own event loop.
void MinuteEngine::TimerMinuteTimer()
{
    TimerMinute->stop();
    const Now now{platform::now()};
    Told told;
    int slot = 0;
    while (slot < table_.count()) {
        const int before = table_.count();
        if (!checkEvent(slot, now, told) || table_.count() == before)
            ++slot; // a deleted Once event brings the next event into this slot
    }
    armNextTick(now);
    table_.StoreRuns(); // this tick's runs, and those earlier ticks could not store
    showFailures(told.failures << passedUnrunMessage(told.passedUnrun) << unrecordedMessage(told.unrecorded));
}

// The next tick falls just after the next minute boundary of the wall clock as it reads once the tick's work is
// done, so a late tick (a suspend, a clock change) realigns by itself; a tick whose work ran into the next
// minute is followed at once.
void MinuteEngine::armNextTick(const Now& tick)
{
    const Now done{platform::now()};
    TimerMinute->start(sameMinute(done.parts, tick.parts) ? (60 - done.parts.second) * 1000 : 0);
}

// Returns true when the event was a Once event whose time had come, which is then deleted; one whose time had
// long passed is deleted unrun and named in passedUnrun, and one an earlier Tollin handled without recording it
// is deleted unrun and named in unrecorded.
bool MinuteEngine::checkEvent(int slot, const Now& now, Told& told)
{
    const tollin::event& e = table_[slot];
    if (!e.enabled)
        return false;
    const platform::DayTimeParts& today = now.parts;
    const double midnight = now.midnight;
    double scheduled = 0;
    switch (e.frequency) {
    case Once: {
        platform::DayTime date = 0;
        if (!platform::tryEncodeDate(e.year, e.month, e.dayOfMonth, date) || !scheduledToday(date, e.hour, e.minute, scheduled)
            || now.value - scheduled <= 0)
            return false;
        const QString named = QStringLiteral("%1 (%2)").arg(e.name, ScheduleSentence(e));
        const bool runs = now.value - scheduled < LateLimitDays && !handledUnrecorded(scheduled);
        if (runs)
            told.failures << launch(slot);
        else
            (handledUnrecorded(scheduled) ? told.unrecorded : told.passedUnrun) << named;
        host_.DeleteOnceEvent(slot, runs ? now.value : 0);
        table_.RunsChanged();
        return true;
    }
    case Hourly:
        if (IsDayEnabled(platform::dayOfWeek(now.value), slot) && scheduledToday(midnight, today.hour, e.minute, scheduled))
            runIfDue(slot, scheduled, now.value, told.failures);
        break;
    case Daily:
        if (IsDayEnabled(platform::dayOfWeek(now.value), slot) && scheduledToday(midnight, e.hour, e.minute, scheduled))
            runIfDue(slot, scheduled, now.value, told.failures);
        break;
    case Monthly:
        if (today.day == e.dayOfMonth && scheduledToday(midnight, e.hour, e.minute, scheduled))
            runIfDue(slot, scheduled, now.value, told.failures);
        break;
    case Annually:
        if (today.day == e.dayOfMonth && today.month == e.month && scheduledToday(midnight, e.hour, e.minute, scheduled))
            runIfDue(slot, scheduled, now.value, told.failures);
        break;
    default:
        break;
    }
    return false;
}

// A failed launch counts as a run.
void MinuteEngine::runIfDue(int slot, double scheduled, double now, QStringList& failures)
{
    if (!IsEventDue(table_[slot].lastOccurrence, scheduled, now) || handledUnrecorded(scheduled))
        return;
    failures << launch(slot);
    table_[slot].lastOccurrence = now;
    table_.RunsChanged();
}

bool MinuteEngine::IsEventDue(double lastOccurrence, double scheduled, double now)
{
    return now - scheduled > 0 && now - scheduled < LateLimitDays && now - lastOccurrence > RepeatGuardDays;
}

// An earlier Tollin's ticks took this time in, and it could not write what they did.
bool MinuteEngine::handledUnrecorded(double scheduled) const { return scheduled <= table_.UnrecordedUntil(); }

bool MinuteEngine::IsDayEnabled(int weekday, int slot) const
{
    return weekday >= 1 && weekday <= 7 && (table_[slot].dayFlags & (1u << (weekday - 1)));
}

void MinuteEngine::RunEvent(int slot) { showFailures({launch(slot)}); }

// The message of a failed launch, empty when it started (or showed a reminder).
QString MinuteEngine::launch(int slot)
{
    const tollin::event& e = table_[slot];
    switch (e.type) {
    case TypeReminder: {
        const bool withFile = e.reminder.soundAlarm && e.reminder.playWAV;
        host_.ShowReminder(e.name, e.reminder.message, e.reminder.soundAlarm, e.reminder.repeatAlarm,
                           withFile ? e.reminder.WAVFile : QString());
        return {};
    }
    case TypeRunProgram:
        return runProgram(e);
    case TypeRunKestrum:
        return runKestrum(e);
    default:
        return {};
    }
}

QString MinuteEngine::runProgram(const tollin::event& e)
{
    const SplitCommand command = SplitCommandLine(e.program.commandLine);
    return programFailure(launch_(command.programFile, command.parameters, e.program.startUpFolder),
                          e.program.commandLine);
}

// Kestrum finds its string table in its own folder, so it always starts there.
QString MinuteEngine::runKestrum(const tollin::event& e)
{
    const QString folder = kestrumFile_.isEmpty() ? QString() : platform::extractFileDir(kestrumFile_);
    return kestrumFailure(launch_(kestrumFile_, BuildKestrumCommandLine(e.kestrum), folder));
}

} // namespace tollin
