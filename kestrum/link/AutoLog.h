#pragma once
// "Autolog.txt" beside the program: the automated contact's progress, one line at a time, each beginning with
// the date and time. Lines are appended in Windows-1252 and end in CR LF; the file is opened for each line
// and closed after it. A line that cannot be written goes to standard error, after one warning per contact
// with the reason: the log never stops the contact.

#include "platform/DayTime.h"

#include <QString>

class AutoLog {
public:
    static constexpr const char* FileName = "Autolog.txt";

    static QString Path();
    // The date and time as the log writes them at the start of a line.
    static QString Stamp(platform::DayTime now);
    static bool AppendLine(const QString& line);
    static void ResetFailureReport(); // a new contact warns again
};
