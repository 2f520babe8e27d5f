/*
 * Join first plans each run's gap and log interval as 64800-unit wraps, then counts the rows these
 * produce so the length fields can be checked. It then writes the copied header and channel
 * records, one miniheader, and every run's reading sets with their filler rows. Each row is
 * setWords_ little-endian words, and its last word is the time channel. PlanRuns must run before
 * RowsOfRun and the Append methods, because they read gaps_ and intervals_. The result is returned
 * only after it parses again as a DAT file.
 */
#include "kestrum/data/DatRunJoiner.h"

#include "kestrum/data/DatFormat.h"
#include "kestrum/data/TDATFile1000.h"

#include <cmath>
#include <cstring>

using namespace datformat;

namespace {

void appendWord(QByteArray& out, uint16_t word)
{
    uint8_t bytes[2];
    putLittleEndian16(bytes, word);
    out.append(reinterpret_cast<const char*>(bytes), 2);
}

uint8_t* bytesOf(QByteArray& array, qsizetype offset) { return reinterpret_cast<uint8_t*>(array.data()) + offset; }

} // namespace

DatRunJoiner::DatRunJoiner(const TDATFile1000& model) : model_(model), image_(model.Image()) {}

std::optional<QByteArray> DatRunJoiner::Join()
{
    // When the last channel is already a time channel it is kept. Otherwise every row gains one
    // more word, an added time channel.
    addTimeChannel_ = model_.Channels.back().Type != TimeChannelType;
    setWords_ = model_.ChannelsLogged + (addTimeChannel_ ? 1 : 0);
    // The logged-channel count is one byte, and so is the range index of an added time channel.
    if (setWords_ > 0xFF || (addTimeChannel_ && model_.HighestRange == 0xFF) || !PlanRuns())
        return std::nullopt;

    int64_t rows = 0;
    for (size_t i = 0; i < model_.Runs.size(); ++i)
        rows += RowsOfRun(i);
    // For example, 3 logged channels plus an added time channel make 4 words, so 100 rows make 800
    // bytes. The header's data length also covers the single miniheader.
    const int64_t dataBytes = rows * setWords_ * 2;
    const int64_t headerDataLength = model_.Runs.front().MiniheaderLength + dataBytes;
    const int64_t size = model_.HeaderLength + int64_t(setWords_) * model_.ChannelRecordLength + headerDataLength;
    // Both limits must be checked before anything is written: the header field is 24 bits, and the
    // file may not exceed MaxFileSize.
    if (headerDataLength > Max24Bit || size > MaxFileSize)
        return std::nullopt;

    QByteArray out;
    out.reserve(qsizetype(size));
    AppendHeaderAndRecords(out, uint32_t(headerDataLength));
    AppendMiniheader(out, uint32_t(dataBytes));
    for (size_t i = 0; i < model_.Runs.size(); ++i)
        AppendRun(out, i);
    if (!LoadsAgain(out))
        return std::nullopt;
    return out;
}

bool DatRunJoiner::PlanRuns()
{
    const auto& runs = model_.Runs;
    // Both vectors are sized for every run before the loop fills them by index.
    gaps_.assign(runs.size(), Wraps());
    intervals_.assign(runs.size(), Wraps());
    for (size_t i = 0; i < runs.size(); ++i) {
        // Overlapping runs are joined with no gap: a negative time cannot be written.
        const std::optional<Wraps> gap = SplitDays(i == 0 ? 0 : std::max(0.0, runs[i].Start - runs[i - 1].End));
        // Without an added time channel the interval stays zero, because the file's own time words
        // are copied as they stand.
        const std::optional<Wraps> interval = SplitDays(addTimeChannel_ ? runs[i].LogInterval : 0);
        if (!gap || !interval)
            return false;
        gaps_[i] = *gap;
        intervals_[i] = *interval;
    }
    return true;
}

std::optional<DatRunJoiner::Wraps> DatRunJoiner::SplitDays(double days) const
{
    // Anything near this long has more wrap rows than the 24-bit data length can count.
    constexpr double MaxMs = 1e15;
    // For example, 1.5 days is 129,600,000 ms.
    const double ms = std::round(days * platform::MSecsPerDay);
    if (!std::isfinite(ms) || ms > MaxMs)
        return std::nullopt;
    // With exponent 0, 129,600,000 ms is 129,600 units, which splits into 2 wraps with remainder
    // 0.
    const int64_t units = timeUnitsFromMs(int64_t(ms), model_.TimeExponent);
    // The wrap count becomes rows, so it must fit the 24-bit length as well.
    if (units / TimeUnitsPerWrap > Max24Bit)
        return std::nullopt;
    return Wraps{units / TimeUnitsPerWrap, units % TimeUnitsPerWrap};
}

int64_t DatRunJoiner::RowsOfRun(size_t run) const
{
    const int64_t sets = model_.Runs[run].ReadingsPerChannel;
    int64_t rows = sets;
    // This must stay in step with AppendGapRows, which writes one Dummy row for a gap under one
    // wrap and otherwise one row per wrap.
    if (run > 0)
        rows += std::max<int64_t>(gaps_[run].wraps, 1);
    // With an added time channel a log interval beyond one word is carried by wrap rows before each set.
    if (addTimeChannel_ && sets > 1)
        rows += (sets - 1) * intervals_[run].wraps;
    return rows;
}

