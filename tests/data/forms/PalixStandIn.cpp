// A translation library that records the arguments of its last call and, when asked, holds the export open
// at a given progress, naming its destination as the file it writes, until it is aborted.

#include "PalixStandIn.h"
#include "palix1000/CallerLink.h"
#include "palix1000/Ml1000Trans.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {
StandInCall lastCall;
std::atomic<int> holdAtProgress{0};
} // namespace

extern "C" {

__attribute__((visibility("default"))) const StandInCall* StandInLastCall() { return &lastCall; }

// From the next call on: with a progress above 0, report it, stay busy and wait for the abort flag.
__attribute__((visibility("default"))) void StandInHoldAt(int progress) { holdAtProgress = progress; }

__attribute__((visibility("default"))) int Ml1000Trans(const char* source, const char* destination, char typeLetter,
                                                      char language, char dateFormat, int linesPerFile, int modeBits,
                                                      int reserved, char separator, int* progress, char* statusText,
                                                      bool* abortFlag, bool* busyFlag, char* currentFileName,
                                                      char decimalSeparator, const char* customPrefix,
                                                      int customLines)
{
    lastCall = {STAND_IN_NAME, source, destination, typeLetter, language, dateFormat, linesPerFile, modeBits,
                reserved, separator, progress && statusText && abortFlag && busyFlag && currentFileName,
                decimalSeparator, customPrefix != nullptr, customLines};
    const int hold = holdAtProgress;
    if (hold <= 0)
        return 0;
    std::strcpy(statusText, "Holding");
    // The library names the file it writes; the stand-in names its destination.
    std::snprintf(currentFileName, palix::CallerLink::FileNameCapacity, "%s", destination);
    std::atomic_ref<int>(*progress).store(hold);
    std::atomic_ref<bool>(*busyFlag).store(true);
    while (!std::atomic_ref<bool>(*abortFlag).load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::atomic_ref<bool>(*busyFlag).store(false);
    return -1;
}

__attribute__((visibility("default"))) int AddOne(int* counter) { return ++*counter; }
}
