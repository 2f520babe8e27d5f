#pragma once
// The seventeen arguments of Ml1000Trans as the caller passed them.

namespace palix {

struct CallArguments {
    const char* source = nullptr;
    const char* destination = nullptr;
    char typeLetter = 0;
    char language = 0;
    char dateFormat = 0;
    int linesPerFile = 0;
    int modeBits = 0;
    int reserved = 0;
    char separator = 0;
    int* progress = nullptr;
    char* statusText = nullptr;
    bool* abortFlag = nullptr;
    bool* busyFlag = nullptr;
    char* currentFileName = nullptr;
    char decimalSeparator = 0;
    const char* customPrefix = nullptr;
    int customLines = 0;
};

} // namespace palix
