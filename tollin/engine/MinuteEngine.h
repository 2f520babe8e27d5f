#pragma once
// Once a minute, just after each minute boundary, runs the events of the table that are due: a reminder, a
// program started through the shell, or Kestrum started with the options of an automated contact.

#include "tollin/engine/EventTable.h"
#include "platform/DayTime.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace tollin {

// The main window: it shows reminders and deletes a Once event from its list and the table; the engine has
// the settings file written. ranAt is the time the Once event ran, 0 when its time had passed long before.
class MinuteEngineHost {
public:
    virtual ~MinuteEngineHost() = default;
    virtual void ShowReminder(const QString& title, const QString& message, bool soundAlarm, bool repeatAlarm,
                              const QString& soundFile) = 0;
    virtual void DeleteOnceEvent(int slot, double ranAt) = 0;
};

// shellExecute's signature; tests put a fake in its place.
using ShellLauncher = std::function<int(const QString& file, const QString& parameters, const QString& folder)>;

class MinuteEngine : public QObject {
    Q_OBJECT
public:
    // Kestrum's program file is read here, once, from the settings store.
    MinuteEngine(EventTable& table, MinuteEngineHost& host, ShellLauncher launcher, QObject* parent = nullptr);
    MinuteEngine(EventTable& table, MinuteEngineHost& host, QObject* parent = nullptr);

    QTimer* TimerMinute; // single-shot, first tick after 1000 ms; each tick arms the next

    void TimerMinuteTimer();
    static bool IsEventDue(double lastOccurrence, double scheduled, double now);
    bool IsDayEnabled(int weekday, int slot) const; // weekday 1 Sunday ... 7 Saturday
    void RunEvent(int slot);

    QString kestrumFile() const { return kestrumFile_; }

private:
    // The wall-clock time a tick read, split once.
    struct Now {
        explicit Now(double value);
        double value;
        platform::DayTimeParts parts;
        double midnight;
    };

    // What a tick tells once it has walked the table.
    struct Told {
        QStringList failures;    // launches that failed
        QStringList passedUnrun; // Once events whose time had long passed
        QStringList unrecorded;  // Once events an earlier Tollin handled without recording it
    };

    bool checkEvent(int slot, const Now& now, Told& told);
    void runIfDue(int slot, double scheduled, double now, QStringList& failures);
    bool handledUnrecorded(double scheduled) const;
    void armNextTick(const Now& tick);
    QString launch(int slot);
    QString runProgram(const tollin::event& e);
    QString runKestrum(const tollin::event& e);

    EventTable& table_;
    MinuteEngineHost& host_;
    ShellLauncher launch_;
    QString kestrumFile_;
};

} // namespace tollin