void DatRunJoiner::AppendHeaderAndRecords(QByteArray& out, uint32_t dataLength) const
{
    const int headerStart = model_.HeaderStart;
    const int headerLength = model_.HeaderLength;
    // The header is copied as it stands, then its channel count, run counts and data length are
    // overwritten for the single joined run.
    out.append(reinterpret_cast<const char*>(image_ + headerStart), headerLength);
    uint8_t* header = bytesOf(out, 0);
    header[HdrChannelsLogged] = uint8_t(setWords_);
    header[HdrRunsInMemory] = 1;
    header[HdrRunsInFile] = 1;
    putBigEndian24(header + HdrDataLength, dataLength);

    const int recordLength = model_.ChannelRecordLength;
    // Only the logged channels' records are copied; the added time channel's record is built after
    // them.
    out.append(reinterpret_cast<const char*>(image_ + headerStart + headerLength), model_.ChannelsLogged * recordLength);
    if (!addTimeChannel_)
        return;
    const qsizetype at = out.size();
    out.append(recordLength, '\0');
    uint8_t* record = bytesOf(out, at);
    // The added record takes the next channel number and a range index one past the highest.
    // Join's 0xFF check keeps that index within a byte.
    record[ChnNumber] = model_.ChannelsLogged;
    record[ChnRange] = uint8_t(model_.HighestRange + 1);
    record[ChnType] = TimeChannelType;
    putBigEndian16(record + ChnSpan, MaxTimeCode);
    putBigEndian16(record + ChnMaxVal, MaxTimeCode);
    std::memcpy(record + ChnUnits, "secs  ", UnitsWidth);
}

void DatRunJoiner::AppendMiniheader(QByteArray& out, uint32_t dataBytes) const
{
    // The first run's text and start with the last run's end.
    const DATRunStruct& first = model_.Runs.front();
    const DATRunStruct& last = model_.Runs.back();
    const qsizetype at = out.size();
    out.append(reinterpret_cast<const char*>(image_ + first.MiniheaderPosition), first.MiniheaderLength);
    uint8_t* miniheader = bytesOf(out, at);
    // The miniheader's data length counts only the readings, whereas the header's data length also
    // adds the miniheader.
    putLittleEndian24(miniheader + MhDataLength, dataBytes);
    std::memcpy(miniheader + MhEnd, image_ + last.MiniheaderPosition + MhEnd, 6);
}

void DatRunJoiner::AppendRun(QByteArray& out, size_t index) const
{
    const DATRunStruct& run = model_.Runs[index];
    const int logged = model_.ChannelsLogged;
    const int sets = run.ReadingsPerChannel;
    if (index > 0)
        AppendGapRows(out, gaps_[index].wraps);
    if (!addTimeChannel_) {
        // The file's own time channel: only the first set of a later run gets a new time word, the gap.
        int firstCopied = 0;
        if (index > 0 && sets > 0) {
            // Only logged - 1 words of the set are copied, so the set's old time word is dropped
            // and replaced by the gap remainder.
            AppendSet(out, run, 0, logged - 1, uint16_t(gaps_[index].remainder));
            firstCopied = 1;
        }
        const int setBytes = 2 * logged;
        // The remaining sets are copied verbatim, time words included.
        out.append(run.Readings.data() + firstCopied * setBytes, (sets - firstCopied) * setBytes);
        return;
    }
    // For example, an interval of 70000 units puts one Max Time row before each later set, and
    // that set carries a time word of 5200. The first set carries the gap remainder, or 0 in the
    // first run.
    for (int set = 0; set < sets; ++set) {
        uint16_t timeWord = 0;
        if (set == 0) {
            timeWord = index == 0 ? 0 : uint16_t(gaps_[index].remainder);
        } else {
            AppendWrapRows(out, intervals_[index].wraps);
            timeWord = uint16_t(intervals_[index].remainder);
        }
        AppendSet(out, run, set, logged, timeWord);
    }
}

void DatRunJoiner::AppendGapRows(QByteArray& out, int64_t wraps) const
{
    // A gap shorter than one wrap still gets one row of Dummy readings, with a time of 0.
    if (wraps == 0)
        AppendDummyRow(out, 0);
    AppendWrapRows(out, wraps);
}

void DatRunJoiner::AppendWrapRows(QByteArray& out, int64_t wraps) const
{
    for (int64_t i = 0; i < wraps; ++i)
        AppendDummyRow(out, MaxTimeCode);
}

void DatRunJoiner::AppendDummyRow(QByteArray& out, uint16_t timeWord) const
{
    // Every word but the last, the time channel, is Dummy.
    for (int i = 0; i < setWords_ - 1; ++i)
        appendWord(out, DummyCode);
    appendWord(out, timeWord);
}

void DatRunJoiner::AppendSet(QByteArray& out, const DATRunStruct& run, int set, int words, uint16_t timeWord) const
{
    // Sets are strided by the logged-channel count, not by setWords_, because the source readings
    // have no added channel.
    out.append(run.Readings.data() + qsizetype(set) * model_.ChannelsLogged * 2, words * 2);
    appendWord(out, timeWord);
}

bool DatRunJoiner::LoadsAgain(const QByteArray& image) const
{
    // An image below the minimum size fails without being parsed.
    if (image.size() < MinFileSize)
        return false;
    // A fresh model parses the joined image, and only LoadOk lets Join return it.
    TDATFile1000 check;
    check.FileImage = std::make_shared<const QByteArray>(image);
    check.FileSize = int(image.size());
    return check.Parse() == TDATFile1000::LoadOk;
}
