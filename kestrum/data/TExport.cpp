#include "kestrum/data/TExport.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/data/DatFormat.h"
#include "palix1000/Ml1000Trans.h"
#include "platform/SharedLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int LibraryMissingTextId = 220;
constexpr int FunctionMissingTextId = 221;
constexpr int SourceNotFoundCode = 5;

} // namespace

TExport::TExport(const QString& source, const QString& destination, const ExportArguments& arguments,
                 QObject* parent)
    : QThread(parent), source_(source), destination_(destination), arguments_(arguments)
{
}

int TExport::Progress() const { return std::atomic_ref<int>(progress_).load(std::memory_order_acquire); }

bool TExport::Busy() const { return std::atomic_ref<bool>(busyFlag_).load(std::memory_order_acquire); }

QString TExport::StatusText() const { return ReadBuffer(statusText_, StatusTextSize); }

QString TExport::CurrentFileName() const { return ReadBuffer(currentFileName_, FileNameSize); }

void TExport::RequestAbort() { std::atomic_ref<bool>(abortFlag_).store(true, std::memory_order_release); }

QString TExport::ReadBuffer(const char* buffer, int size)
{
    QByteArray text;
    for (int i = 0; i < size; ++i) {
        const char c = std::atomic_ref<char>(const_cast<char&>(buffer[i])).load(std::memory_order_acquire);
        if (c == '\0')
            break;
        text.append(c);
    }
    return QString::fromLocal8Bit(text);
}

void TExport::run() { success_ = Translate(); }

// The logger type (header byte 2) picks the library; the runs in the file name the first exported file. A file
// too short to hold its type goes to the 1000-series library, whose header codes say why it is not a DAT file.
bool TExport::ReadSourceType(char& loggerType)
{
    QFile file(source_);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(datformat::HdrRunsInFile + 1);
    if (head.size() > datformat::HdrLoggerType)
        loggerType = head.at(datformat::HdrLoggerType);
    if (head.size() > datformat::HdrRunsInFile)
        runsInFile_ = static_cast<unsigned char>(head.at(datformat::HdrRunsInFile));
    return true;
}

bool TExport::Translate()
{
    char loggerType = 0;
    if (!ReadSourceType(loggerType)) {
        resultText_ = ExportResultText(SourceNotFoundCode);
        return false;
    }
    // Loaded at every export and never unloaded: the library keeps its state between calls.
    platform::SharedLibrary library;
    const bool energy = loggerType == datformat::LoggerTypeEnergy;
    const QString libraryName = energy ? QStringLiteral("PalixEnergy.dll") : QStringLiteral("Palix1000.dll");
    if (!library.load(libraryName)) {
        // The energy loggers' library is not part of this system: the message names the file looked for.
        const QString file = QFileInfo(platform::SharedLibrary::fileFor(libraryName)).fileName();
        resultText_ = energy ? QStringLiteral("Cannot find ") + file : langText(LibraryMissingTextId);
        return false;
    }
    const auto translate = reinterpret_cast<Ml1000TransFunction>(library.symbol("Ml1000Trans"));
    if (!translate) {
        resultText_ = langText(FunctionMissingTextId);
        return false;
    }
    const QByteArray source = QFile::encodeName(source_);
    const QByteArray destination = QFile::encodeName(destination_);
    const ExportArguments& a = arguments_;
    const int code = translate(source.constData(), destination.constData(), a.typeLetter, a.language, a.dateFormat,
                               a.linesPerFile, a.modeBits, 0, a.separator, &progress_, statusText_, &abortFlag_,
                               &busyFlag_, currentFileName_, a.decimalSeparator, nullptr, 0);
    resultText_ = ExportResultText(code) + FailedOutputText(library);
    return code == 0;
}

// The library names the export file (or the folder without room) it could not write, with the system's reason,
// when it can tell them: its own texts do not say which file or why.
QString TExport::FailedOutputText(const platform::SharedLibrary& library) const
{
    const auto lastError = reinterpret_cast<Ml1000LastErrorFunction>(library.symbol("Ml1000LastError"));
    const int error = lastError ? lastError() : 0;
    if (error == 0)
        return {};
    return QStringLiteral("\n\"%1\": %2").arg(QDir::toNativeSeparators(CurrentFileName()), qt_error_string(error));
}
