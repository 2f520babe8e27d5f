#pragma once
// What the export settings become in a call of the translation library: the arguments that are not buffers,
// the name of the first file the library writes, and the text of each result code.

#include "kestrum/data/ExportSettings.h"

#include <QLocale>
#include <QString>

struct ExportArguments {
    char typeLetter = 'x';
    char language = 0;   // 0 English, 1 French, 2 German
    char dateFormat = 0; // 0 day-month-year, 1 month-day-year, 2 year-month-day, 3 "%d-%b-%y"
    int linesPerFile = 0;
    int modeBits = 0;
    char separator = ',';
    char decimalSeparator = '.';
};

// The type letter of an export model: x, l, s, s, c, z; 'x' for any other model.
char ExportTypeLetter(int exportModel);
// The numeric date order of a locale's short date: 1 month-day-year, 2 year-month-day, else 0.
char LocaleDateOrder(const QLocale& locale);
ExportArguments MapExportArguments(const ExportSettings& settings, int languageIndex, const QLocale& locale);

// The first readings file the library writes for a destination, named as the library names it.
QString FirstExportedFile(const ExportArguments& arguments, const QString& destination, int runsInFile);

// The text shown for a result code of the translation library.
QString ExportResultText(int code);
