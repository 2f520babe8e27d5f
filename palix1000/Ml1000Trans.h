#pragma once
// The exported interface of the translation library libPalix1000.so, as its callers see it after loading the
// library by name. Every buffer and flag belongs to the caller; the library writes progress, status text, busy
// flag and current file name while it works and reads the abort flag, all with atomic accesses, so a caller's
// other thread may poll and set them (it should read and write them with std::atomic_ref as well).

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Returns 0 on success, a positive result code on failure and -1 when the abort flag stopped the work.
int Ml1000Trans(const char* source, const char* destination, char typeLetter, char language, char dateFormat,
                int linesPerFile, int modeBits, int reserved, char separator, int* progress, char* statusText,
                bool* abortFlag, bool* busyFlag, char* currentFileName, char decimalSeparator,
                const char* customPrefix, int customLines);

// After a call of Ml1000Trans on this thread that failed writing an export file: the system's error number
// (errno) of that failure, with the file (or the folder without room) left as the current file name; 0 when
// the last call failed for another reason or succeeded.
int Ml1000LastError(void);

// Adds one to the library's counter and to *counter, and returns the library's counter.
int AddOne(int* counter);

#ifdef __cplusplus
}
using Ml1000TransFunction = decltype(&Ml1000Trans);
using AddOneFunction = decltype(&AddOne);
using Ml1000LastErrorFunction = decltype(&Ml1000LastError);
#endif
