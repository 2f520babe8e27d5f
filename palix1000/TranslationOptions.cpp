/*
 * Validates the raw arguments of one call and copies them into TranslationOptions. The fixed
 * layout is applied to a copy first, so its forced English, cleared mode bits and comma separator
 * are what the range and presence checks see. The type-letter check runs only after those checks
 * pass.
 */
#include "palix1000/TranslationOptions.h"

#include "palix1000/ResultCode.h"

namespace palix {
namespace {

bool isFixedLayoutLetter(char letter)
{
    return letter == 'L' || letter == 'l' || letter == 'S' || letter == 's';
}

bool argumentsPresent(const CallArguments& a)
{
    // Null source, destination or custom prefix would crash the translation: they fail the check as well.
    return a.source && a.destination && a.progress && a.statusText && a.abortFlag && a.busyFlag &&
           a.currentFileName && a.decimalSeparator != 0 && a.separator != 0 && a.typeLetter != 0 &&
           (a.customLines == 0 || a.customPrefix);
}

} // namespace

int TranslationOptions::parse(const CallArguments& arguments, TranslationOptions& out)
{
    // Works on a copy, so the caller's arguments stay as they were while the fixed layout
    // overrides them.
    CallArguments a = arguments;
    if (a.modeBits & ModeFixedLayout) {
        a.language = English;
        a.modeBits &= ~(ModeElapsedTime | ModeDateTimeOneColumn | ModeLongNames);
        a.separator = ',';
    }
    const bool valid = a.language >= 0 && a.language <= 2 && a.dateFormat >= 0 && a.dateFormat <= 4 &&
                       (a.customLines == 0 || a.customLines == 1) && argumentsPresent(a);
    if (!valid)
        return ArgumentsInvalid;
    // This runs after the general checks, so a call that fails both reports ArgumentsInvalid.
    if ((a.modeBits & ModeFixedLayout) && !isFixedLayoutLetter(a.typeLetter))
        return FixedLayoutLetter;

    out.source = a.source;
    out.destination = a.destination;
    out.typeLetter = a.typeLetter;
    out.language = a.language;
    out.dateFormat = a.dateFormat;
    // A negative count becomes 0, which means no page limit.
    out.linesPerFile = a.linesPerFile > 0 ? a.linesPerFile : 0;
    out.oneFile = a.modeBits & ModeOneFile;
    out.elapsedTime = a.modeBits & ModeElapsedTime;
    out.dateTimeOneColumn = a.modeBits & ModeDateTimeOneColumn;
    out.longNames = a.modeBits & ModeLongNames;
    out.fixedLayout = a.modeBits & ModeFixedLayout;
    out.extraAlarmInformation = a.modeBits & ModeExtraAlarmInformation;
    out.separator = a.separator;
    out.decimalSeparator = a.decimalSeparator;
    out.customLines = a.customLines == 1;
    // Without custom lines the prefix is empty, even when the caller supplied one.
    out.customPrefix = out.customLines ? a.customPrefix : "";
    return Success;
}

} // namespace palix
