#pragma once
// Tollin's table of at most 100 events and its settings file "Tollin.ess" (an INI file beside the program).
// The table is dense: events occupy slots 0 to count()-1. A legacy "Vevava.did" in the same folder is
// imported once, when "Tollin.ess" does not exist yet.

#include "tollin/engine/Event.h"

#include <QString>
#include <array>

namespace tollin {

// The list that shows the table row by row (row n shows slot n).
class EventTableListener {
public:
    virtual ~EventTableListener() = default;
    virtual void UpdateEventRow(int slot) = 0;
};

class EventTable {
public:
    static constexpr int MaxEvents = 100;

    explicit EventTable(const QString& folder); // the folder of "Tollin.ess" and "Vevava.did"

    QString settingsFile() const { return settingsFile_; }
    QString legacyFile() const { return legacyFile_; }
    void setListener(EventTableListener* listener) { listener_ = listener; }

    event& operator[](int slot) { return events_.at(slot); }
    const event& operator[](int slot) const { return events_.at(slot); }
    int count() const; // the first free slot

    bool LoadSchedules(); // true when at least one event was loaded from either file
    bool SaveSchedules(); // true when "Tollin.ess" was written; a failure is shown and leaves the old file
    // The slot takes the event only as the file does: a failure is shown and leaves the table and the file as they
    // were.
    bool SaveEvent(int slot, const event& e);

    // The changes that the file does not hold yet: the Once events the engine deleted and the times of its runs,
    // and the user's deletions. Until they are written, a Tollin started again soon would run those events again,
    // and a deleted event would come back.
    void RunsChanged() { unstoredRuns_ = runsSinceWrite_ = true; }
    // Writes them, if any; of failures in a row only the first is told. A failure leaves a mark beside the file
    // that the events due until the tick were handled, so that a Tollin started again without the file written
    // neither runs them again nor tells them as missed.
    void StoreRuns();
    void StoreRunsAtEnd(); // Tollin's last chance: a failure asks Retry or Cancel
    void StoreDeletion();  // the deletion stands; a failure is told, and the deletion is stored with the runs

    void CompactEvents();        // closes the gaps left by freed slots, keeping the order
    void DeleteEvent(int slot);  // frees the slot and closes the gap
    // The slot an event is in once the event of deletedSlot is deleted; -1 when it is that event.
    static int SlotAfterDeletion(int slot, int deletedSlot);
    // The last tick of an earlier Tollin that could not write the file, as its mark found at load; 0 when there
    // is none. An event due at or before it was run or deleted then, but the file could not record that.
    double UnrecordedUntil() const { return unrecordedUntil_; }

    static void SetSingleDay(int day, std::uint32_t& dayFlags); // day 1 Sunday ... 7 Saturday; others clear all
    void ClearReminderOptions(int slot);
    void ClearProgramOptions(int slot);
    void ResetKestrumOptions(int slot);

private:
    bool readSettingsFile();
    bool writeSettingsFile(QString& failure); // failure: the message that tells why it was not written
    bool importLegacyFile();
    void markRunsUnrecorded();
    void updateRows();

    QString settingsFile_;
    QString legacyFile_;
    QString unrecordedMark_;
    EventTableListener* listener_ = nullptr;
    std::array<event, MaxEvents> events_{};
    bool unstoredRuns_ = false;
    bool unstoredDeletion_ = false;
    bool runsFailureTold_ = false;
    bool runsSinceWrite_ = false; // the engine ran or deleted an event since the file was last written
    bool runsMarked_ = false;     // the mark of the unrecorded runs stands
    double unrecordedUntil_ = 0;
};

} // namespace tollin
