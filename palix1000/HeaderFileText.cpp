/*
 * Composes a run's header file text into a string. compose formats the start and end times first,
 * so an unusable date format returns DateFormatInvalid before anything is appended. It then writes
 * quoted lines of source, logger and run details taken from DatHeader, ChannelTable and
 * RunSummary, ending with one alarm line per analogue column. The labels are fixed English text,
 * except the lines taken from Lexicon for options_.language.
 */
#include "palix1000/HeaderFileText.h"

#include "palix1000/ChannelTable.h"
#include "palix1000/DatHeader.h"
#include "palix1000/DateTimeText.h"
#include "palix1000/Lexicon.h"
#include "palix1000/LineText.h"
#include "palix1000/NumberText.h"
#include "palix1000/ResultCode.h"
#include "palix1000/TranslationOptions.h"

namespace palix {

using LineText::appendQuoted;
using LineText::appendQuotedField;
using LineText::appendQuotedLine;
using LineText::LineEnd;

HeaderFileText::HeaderFileText(const TranslationOptions& options, const DatHeader& header,
                               const ChannelTable& channels, std::string sourceName)
    : options_(options), header_(header), channels_(channels), sourceName_(std::move(sourceName))
{
}

void HeaderFileText::appendLabelled(std::string& out, const char* label, std::string_view value) const
{
    // Label and value are joined before quoting, so the line is a single quoted field.
    std::string line = label;
    line += value;
    appendQuotedLine(out, line);
}

int HeaderFileText::compose(std::string& out, const RunSummary& run) const
{
    // Fixed layout forces the day-month-name-year form whatever dateFormat holds.
    const DateTimeText dates(options_.fixedLayout ? DateTimeText::DayMonthNameYear : options_.dateFormat);
    std::string start;
    std::string finish;
    // Both times are formatted into separate strings before any output, so out stays untouched on
    // failure.
    if (!dates.appendDateTime(start, UtcTime::fromSeconds(run.startSeconds)) ||
        !dates.appendDateTime(finish, UtcTime::fromSeconds(run.endSeconds)))
        return DateFormatInvalid;

    const Lexicon& texts = Lexicon::forLanguage(options_.language);
    appendQuotedLine(out, texts.transferredFrom);
    appendQuoted(out, "Data file -");
    // The label and the source name share one line, split by the chosen separator.
    appendQuotedField(out, options_.separator, sourceName_);
    out += LineEnd;
    appendQuotedLine(out, "Logger details:");
    appendLabelled(out, "  Logger number       : ", header_.loggerNumber());
    appendLabelled(out, "  Logger type         : ", "1000 series");
    appendQuotedLine(out, "");
    appendQuotedLine(out, "Run details:");
    appendLabelled(out, "  Run number          : ", std::to_string(run.number));
    appendLabelled(out, "  Channels used       : ", std::to_string(channels_.channelsUsed()));
    appendLabelled(out, "  Recording interval  : ", run.intervalText);
    appendQuotedLine(out, "  Recording period    :");
    appendLabelled(out, "             Start    : ", start);
    appendLabelled(out, "            Finish    : ", finish);
    appendLabelled(out, "  Readings per channel: ", std::to_string(run.sets));
    appendQuotedLine(out, "  Alarm Information ");
    // Only analogue columns get alarm lines, in their column order.
    for (const Channel* channel : channels_.columns())
        if (channel->kind == ChannelKind::Analogue)
            appendAlarmLine(out, *channel);
    return Success;
}

void HeaderFileText::appendAlarmLine(std::string& out, const Channel& channel) const
{
    const Lexicon& texts = Lexicon::forLanguage(options_.language);
    appendQuoted(out, "    Channel " + channel.label + " ");
    // Four levels in the lexicon's label order. A set level is written through countsOf with the
    // channel's decimals, and an unset one shows the notSet text.
    for (int i = 0; i < 4; ++i) {
        std::string field(texts.alarmLabels[static_cast<std::size_t>(i)]);
        if (channel.alarmWordSet(i))
            NumberText::appendReading(field, channel.countsOf(channel.alarmWords[static_cast<std::size_t>(i)]),
                                      channel.decimals, 3);
        else
            field += texts.notSet;
        appendQuotedField(out, options_.separator, field);
    }
    out += LineEnd;
}

} // namespace palix
