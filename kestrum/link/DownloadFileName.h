#pragma once
// Names of downloaded DAT files, built from the download settings' template: 20 bytes, one element code each,
// ended by the first 0. A counter element takes the first value whose name is not yet in the data folder.
// Also the estimate of the time a transfer still needs.

#include "platform/DayTime.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace DownloadFileName {

constexpr int TemplateLength = 20;

// "auto", "-" and a three-digit counter: auto-001.dat for the first download.
QByteArray defaultTemplate();

struct Result {
    QString fileName; // without folder
    bool free = true; // false when every counter value is taken; fileName is then the last one tried
};

// Codes 18 to 22 are counters of 1 to 5 digits.
bool isCounter(int code);
int counterDigits(int code); // 0 for a code that is no counter

// What an element other than a counter appends: a word, a character, a part of the date and time, the
// logger's name or a part of its serial number (given in file-name form); nothing for an unknown code.
QString elementText(int code, const platform::DayTimeParts& now, const QString& loggerName, const QString& serial);

// The name for the template at the given date and time. The logger's name and serial number go through the
// file-name form of logger names. The counter is searched in folder only.
Result build(const QByteArray& pattern, const platform::DayTimeParts& now, const QString& loggerName,
             const char* serialNo, const QString& folder);

// The time still needed (a fraction of a day) when the given block has arrived in order: half the
// difference between the total the rate so far gives and the time elapsed. A transfer that passed
// midnight counts the day.
double remainingTime(double transferStart, double timeOfDay, uint32_t totalBytes, int blockNumber);

} // namespace DownloadFileName
