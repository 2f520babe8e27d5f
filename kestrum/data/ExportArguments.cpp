/*
 * Turns the stored export settings and the locale into the export library's argument set. It also
 * predicts the name of the first readings file an export would write, and maps the library's
 * result codes to string-table texts. FirstExportedFile passes the mapped values through the
 * library's own parsing and naming, so the name it returns follows the library's rules.
 */
#include "kestrum/data/ExportArguments.h"

#include "kestrum/core/services/TLangs.h"
#include "palix1000/CallArguments.h"
#include "palix1000/ExportNames.h"
#include "palix1000/ResultCode.h"
#include "palix1000/TranslationOptions.h"

#include <QFile>
#include <array>

namespace {

constexpr int FixedLayoutModel = 3;

int modeBitsOf(const ExportSettings& settings)
{
    int bits = 0;
    if (settings.ExportFileAmal)
        bits |= palix::ModeOneFile;
    if (settings.ExportElapsedTime)
        bits |= palix::ModeElapsedTime;
    // The bit is inverted: it is set when the date and time are not to be exported separately.
    if (!settings.ExportDateTime)
        bits |= palix::ModeDateTimeOneColumn;
    if (settings.ExportLongNames)
        bits |= palix::ModeLongNames;
    if (settings.ExportModel == FixedLayoutModel)
        bits |= palix::ModeFixedLayout;
    return bits;
}

char separatorOf(int columnSeparator)
{
    // Value 1 gives a comma and 2 a space; 0 and any other value give a tab.
    switch (columnSeparator) {
    case 1:
        return ',';
    case 2:
        return ' ';
    default:
        return '\t';
    }
}

char decimalSeparatorOf(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    // A decimal point that is longer than one character or outside ASCII falls back to '.'.
    return point.size() == 1 && point.at(0).unicode() < 0x80 ? point.at(0).toLatin1() : '.';
}

// String ids of the texts of result codes 0 to 29.
constexpr std::array<int, 30> ResultTextIds = {214, 223, 209, 216, 218, 217, 219, 234, 233, 235,
                                               215, 236, 242, 222, 212, 210, 228, 240, 237, 226,
                                               229, 211, 227, 230, 231, 224, 213, 238, 225, 232};
constexpr int AbortedTextId = 241;
constexpr int UnknownErrorTextId = 239;
constexpr int DiskSpaceTextId = 223;
constexpr int MeterInformationMissingCode = 38;

} // namespace

char ExportTypeLetter(int exportModel)
{
    // Models 2 and 3 share the letter 's'. A model outside 0 to 5 gives 'x'.
    static constexpr std::array<char, 6> Letters = {'x', 'l', 's', 's', 'c', 'z'};
    return exportModel >= 0 && exportModel < static_cast<int>(Letters.size()) ? Letters[exportModel] : 'x';
}

char LocaleDateOrder(const QLocale& locale)
{
    // "yyyy-MM-dd" gives 2, "M/d/yy" gives 1 and "dd.MM.yyyy" gives 0.
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf('d');
    const qsizetype month = format.indexOf('M');
    const qsizetype year = format.indexOf('y');
    if (year >= 0 && year < month && year < day)
        return 2;
    if (month >= 0 && month < day)
        return 1;
    return 0;
}

ExportArguments MapExportArguments(const ExportSettings& settings, int languageIndex, const QLocale& locale)
{
    ExportArguments arguments;
    arguments.typeLetter = ExportTypeLetter(settings.ExportModel);
    // Only language indexes 0 to 2 are passed on; any other index gives 0.
    arguments.language = static_cast<char>(languageIndex >= 0 && languageIndex <= 2 ? languageIndex : 0);
    // 3 is used when dates are not numeric; otherwise the locale's short-date order decides.
    arguments.dateFormat = settings.ExportNumericDate ? LocaleDateOrder(locale) : 3;
    arguments.linesPerFile = settings.ExportRowsInFile;
    arguments.modeBits = modeBitsOf(settings);
    arguments.separator = separatorOf(settings.ExportColSep);
    arguments.decimalSeparator = decimalSeparatorOf(locale);
    return arguments;
}

QString FirstExportedFile(const ExportArguments& arguments, const QString& destination, int runsInFile)
{
    // The destination is passed as the local 8-bit encoding of the file name.
    const std::string destinationBytes = QFile::encodeName(destination).toStdString();
    int progress = 0;
    // The one-byte buffers and the shared flag only fill the call's pointer fields; this function
    // reads none of them back.
    char statusText[1] = {};
    char fileName[1] = {};
    bool flag = false;
    palix::CallArguments call;
    call.source = "";
    call.destination = destinationBytes.c_str();
    call.typeLetter = arguments.typeLetter;
    call.language = arguments.language;
    call.dateFormat = arguments.dateFormat;
    call.linesPerFile = arguments.linesPerFile;
    call.modeBits = arguments.modeBits;
    call.separator = arguments.separator;
    call.decimalSeparator = arguments.decimalSeparator;
    call.progress = &progress;
    call.statusText = statusText;
    call.abortFlag = &flag;
    call.busyFlag = &flag;
    call.currentFileName = fileName;

    palix::TranslationOptions options;
    // When the library rejects the arguments, the name is empty.
    if (palix::TranslationOptions::parse(call, options) != palix::Success)
        return {};
    // Names are numbered per run only when the file has several runs and the export is not to one
    // file.
    palix::ExportNames names(options, runsInFile > 1 && !options.oneFile);
    names.startRun(1);
    return QFile::decodeName(names.readingsFile(1).c_str());
}

QString ExportResultText(int code)
{
    // The run-text file is the first file an export writes: its failures are those of any export file.
    if (code >= palix::RunTextAccessDenied && code <= palix::RunTextWriteFailed)
        code -= palix::RunTextCodeOffset;
    // Codes 0 to 29 are looked up in the table. Any other code is handled by the switch, whose
    // default is the unknown-error text.
    if (code >= 0 && code < static_cast<int>(ResultTextIds.size()))
        return langText(ResultTextIds[code]);
    switch (code) {
    case palix::Aborted:
        return langText(AbortedTextId);
    case palix::NotEnoughDiskSpace:
        return langText(DiskSpaceTextId);
    case MeterInformationMissingCode:
        // Code 38 has a fixed English text instead of a string-table entry.
        return QStringLiteral("Couldn't find Multicube.ini. Please contact your vendor");
    default:
        return langText(UnknownErrorTextId);
    }
}
