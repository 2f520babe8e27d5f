#pragma once
// One scheduled event of Tollin and its option records. Every event carries all three option records; only
// the one of its type is used and stored.

#include <QString>
#include <cstdint>

namespace tollin {

enum EventType : std::uint8_t { TypeReminder = 0, TypeRunProgram = 1, TypeRunKestrum = 2 };
enum EventFrequency : std::int8_t { Once = 0, Hourly = 1, Daily = 2, Monthly = 3, Annually = 4 };

constexpr std::uint32_t AllDays = 0x7F; // bit 0 Sunday ... bit 6 Saturday

struct reminder_opts_t {
    QString message;
    bool soundAlarm = false;
    bool playWAV = false;
    QString WAVFile;
    bool repeatAlarm = false; // the sound every 2 seconds until the reminder closes
};

struct program_opts_t {
    QString commandLine; // program file and parameters as one text
    QString startUpFolder;
    bool runMinimized = false;
};

struct kestrum_opts_t {
    bool downloadAll = false;
    bool clearRestart = false;
    bool updateTime = false;
    bool modemContact = false;
    QString phoneNumber;
    std::int32_t networkNo = 0; // 0: no networked logger
    bool runMinimized = false;
    bool sendSetup = false;
    QString setupFile;
};

struct event {
    bool inUse = false;
    bool enabled = false;
    QString name;
    std::uint8_t type = TypeReminder;
    std::int8_t frequency = Once;
    reminder_opts_t reminder;
    program_opts_t program;
    kestrum_opts_t kestrum;
    double lastOccurrence = 0; // day-based date-time of the last run; 0 = never
    std::uint16_t minute = 0;
    std::uint16_t hour = 0;
    std::uint16_t dayOfMonth = 0;
    std::uint32_t dayFlags = 0;
    std::uint16_t month = 0;
    std::uint16_t year = 0;
};

} // namespace tollin
