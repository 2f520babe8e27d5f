#pragma once
// Builds the one-run form of a loaded DAT file. Every run after the first is joined on through the time
// channel (added as the last channel when the file has none): a row of Dummy readings carries the gap to
// the previous run, with Max Time rows for every 64800 time units of it.

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

class TDATFile1000;
struct DATRunStruct;

class DatRunJoiner {
public:
    // The model must be loaded, hold at least one run and still hold its file image.
    explicit DatRunJoiner(const TDATFile1000& model);

    // The joined file; nothing when it would not fit the file's length fields or would not load again.
    std::optional<QByteArray> Join();

private:
    // A time span as whole time units split into 64800-unit wraps and the remainder.
    struct Wraps {
        int64_t wraps = 0;
        int64_t remainder = 0;
    };

    bool PlanRuns();
    std::optional<Wraps> SplitDays(double days) const;
    int64_t RowsOfRun(size_t run) const;
    void AppendHeaderAndRecords(QByteArray& out, uint32_t dataBytes) const;
    void AppendMiniheader(QByteArray& out, uint32_t dataBytes) const;
    void AppendRun(QByteArray& out, size_t run) const;
    void AppendGapRows(QByteArray& out, int64_t wraps) const;
    void AppendWrapRows(QByteArray& out, int64_t wraps) const;
    void AppendDummyRow(QByteArray& out, uint16_t timeWord) const;
    void AppendSet(QByteArray& out, const DATRunStruct& run, int set, int words, uint16_t timeWord) const;
    bool LoadsAgain(const QByteArray& image) const;

    const TDATFile1000& model_;
    const uint8_t* image_;
    bool addTimeChannel_ = false;
    int setWords_ = 0;              // words per joined reading set
    std::vector<Wraps> gaps_;       // per run: the gap since the previous run (unused for the first)
    std::vector<Wraps> intervals_;  // per run: the log interval, for an added time channel
};
