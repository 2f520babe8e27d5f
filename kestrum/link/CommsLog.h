#pragma once
// "Comms Log.txt" beside the program: made anew at each contact with its "Starting Contact at " line, then
// one line for each trace line the comms debug window shows. Every line is appended by itself (open, append,
// close), so the file is complete even when the program ends abruptly. A log that cannot be made is the
// caller's to tell; a line that cannot be written later is dropped with one warning: the log never stops the
// link.

#include "platform/DayTime.h"

#include <QString>

class CommsLog {
public:
    static constexpr const char* FileName = "Comms Log.txt";

    static QString Path();
    // Empties the log, or makes it, and writes the first line; false, with the reason, when the file cannot be
    // written. The lines of a contact whose log could not be made are dropped without a further warning.
    static bool Start(platform::DayTime now, QString* failure);
    static bool Append(const QString& line);
};
