/*
 * Keeps up to MaxEvents scheduled events in a dense table and loads them from Tollin.ess, or, when
 * that file is absent, imports the legacy Vevava.did. Loading reads each EventN section into slot
 * N, then compacts the table so every in-use slot comes first, and asks the listener to refresh
 * each row. Every write goes through writeSettingsFile, which rebuilds the file from the in-use
 * slots and, on success, clears all pending-write flags and removes the Tollin.unrecorded mark.
 * SaveSchedules, SaveEvent, StoreRuns, StoreDeletion and StoreRunsAtEnd differ in how a failed
 * write is reported and what is kept or rolled back.
 */
#include "tollin/engine/EventTable.h"

#include "tollin/engine/LegacyImport.h"
#include "tollin/engine/Messages.h"
#include "platform/DayTime.h"
#include "platform/IniFile.h"
#include "platform/SettingsWriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace tollin {
namespace {

const QString General = QStringLiteral("General");
const QString EssVersion = QStringLiteral("ESS Version");
// Positions match the EventType codes (Reminder 0, Program 1, Kestrum 2), and FrequencyNames below
// matches EventFrequency, so a code and its text convert by index in both directions.
const QStringList TypeNames = {QStringLiteral("Reminder"), QStringLiteral("Program"), QStringLiteral("Kestrum")};
const QStringList FrequencyNames = {QStringLiteral("Once"), QStringLiteral("Hourly"), QStringLiteral("Daily"),
                                    QStringLiteral("Monthly"), QStringLiteral("Annually")};
// The index is the bit in dayFlags: Sunday is bit 0 and Saturday bit 6, the seven bits of AllDays.
const QStringList DayKeys = {QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                             QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                             QStringLiteral("Saturday")};

QString sectionName(int slot) { return QStringLiteral("Event") + QString::number(slot); }

QString codeName(const QStringList& names, int code)
{
    // A code outside the list, such as a type of 3, is written as "Unknown", which codeOf reads
    // back as code 0.
    return code >= 0 && code < names.size() ? names[code] : QStringLiteral("Unknown");
}

// Compared as written; an unknown text gives code 0.
int codeOf(const QStringList& names, const QString& text) { return std::max(0, int(names.indexOf(text))); }

// A value is one line: each line break is stored as \n and each backslash as \\.
QString escapeLines(QString text)
{
    // CRLF is folded first so that a Windows line break is stored as one \n rather than two; a
    // lone \r is still written as \n below.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString escaped;
    for (const QChar ch : text) {
        if (ch == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (ch == u'\n' || ch == u'\r')
            escaped += QStringLiteral("\\n");
        else
            escaped += ch;
    }
    return escaped;
}

// Undoes only \n and \\; any other backslash stays as it is.
QString unescapeLines(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        // Pairs are consumed left to right, so the stored characters \\n become a backslash
        // followed by n, not a line break; a trailing lone backslash has no next character and is
        // kept.
        if (text[i] == u'\\' && (next == u'n' || next == u'\\')) {
            plain += next == u'n' ? QChar(u'\n') : QChar(u'\\');
            ++i;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

void readReminderKeys(const platform::IniFile& ini, const QString& section, reminder_opts_t& r)
{
    // Only the message goes through unescapeLines, matching writeTypeKeys, which escapes only that
    // field; the "Error Reading ..." defaults fill in any missing key.
    r.message = unescapeLines(ini.readString(section, "ReminderMessage", "Error Reading Message"));
    r.soundAlarm = ini.readBool(section, "ReminderSoundAlarm", false);
    r.playWAV = ini.readBool(section, "ReminderPlayWAV", false);
    r.WAVFile = ini.readString(section, "ReminderWAVFile", "Error Reading WAVFile");
    r.repeatAlarm = ini.readBool(section, "ReminderRepeatAlarm", false);
}

void readProgramKeys(const platform::IniFile& ini, const QString& section, program_opts_t& p)
{
    p.commandLine = ini.readString(section, "ProgramCommandLine", "Error Reading CommandLine");
    p.startUpFolder = ini.readString(section, "ProgramStartUpFolder", "Error Reading StartUpFolder");
    p.runMinimized = ini.readBool(section, "ProgramRunMinimized", false);
}

void readKestrumKeys(const platform::IniFile& ini, const QString& section, kestrum_opts_t& k)
{
    // A missing KestrumDownloadAll reads as true, the same default that ResetKestrumOptions gives.
    k.downloadAll = ini.readBool(section, "KestrumDownloadAll", true);
    k.clearRestart = ini.readBool(section, "KestrumClearRestart", false);
    k.updateTime = ini.readBool(section, "KestrumUpdateTime", false);
    k.modemContact = ini.readBool(section, "KestrumModemContact", false);
    k.phoneNumber = ini.readString(section, "KestrumPhoneNumber", "Error Reading PhoneNumber");
    k.networkNo = ini.readInteger(section, "KestrumNetworkNo", 0);
    k.runMinimized = ini.readBool(section, "KestrumRunMinimized", false);
    k.sendSetup = ini.readBool(section, "KestrumSendSetup", false);
    k.setupFile = ini.readString(section, "KestrumSetupFile", "Error Reading SetupFile");
}

void writeTypeKeys(platform::IniFile& ini, const QString& section, const event& e)
{
    // Only the options of the event's own type are written; a type outside the three codes writes
    // no option keys, and its "Unknown" type text reads back as a reminder.
    switch (e.type) {
    case TypeReminder:
        ini.writeString(section, "ReminderMessage", escapeLines(e.reminder.message));
        ini.writeBool(section, "ReminderSoundAlarm", e.reminder.soundAlarm);
        ini.writeBool(section, "ReminderPlayWAV", e.reminder.playWAV);
        ini.writeString(section, "ReminderWAVFile", e.reminder.WAVFile);
        ini.writeBool(section, "ReminderRepeatAlarm", e.reminder.repeatAlarm);
        break;
    case TypeRunProgram:
        ini.writeString(section, "ProgramCommandLine", e.program.commandLine);
        ini.writeString(section, "ProgramStartUpFolder", e.program.startUpFolder);
        ini.writeBool(section, "ProgramRunMinimized", e.program.runMinimized);
        break;
    case TypeRunKestrum:
        ini.writeBool(section, "KestrumDownloadAll", e.kestrum.downloadAll);
        ini.writeBool(section, "KestrumClearRestart", e.kestrum.clearRestart);
        ini.writeBool(section, "KestrumUpdateTime", e.kestrum.updateTime);
        ini.writeBool(section, "KestrumModemContact", e.kestrum.modemContact);
        ini.writeString(section, "KestrumPhoneNumber", e.kestrum.phoneNumber);
        ini.writeInteger(section, "KestrumNetworkNo", e.kestrum.networkNo);
        ini.writeBool(section, "KestrumRunMinimized", e.kestrum.runMinimized);
        ini.writeBool(section, "KestrumSendSetup", e.kestrum.sendSetup);
        ini.writeString(section, "KestrumSetupFile", e.kestrum.setupFile);
        break;
    default:
        break;
    }
}

void writeEvent(platform::IniFile& ini, const QString& section, const event& e)
{
    ini.writeBool(section, "Enabled", e.enabled);
    ini.writeString(section, "Name", e.name);
    ini.writeString(section, "Type", codeName(TypeNames, e.type));
    ini.writeString(section, "Frequency", codeName(FrequencyNames, e.frequency));
    writeTypeKeys(ini, section, e);
    // The key keeps the spelling LastOccurance that readSettingsFile also reads; changing only one
    // of them would lose every event's last run.
    ini.writeFloat(section, "LastOccurance", e.lastOccurrence);
    ini.writeInteger(section, "Minute", e.minute);
    ini.writeInteger(section, "Hour", e.hour);
    ini.writeInteger(section, "DayOfMonth", e.dayOfMonth);
    for (int day = 0; day < DayKeys.size(); ++day)
        ini.writeBool(section, DayKeys[day], e.dayFlags & (1u << day));
    ini.writeInteger(section, "Month", e.month);
    ini.writeInteger(section, "Year", e.year);
}

} // namespace

// All three files sit in the one folder: the settings, the legacy file imported when the settings
// are absent, and the mark recording that a write failed to store runs.
EventTable::EventTable(const QString& folder)
    : settingsFile_(folder + QStringLiteral("/Tollin.ess")), legacyFile_(folder + QStringLiteral("/Vevava.did")),
      unrecordedMark_(folder + QStringLiteral("/Tollin.unrecorded"))
{
}

int EventTable::count() const
{
    // Counts the leading in-use slots; this is the number of events only because CompactEvents
    // keeps every in-use slot before every free one.
    return int(std::find_if(events_.begin(), events_.end(), [](const event& e) { return !e.inUse; }) - events_.begin());
}

bool EventTable::LoadSchedules()
{
    const bool existed = QFileInfo::exists(settingsFile_);
    const QFileInfo mark(unrecordedMark_);
    // The mark's modification time gives the time up to which runs went unrecorded; it counts only
    // when the settings file exists, and is 0 otherwise.
    unrecordedUntil_ = existed && mark.exists() ? platform::fromQDateTime(mark.lastModified()) : 0;
    return existed ? readSettingsFile() : importLegacyFile();
}

// Hand-edited files may leave gaps between section numbers: the table is made dense before the rows are built.
bool EventTable::readSettingsFile()
{
    const platform::IniFile ini(settingsFile_);
    // A missing or different version, such as 2, returns false before any slot is touched, leaving
    // the table as it was.
    if (ini.readFloat(General, EssVersion, 0) != 1.0)
        return false;
    // Sections are looked up only by number below MaxEvents, so Event0, Event2 and Event5 fill
    // slots 0, 2 and 5 and compaction moves them to 0, 1 and 2; a section numbered MaxEvents or
    // higher is ignored.
    for (int slot = 0; slot < MaxEvents; ++slot) {
        const QString section = sectionName(slot);
        if (!ini.sectionExists(section))
            continue;
        // A slot whose section is absent keeps whatever it held; for a present section, the reads
        // below set every field of the event.
        event& e = events_[slot];
        e.inUse = true;
        e.enabled = ini.readBool(section, "Enabled", false);
        e.name = ini.readString(section, "Name", "Error Reading Event Name");
        e.type = std::uint8_t(codeOf(TypeNames, ini.readString(section, "Type", "Unknown")));
        e.frequency = std::int8_t(codeOf(FrequencyNames, ini.readString(section, "Frequency", "Unknown")));
        // The two unused option records are reset so that only the event's own type carries data;
        // codeOf allows only three codes, so the default branch handles Kestrum alone.
        switch (e.type) {
        case TypeReminder:
            readReminderKeys(ini, section, e.reminder);
            ClearProgramOptions(slot);
            ResetKestrumOptions(slot);
            break;
        case TypeRunProgram:
            readProgramKeys(ini, section, e.program);
            ClearReminderOptions(slot);
            ResetKestrumOptions(slot);
            break;
        default:
            readKestrumKeys(ini, section, e.kestrum);
            ClearReminderOptions(slot);
            ClearProgramOptions(slot);
            break;
        }
        e.lastOccurrence = ini.readFloat(section, "LastOccurance", 0);
        e.minute = std::uint16_t(ini.readInteger(section, "Minute", 0));
        e.hour = std::uint16_t(ini.readInteger(section, "Hour", 0));
        // Missing date keys default to day 1, month 1 and year 1999; values are narrowed to 16
        // bits, so a Year of 70000 is stored as 4464.
        e.dayOfMonth = std::uint16_t(ini.readInteger(section, "DayOfMonth", 1));
        e.dayFlags = 0;
        for (int day = 0; day < DayKeys.size(); ++day)
            if (ini.readBool(section, DayKeys[day], false))
                e.dayFlags |= 1u << day;
        e.month = std::uint16_t(ini.readInteger(section, "Month", 1));
        e.year = std::uint16_t(ini.readInteger(section, "Year", 1999));
    }
    // Compaction must come before updateRows, which refreshes rows 0 to count()-1 and would
    // otherwise stop at the first gap.
    CompactEvents();
    updateRows();
    return count() > 0;
}

// An empty legacy file stays and nothing is written; after a saved import the legacy file goes.
bool EventTable::importLegacyFile()
{
    QFile file(legacyFile_);
    // An unreadable or empty legacy file returns false before anything is written, so the file
    // stays in place.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 1)
        return false;
    // At most MaxLegacyBytes are read; the count returned decides this method's result, while
    // whatever the import put in the table is saved either way.
    const int imported = readLegacyEvents(file.read(MaxLegacyBytes), events_);
    file.close();
    updateRows();
    // The legacy file is removed only after a successful save, so a failed write leaves it to be
    // imported again at the next load.
    if (SaveSchedules())
        QFile::remove(legacyFile_);
    return imported > 0;
}

void EventTable::updateRows()
{
    // Without a listener the table still loads; only the row refresh is skipped.
    if (!listener_)
        return;
    for (int slot = 0; slot < count(); ++slot)
        listener_->UpdateEventRow(slot);
}

bool EventTable::SaveSchedules()
{
    QString failure;
    if (writeSettingsFile(failure))
        return true;
    showError(failure);
    return false;
}

// The event is back in its slot before the box shows: the ticks run inside the box's loop, and what they do to the
// table stays.
bool EventTable::SaveEvent(int slot, const event& e)
{
    const event kept = std::exchange(events_.at(slot), e);
    QString failure;
    if (writeSettingsFile(failure))
        return true;
    // On failure the slot gets back its earlier event, so the table matches the file still on
    // disk.
    events_[slot] = kept;
    showError(failure);
    return false;
}

// Tried again at every minute; the user, told once, is not asked about it every minute.
void EventTable::StoreRuns()
{
    QString failure;
    // Nothing is written when no run is pending; a successful write clears the flags, so the
    // following minutes do nothing.
    if (!unstoredRuns_ || writeSettingsFile(failure))
        return;
    // Each failed minute rewrites the mark, so its modification time follows the latest failing
    // tick.
    markRunsUnrecorded();
    if (!std::exchange(runsFailureTold_, true)) // told before the box shows: the ticks go on while it does
        showError(failure);
}

// The mark is an empty file, which a full disk still takes; its time is the tick's.
void EventTable::markRunsUnrecorded()
{
    QFile mark(unrecordedMark_);
    // runsMarked_ is true only if both the open and the time change succeed; StoreRunsAtEnd
    // chooses its warning text by it.
    runsMarked_ = mark.open(QIODevice::WriteOnly)
                  && mark.setFileTime(platform::toQDateTime(platform::now()), QFileDevice::FileModificationTime);
}

void EventTable::StoreRunsAtEnd()
{
    if (!unstoredRuns_)
        return;
    // The callback builds the failure text on each call and appends what would be lost; with both
    // a deletion and runs pending, the two clauses are joined by ", and ".
    settingswrite::retryOrCancel(
        [this](QString& failure) {
            if (writeSettingsFile(failure))
                return true;
            failure += QStringLiteral("\n\nIf Tollin ends without it, ");
            if (unstoredDeletion_)
                failure += QStringLiteral("an event deleted since the file was last written comes back when Tollin "
                                          "is started again");
            if (unstoredDeletion_ && runsSinceWrite_)
                failure += QStringLiteral(", and ");
            if (runsSinceWrite_)
                failure += runsMarked_
                               ? QStringLiteral("the file does not record the events run since it was last written: "
                                                "started again, Tollin runs none of them again and deletes a Once "
                                                "event among them, saying that its run could not be recorded")
                               : QStringLiteral("the file does not record the events run since it was last written: "
                                                "one may run again when Tollin is started within a minute and a half "
                                                "of its time, and a Once event among them may otherwise be told as not "
                                                "run");
            failure += u'.';
            return false;
        },
        askError);
}

// A deletion the file refuses stands, as the engine's runs do, and is written with them each minute: taken back
// after the box, it would also take back what the ticks inside the box's loop did to the table.
void EventTable::StoreDeletion()
{
    // The flags are set before the write so that a success clears them at once, while a failure
    // leaves the deletion pending for StoreRuns each minute and for StoreRunsAtEnd.
    unstoredRuns_ = unstoredDeletion_ = true;
    QString failure;
    if (writeSettingsFile(failure))
        return;
    // Marking the failure as told keeps StoreRuns from showing a second box for the same failing
    // file.
    runsFailureTold_ = true; // told before the box shows: the ticks go on while it does
    showError(failure + QStringLiteral("\n\nThe event is deleted here; Tollin writes the file again each minute "
                                       "until it takes the deletion, and once more when Tollin ends."));
}

// A fresh file replaces the old one in one step, so a failed write leaves the old file whole.
bool EventTable::writeSettingsFile(QString& failure)
{
    const bool existed = QFileInfo::exists(settingsFile_);
    platform::IniFile ini(settingsFile_);
    // The file is rebuilt from an empty state, so sections of events that were deleted or moved by
    // compaction do not linger.
    ini.clear();
    ini.writeFloat(General, EssVersion, 1);
    // Slots are written under their own numbers, so a compacted table writes Event0 onward with no
    // gaps.
    for (int slot = 0; slot < MaxEvents; ++slot)
        if (events_[slot].inUse)
            writeEvent(ini, sectionName(slot), events_[slot]);
    QString reason;
    if (ini.updateFile(&reason)) {
        // One success clears every pending state at once, including the unrecorded mark, because
        // the file now holds the current table.
        unstoredRuns_ = unstoredDeletion_ = runsFailureTold_ = runsSinceWrite_ = runsMarked_ = false;
        QFile::remove(unrecordedMark_);
        return true;
    }
    // The message tells creating apart from overwriting by whether the file existed before this
    // write, and ends with the native path and the reason updateFile gave.
    failure = (existed ? QStringLiteral("Cannot overwrite old schedule settings!")
                       : QStringLiteral("Cannot create schedule settings file!"))
              + QStringLiteral("\n\n") + QDir::toNativeSeparators(settingsFile_) + QStringLiteral(": ") + reason;
    return false;
}

void EventTable::CompactEvents()
{
    // stable_partition keeps in-use events in their order, so slots A, free, B become A, B, free;
    // the freed tail is then reset to default events.
    const auto firstFree = std::stable_partition(events_.begin(), events_.end(), [](const event& e) { return e.inUse; });
    std::fill(firstFree, events_.end(), event{});
}

void EventTable::DeleteEvent(int slot)
{
    events_.at(slot).inUse = false;
    CompactEvents();
}

// Maps a slot index across a deletion: with slot 4 deleted, slot 6 becomes 5, slot 2 stays 2, and
// slot 4 itself gives -1.
int EventTable::SlotAfterDeletion(int slot, int deletedSlot)
{
    if (deletedSlot == slot)
        return -1;
    return deletedSlot < slot ? slot - 1 : slot;
}

void EventTable::SetSingleDay(int day, std::uint32_t& dayFlags)
{
    // Only the seven day bits are cleared; day runs from 1 for Sunday to 7 for Saturday, so 2 sets
    // bit 1, and a day outside 1 to 7 leaves no day set.
    dayFlags &= ~AllDays;
    if (day >= 1 && day <= 7)
        dayFlags |= 1u << (day - 1);
}

void EventTable::ClearReminderOptions(int slot) { events_.at(slot).reminder = reminder_opts_t{}; }

void EventTable::ClearProgramOptions(int slot) { events_.at(slot).program = program_opts_t{}; }

void EventTable::ResetKestrumOptions(int slot)
{
    events_.at(slot).kestrum = kestrum_opts_t{};
    // The Kestrum defaults differ from a zeroed record in one field, downloading all, which is on
    // as in readKestrumKeys.
    events_.at(slot).kestrum.downloadAll = true;
}

} // namespace tollin
