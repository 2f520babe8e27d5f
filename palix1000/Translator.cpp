#include "palix1000/Translator.h"

#include "palix1000/Lexicon.h"
#include "palix1000/RunHeader.h"
#include "palix1000/TranslationOptions.h"

#include "platform/Cp1252.h"

#include <QFile>
#include <cerrno>
#include <new>
#include <sys/statvfs.h>

namespace palix {
namespace {

constexpr int FullProgress = 10000;
constexpr std::uint16_t DummyCode = 0xFFFC;
constexpr std::uint16_t MaxTimeCode = 0xFD20;
// The disk space a run needs: per reading set, five bytes per channel and 22 for the date, time and line end.
constexpr std::uint64_t BytesPerChannelValue = 5;
constexpr std::uint64_t BytesPerLine = 22;

std::string destinationFolder(const std::string& destination)
{
    const std::size_t slash = destination.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : destination.substr(0, slash);
}

std::string sourceNameText(const std::string& source)
{
    const std::string stem = ExportNames::fileStem(source);
    return platform::toCp1252String(QFile::decodeName(QByteArray(stem.data(), static_cast<qsizetype>(stem.size()))));
}

} // namespace

Translator::Translator(const TranslationOptions& options, CallerLink& link)
    : options_(options), link_(link), texts_(Lexicon::forLanguage(options.language))
{
}

int Translator::run()
{
    link_.setBusy(false);
    link_.setStatus(texts_.settingUp);
    int code = progressStep();
    try {
        if (code == Success)
            code = openSource();
        if (code == Success)
            code = translate();
    } catch (const std::bad_alloc&) {
        code = NoMemory;
    }
    finish(code);
    return code;
}

int Translator::openSource()
{
    if (const int code = DatSource::checkReadable(options_.source))
        return code;
    if (const int code = progressStep())
        return code;
    if (const int code = source_.open(options_.source))
        return code;
    return progressStep();
}

int Translator::translate()
{
    link_.setBusy(true);
    if (const int code = readLayout())
        return code;
    chooseExtras();
    scale_.emplace(header_.timeExponent);
    names_.emplace(options_, header_.runs > 1 && !options_.oneFile);
    headerText_.emplace(options_, header_, channels_, sourceNameText(options_.source));
    lines_.emplace(options_, channels_, *scale_, forkLift_ ? &*forkLift_ : nullptr, &notes_);
    for (int run = 1; run <= header_.runs; ++run)
        if (const int code = translateRun(run))
            return code;
    return readingsFile_.commit();
}

int Translator::readLayout()
{
    if (const int code = header_.read(source_))
        return code;
    if (const int code = channels_.read(source_, header_))
        return code;
    setsTotal_ = RunHeader::countSets(source_, source_.position(), header_.runs, channels_.setBytes());
    return Success;
}

// The fork-lift columns need the elapsed time and the date and time in two columns (the fixed layout keeps its
// own columns); the notes file's first note decides whether the first headings carry the comment column.
void Translator::chooseExtras()
{
    if (ForkLift::switchedOn() && ForkLift::recordsMatch(channels_.channels())) {
        forkLift_.emplace(channels_.channels());
        if (!options_.fixedLayout) {
            options_.elapsedTime = true;
            options_.dateTimeOneColumn = false;
        }
    }
    notes_.open(options_.source);
    if (options_.extraAlarmInformation)
        excursions_.emplace(options_, channels_);
}

int Translator::translateRun(int runNumber)
{
    if (runNumber > 1 && !options_.oneFile)
        if (const int code = finishRunReadings())
            return code;
    RunHeader runHeader;
    if (const int code = runHeader.read(source_))
        return code;
    names_->startRun(runNumber);
    if (!runHeader.text.empty())
        if (const int code = writeRunText(runHeader.text))
            return code;
    const auto setBytes = static_cast<std::uint32_t>(channels_.setBytes());
    const std::uint32_t sets = runHeader.dataLength / setBytes;
    if (const int code = checkDiskSpace(sets))
        return code;

    RunSummary summary;
    summary.number = runNumber;
    summary.sets = sets;
    summary.intervalText = scale_->intervalText(channels_.hasTimeChannel() ? 0 : runHeader.logInterval);
    summary.startSeconds = runHeader.startSeconds();
    summary.endSeconds = runHeader.endSeconds();
    for (int step = 0; step < 2; ++step)
        if (const int code = progressStep())
            return code;
    setRunStatus(texts_.headerFileRun, runNumber);
    if (const int code = writeHeaderFile(summary))
        return code;
    for (int step = 0; step < 2; ++step)
        if (const int code = progressStep())
            return code;
    setRunStatus(texts_.exportingRun, runNumber);

    if (const int code = ensureReadingsFile())
        return code;
    if (forkLift_)
        forkLift_->startRun();
    if (excursions_)
        excursions_->startRun();
    if (const int code = translateSets(runHeader, sets))
        return code;
    source_.skip(runHeader.dataLength - sets * setBytes);
    if (const int code = progressStep())
        return code;
    if (const int code = writeExtraAlarmInformation())
        return code;
    if (const int code = headerFile_.commit())
        return code;
    return runTextFile_.commit();
}

int Translator::translateSets(const RunHeader& runHeader, std::uint32_t sets)
{
    const Channel* first = channels_.firstChannel();
    if (options_.customLines && sets > 0 && (!first || (first->typeCode != '2' && first->typeCode != '3')))
        return CustomLinesChannelType;
    const bool timed = channels_.hasTimeChannel();
    const std::int64_t start = runHeader.startSeconds();
    std::int64_t elapsedUnits = 0;
    for (std::uint32_t index = 0; index < sets; ++index) {
        if (const int code = progressStep())
            return code;
        if (index == 0 && !options_.customLines) {
            line_.clear();
            lines_->appendHeadings(line_);
            if (const int code = readingsFile_.write(line_))
                return code;
        }
        const std::uint8_t* set = source_.next(static_cast<std::size_t>(channels_.setBytes()));
        if (!set)
            return ReadingSetShort;
        ++setsDone_;
        if (timed && index > 0)
            elapsedUnits += ReadingLineFormatter::word(set, channels_.timeWordIndex());
        if (timed && isWrapSet(set))
            continue;
        line_.clear();
        if (options_.customLines) {
            lines_->appendCustomLine(line_, customPositionLetter(index), set);
        } else {
            const std::int64_t lineSeconds = start + scale_->wholeSeconds(elapsedUnits);
            if (const int code = lines_->appendLine(line_, lineSeconds, elapsedUnits, set))
                return code;
            if (excursions_)
                excursions_->addLine(lineSeconds, set);
        }
        if (const int code = writeReadingsLine())
            return code;
        if (!timed)
            elapsedUnits += runHeader.logInterval;
    }
    return Success;
}

// A row that the join of runs writes for each 64800 time units of a gap: no line, only time passing.
bool Translator::isWrapSet(const std::uint8_t* set) const
{
    if (ReadingLineFormatter::word(set, channels_.timeWordIndex()) != MaxTimeCode)
        return false;
    for (int index = 0; index < channels_.timeWordIndex(); ++index)
        if (ReadingLineFormatter::word(set, index) != DummyCode)
            return false;
    return true;
}

// Custom lines mark the first set of a run P and the others C, or V when the first channel is of type '3'.
char Translator::customPositionLetter(std::uint32_t index) const
{
    if (index == 0)
        return 'P';
    return channels_.firstChannel()->typeCode == '3' ? 'V' : 'C';
}

// The run-text file is put in place with the run's header file, so that a run that fails leaves no file.
int Translator::writeRunText(const std::string& text)
{
    if (const int code = runTextFile_.create(names_->runTextFile()))
        return code;
    link_.setCurrentFile(runTextFile_.path());
    return runTextFile_.write(text);
}

int Translator::writeHeaderFile(const RunSummary& summary)
{
    if (const int code = headerFile_.create(names_->headerFile()))
        return code;
    link_.setCurrentFile(headerFile_.path());
    line_.clear();
    if (const int code = headerText_->compose(line_, summary))
        return code;
    if (forkLift_)
        ForkLift::appendHeaderLines(line_);
    return headerFile_.write(line_);
}

int Translator::writeExtraAlarmInformation()
{
    if (!excursions_)
        return Success;
    line_.clear();
    excursions_->finishRun(line_);
    return headerFile_.write(line_);
}

int Translator::checkDiskSpace(std::uint32_t sets) const
{
    struct statvfs space {};
    if (::statvfs(destinationFolder(options_.destination).c_str(), &space) != 0)
        return Success; // free space unknown: the writes will tell
    const unsigned __int128 freeBytes = static_cast<unsigned __int128>(space.f_bavail) * space.f_frsize;
    const unsigned __int128 needed = static_cast<unsigned __int128>(sets) *
                                     (channels_.columns().size() * BytesPerChannelValue + BytesPerLine);
    return freeBytes >= needed ? Success : NotEnoughDiskSpace;
}

// Runs in separate files: the finished run's readings file is complete and stays even when a later run fails;
// the next run starts a new readings file, on the next page when pages are counted. A run whose lines filled
// its last page exactly has had its next page opened, as every full page has: that page stays, empty, and
// the next run's numbers follow it.
int Translator::finishRunReadings()
{
    if (const int code = ensureReadingsFile())
        return code;
    if (const int code = readingsFile_.commit())
        return code;
    if (options_.linesPerFile != 0)
        ++page_;
    return Success;
}

int Translator::ensureReadingsFile()
{
    if (readingsFile_.isOpen())
        return Success;
    if (const int code = readingsFile_.create(names_->readingsFile(page_)))
        return code;
    linesInFile_ = 0;
    link_.setCurrentFile(readingsFile_.path());
    return Success;
}

// A full page is closed at once; the next page is opened only when a further line comes, so that an export
// whose lines fill their last page exactly leaves no empty page behind.
int Translator::writeReadingsLine()
{
    if (const int code = ensureReadingsFile())
        return code;
    if (const int code = readingsFile_.write(line_))
        return code;
    if (options_.linesPerFile == 0 || ++linesInFile_ < options_.linesPerFile)
        return Success;
    ++page_;
    return readingsFile_.commit();
}

int Translator::progressStep()
{
    if (link_.abortRequested())
        return Aborted;
    int progress = 0;
    if (setsDone_ >= setsTotal_ && setsDone_ > 0)
        progress = FullProgress;
    else if (setsDone_ > 0)
        progress = static_cast<int>(setsDone_ * FullProgress / setsTotal_);
    link_.setProgress(progress);
    return Success;
}

void Translator::setRunStatus(std::string_view text, int runNumber)
{
    std::string status(text);
    status += ' ' + std::to_string(runNumber) + " of " + std::to_string(header_.runs) + "...";
    link_.setStatus(status);
}

// The caller's current file becomes the file that could not be written, or the folder without room for the
// run, so that the caller can name it with the system's reason.
void Translator::noteFailedOutput(int code)
{
    if (code == NotEnoughDiskSpace) {
        link_.setCurrentFile(destinationFolder(options_.destination));
        systemError_ = ENOSPC;
        return;
    }
    for (const OutputFile* file : {&runTextFile_, &headerFile_, &readingsFile_}) {
        if (file->error() != 0) {
            link_.setCurrentFile(file->path());
            systemError_ = file->error();
            return;
        }
    }
}

// Files still being written when the translation failed are dropped; earlier exports of their names stay.
void Translator::finish(int code)
{
    if (code != Success) {
        noteFailedOutput(code);
        runTextFile_.discard();
        headerFile_.discard();
        readingsFile_.discard();
    }
    source_.close();
    link_.setBusy(false);
    link_.setStatus(texts_.idle);
    if (!link_.abortRequested())
        link_.setProgress(FullProgress);
}

} // namespace palix
