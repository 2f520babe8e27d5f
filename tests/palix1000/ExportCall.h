#pragma once
// One call of the built translation library, loaded by name the way Kestrum loads it, with the arguments
// Kestrum passes by default and the flags and buffers that Kestrum owns.

#include "palix1000/Ml1000Trans.h"

#include <QString>
#include <map>
#include <string>

struct ExportCall {
    std::string source;
    std::string destination;
    char typeLetter = 'x';
    char language = 0;
    char dateFormat = 0;
    int linesPerFile = 0;
    int modeBits = 0;
    char separator = ',';
    char decimalSeparator = '.';
    const char* customPrefix = nullptr;
    int customLines = 0;

    int progress = -5;
    char statusText[50] = {};
    bool abortFlag = false;
    bool busyFlag = true;
    char currentFileName[256] = {};

    int run();

    static Ml1000TransFunction translateFunction();
    static AddOneFunction addOneFunction();
    static Ml1000LastErrorFunction lastErrorFunction();
};

namespace export_files {

// A new empty folder for one test's output.
QString freshFolder(const QString& name);
std::string path(const QString& folder, const std::string& file);
// Every file in a folder, by name, with its bytes.
std::map<std::string, std::string> contents(const QString& folder);
std::string read(const std::string& path);
void write(const std::string& path, const std::string& bytes);
// Lines split at CR LF; the last line must end with one.
int lineCount(const std::string& text);

} // namespace export_files
