// The functions the library exports. Everything else in it stays hidden.

#include "palix1000/Ml1000Trans.h"

#include "palix1000/CallArguments.h"
#include "palix1000/CallerLink.h"
#include "palix1000/Lexicon.h"
#include "palix1000/TranslationOptions.h"
#include "palix1000/Translator.h"

#include <atomic>

// Gives the exported functions default visibility so that callers of the shared library can find
// them.
#define PALIX_EXPORT __attribute__((visibility("default")))

namespace {
// Kept per thread, so concurrent calls each read back their own error through Ml1000LastError.
thread_local int lastSystemError = 0;
}

extern "C" PALIX_EXPORT int Ml1000Trans(const char* source, const char* destination, char typeLetter, char language,
                                        char dateFormat, int linesPerFile, int modeBits, int reserved,
                                        char separator, int* progress, char* statusText, bool* abortFlag,
                                        bool* busyFlag, char* currentFileName, char decimalSeparator,
                                        const char* customPrefix, int customLines)
{
    using namespace palix;
    // Cleared on entry, so a call that fails in parse reports 0, not an earlier call's error.
    lastSystemError = 0;
    const CallArguments arguments{source,      destination, typeLetter, language,         dateFormat,
                                  linesPerFile, modeBits,   reserved,   separator,        progress,
                                  statusText,  abortFlag,   busyFlag,   currentFileName,  decimalSeparator,
                                  customPrefix, customLines};
    // The fixed-layout bit forces English status text. It is written before parsing, so the caller
    // sees a status even when the options are rejected.
    const int statusLanguage = (modeBits & ModeFixedLayout) ? int{English} : int{language};
    CallerLink::writeStatus(statusText, Lexicon::forLanguage(statusLanguage).checking);
    TranslationOptions options;
    // A nonzero parse code returns at once, before a CallerLink or Translator exists.
    if (const int code = TranslationOptions::parse(arguments, options))
        return code;
    CallerLink link(progress, statusText, abortFlag, busyFlag, currentFileName);
    Translator translator(options, link);
    const int code = translator.run();
    // Saved after run so that Ml1000LastError reports this thread's latest translation.
    lastSystemError = translator.systemError();
    return code;
}

extern "C" PALIX_EXPORT int Ml1000LastError() { return lastSystemError; }

extern "C" PALIX_EXPORT int AddOne(int* counter)
{
    static std::atomic<int> libraryCounter{0};
    // atomic_ref increments the caller's int atomically, and a null counter is skipped; the return
    // is the library-wide count including this call, so the first call returns 1.
    if (counter)
        std::atomic_ref<int>(*counter).fetch_add(1);
    return libraryCounter.fetch_add(1) + 1;
}
