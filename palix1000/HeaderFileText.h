#pragma once
// The header file of a run: where the data came from, the logger, the run's details and the alarm levels of
// its analogue channels.

#include <cstdint>
#include <string>

namespace palix {

class ChannelTable;
class DatHeader;
class TranslationOptions;
struct Channel;

struct RunSummary {
    int number = 1;
    std::uint32_t sets = 0;
    std::string intervalText;
    std::int64_t startSeconds = 0;
    std::int64_t endSeconds = 0;
};

class HeaderFileText {
public:
    // sourceName: the source's file name without folder and extension, in Windows-1252.
    HeaderFileText(const TranslationOptions& options, const DatHeader& header, const ChannelTable& channels,
                   std::string sourceName);

    // 0, or 27 when the date format cannot write the start and end.
    int compose(std::string& out, const RunSummary& run) const;

private:
    void appendLabelled(std::string& out, const char* label, std::string_view value) const;
    void appendAlarmLine(std::string& out, const Channel& channel) const;

    const TranslationOptions& options_;
    const DatHeader& header_;
    const ChannelTable& channels_;
    std::string sourceName_;
};

} // namespace palix
