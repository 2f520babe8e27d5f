#pragma once
// Logger type files: the configuration files ("*.cfg") in the logger-files folder. Section "General" key
// "Name" of each names the logger type; the file name without its extension is the logger's serial number.

#include <QString>
#include <vector>

struct LoggerTypeFile {
    QString fileName; // without folder
    QString name;     // empty when the file names no type
};

// Every "*.cfg" of the folder in name order, with the type each one names.
std::vector<LoggerTypeFile> loggerTypeFiles(const QString& folder);

// The first file whose type name equals name exactly (letter case counts); empty when there is none.
QString findLoggerTypeFile(const QString& folder, const QString& name);
