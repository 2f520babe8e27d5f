#pragma once
// The arguments of one translation after the fixed layout has overridden its settings and the checks passed.

#include "palix1000/CallArguments.h"

#include <string>

namespace palix {

enum ModeBit : int {
    ModeOneFile = 1 << 0,
    ModeElapsedTime = 1 << 1,
    ModeDateTimeOneColumn = 1 << 2,
    ModeLongNames = 1 << 3,
    ModeFixedLayout = 1 << 4,
    ModeExtraAlarmInformation = 1 << 5,
};

enum Language : int { English = 0, French = 1, German = 2 };

class TranslationOptions {
public:
    // 0, or the code of the first failed check (23, 37).
    static int parse(const CallArguments& arguments, TranslationOptions& out);

    std::string source;
    std::string destination;
    char typeLetter = 'x';
    int language = English;
    int dateFormat = 0; // 0..3; 4 passes the check and fails each dated line
    int linesPerFile = 0;
    bool oneFile = false;
    bool elapsedTime = false;
    bool dateTimeOneColumn = false;
    bool longNames = false;
    bool fixedLayout = false;
    bool extraAlarmInformation = false;
    char separator = ',';
    char decimalSeparator = '.';
    bool customLines = false;
    std::string customPrefix;

    bool dateAndTimeInTwoColumns() const { return fixedLayout || !dateTimeOneColumn; }
    bool isCsv() const { return typeLetter == 'c' || typeLetter == 'C'; }
};

} // namespace palix
