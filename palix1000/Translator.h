#pragma once
// One call of Ml1000Trans after its arguments passed their checks: reads the DAT file run by run and writes
// each run's header file, readings files and run-text file, reporting progress and status to the caller.

#include "palix1000/AlarmExcursions.h"
#include "palix1000/CallerLink.h"
#include "palix1000/ChannelTable.h"
#include "palix1000/DatHeader.h"
#include "palix1000/DatSource.h"
#include "palix1000/ExportNames.h"
#include "palix1000/ForkLift.h"
#include "palix1000/HeaderFileText.h"
#include "palix1000/NotesColumn.h"
#include "palix1000/OutputFile.h"
#include "palix1000/ReadingLineFormatter.h"
#include "palix1000/ResultCode.h"
#include "palix1000/TimeScale.h"
#include "palix1000/TranslationOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace palix {

class RunHeader;
struct Lexicon;

class Translator {
public:
    Translator(const TranslationOptions& options, CallerLink& link);

    // The result code of the call; the caller's flags end with busy cleared, "Idle." and, unless aborted,
    // progress 10000.
    int run();
    // After a failed run: the system's error number of the output that failed (the current file names it), or
    // 0 when the failure was not the system's.
    int systemError() const { return systemError_; }

private:
    int openSource();
    int translate();
    int readLayout();
    void chooseExtras();
    int translateRun(int runNumber);
    int translateSets(const RunHeader& runHeader, std::uint32_t sets);
    bool isWrapSet(const std::uint8_t* set) const;
    char customPositionLetter(std::uint32_t index) const;
    int writeRunText(const std::string& text);
    int writeHeaderFile(const RunSummary& summary);
    int writeExtraAlarmInformation();
    int checkDiskSpace(std::uint32_t sets) const;
    int finishRunReadings();
    int ensureReadingsFile();
    int writeReadingsLine();
    int progressStep();
    void setRunStatus(std::string_view text, int runNumber);
    void finish(int code);
    void noteFailedOutput(int code);

    TranslationOptions options_; // the fork-lift columns change the layout

    CallerLink& link_;
    const Lexicon& texts_;
    DatSource source_;
    DatHeader header_;
    ChannelTable channels_;
    std::optional<TimeScale> scale_;
    std::optional<ExportNames> names_;
    std::optional<HeaderFileText> headerText_;
    std::optional<ForkLift> forkLift_;
    NotesColumn notes_;
    std::optional<AlarmExcursions> excursions_;
    std::optional<ReadingLineFormatter> lines_;
    OutputFile headerFile_;
    OutputFile readingsFile_;
    OutputFile runTextFile_{RunTextCodeOffset};
    int page_ = 1;
    int linesInFile_ = 0;
    std::uint64_t setsDone_ = 0;
    std::uint64_t setsTotal_ = 0;
    std::string line_;
    int systemError_ = 0;
};

} // namespace palix
