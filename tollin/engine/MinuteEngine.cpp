#include "tollin/engine/MinuteEngine.h"

#include "tollin/engine/CommandLines.h"
#include "tollin/engine/Messages.h"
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

void showFailure(const QString& message)
{
    if (!message.isEmpty())
        showError(message);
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

// The next tick falls just after the next minute boundary of the wall clock, so a late tick (a suspend, a
// clock change) realigns by itself.
void MinuteEngine::TimerMinuteTimer()
{
    TimerMinute->stop();
    const Now now{platform::now()};
    int slot = 0;
    while (slot < table_.count()) {
        const int before = table_.count();
        if (!checkEvent(slot, now) || table_.count() == before)
            ++slot; // a deleted Once event brings the next event into this slot
    }
    table_.StoreRuns(); // this tick's runs, and those earlier ticks could not store
    TimerMinute->start((60 - now.parts.second) * 1000);
}

// Returns true when the event was a Once event whose time had come, which is then deleted.
bool MinuteEngine::checkEvent(int slot, const Now& now)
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
        if (now.value - scheduled < LateLimitDays)
            RunEvent(slot);
        host_.DeleteOnceEvent(slot);
        table_.RunsChanged();
        return true;
    }
    case Hourly:
        if (IsDayEnabled(platform::dayOfWeek(now.value), slot) && scheduledToday(midnight, today.hour, e.minute, scheduled))
            runIfDue(slot, scheduled, now.value);
        break;
    case Daily:
        if (IsDayEnabled(platform::dayOfWeek(now.value), slot) && scheduledToday(midnight, e.hour, e.minute, scheduled))
            runIfDue(slot, scheduled, now.value);
        break;
    case Monthly:
        if (today.day == e.dayOfMonth && scheduledToday(midnight, e.hour, e.minute, scheduled))
            runIfDue(slot, scheduled, now.value);
        break;
    case Annually:
        if (today.day == e.dayOfMonth && today.month == e.month && scheduledToday(midnight, e.hour, e.minute, scheduled))
            runIfDue(slot, scheduled, now.value);
        break;
    default:
        break;
    }
    return false;
}

// A failed launch counts as a run.
void MinuteEngine::runIfDue(int slot, double scheduled, double now)
{
    if (!IsEventDue(table_[slot].lastOccurrence, scheduled, now))
        return;
    RunEvent(slot);
    table_[slot].lastOccurrence = now;
    table_.RunsChanged();
}

bool MinuteEngine::IsEventDue(double lastOccurrence, double scheduled, double now)
{
    return now - scheduled > 0 && now - scheduled < LateLimitDays && now - lastOccurrence > RepeatGuardDays;
}

bool MinuteEngine::IsDayEnabled(int weekday, int slot) const
{
    return weekday >= 1 && weekday <= 7 && (table_[slot].dayFlags & (1u << (weekday - 1)));
}

void MinuteEngine::RunEvent(int slot)
{
    const tollin::event e = table_[slot]; // a copy: the table may change while a failure box is open
    switch (e.type) {
    case TypeReminder: {
        const bool withFile = e.reminder.soundAlarm && e.reminder.playWAV;
        host_.ShowReminder(e.name, e.reminder.message, e.reminder.soundAlarm, e.reminder.repeatAlarm,
                           withFile ? e.reminder.WAVFile : QString());
        break;
    }
    case TypeRunProgram:
        runProgram(e);
        break;
    case TypeRunKestrum:
        runKestrum(e);
        break;
    default:
        break;
    }
}

void MinuteEngine::runProgram(const tollin::event& e)
{
    const SplitCommand command = SplitCommandLine(e.program.commandLine);
    showFailure(programFailure(launch_(command.programFile, command.parameters, e.program.startUpFolder),
                               e.program.commandLine));
}

// Kestrum finds its string table in its own folder, so it always starts there.
void MinuteEngine::runKestrum(const tollin::event& e)
{
    const QString folder = kestrumFile_.isEmpty() ? QString() : platform::extractFileDir(kestrumFile_);
    showFailure(kestrumFailure(launch_(kestrumFile_, BuildKestrumCommandLine(e.kestrum), folder)));
}

} // namespace tollin
