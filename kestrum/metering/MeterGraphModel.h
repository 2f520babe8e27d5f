#pragma once
// The online graph's readings apart from its charts. One list holds the time of every reading since the graph
// (re)started; each line holds one 4-byte value per reading from the reading it started at (NaN for a gap),
// so a day of readings at the fastest rate stays a few hundred megabytes for a full logger. Paused, the lines
// keep growing behind the part that is shown; resuming shows the waiting points as they were taken.
//
// The model follows the logger's channel table as readings arrive: a channel switched off or given a range of
// other units frees its line and the value axes are shared out again by units; an event channel's low eight
// bits become the eight input lines of the event chart.

#include "kestrum/graphs/ChanGraphSettings.h"
#include "kestrum/graphs/ColumnDecimator.h"
#include "kestrum/graphs/UserEnteredRangeStruct.h"
#include "kestrum/link/channelmodel.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class MeterGraphModel;
class TMarlot;

// Values in blocks that never move, so that a long list grows without copying what it holds, the values of a
// block lie side by side for quick scans, and a value is found in two steps.
template <class T>
class BlockList {
public:
    void push_back(T value)
    {
        if ((size_ & BlockMask) == 0)
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(BlockMask + 1));
        blocks_.back()[size_ & BlockMask] = value;
        ++size_;
    }
    void clear()
    {
        blocks_.clear();
        size_ = 0;
    }
    T& back() { return blocks_.back()[(size_ - 1) & BlockMask]; }
    T back() const { return blocks_.back()[(size_ - 1) & BlockMask]; }
    T front() const { return blocks_.front()[0]; }
    T operator[](size_t index) const { return blocks_[index >> BlockShift][index & BlockMask]; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

protected:
    static constexpr size_t BlockShift = 12;
    static constexpr size_t BlockMask = (size_t(1) << BlockShift) - 1;
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
};

// A line's values.
class LineValues : public BlockList<float> {
public:
    // The lowest and highest value of begin to end - 1, gaps left out; low above high when there is none.
    void extremes(size_t begin, size_t end, float& low, float& high) const;
};

// One line: the channel's values (or the event channel's raw words) from reading FirstReading on. As a point
// source it offers the points that are shown.
class MeterGraphSeries : public PlotPointSource {
public:
    MeterGraphSeries(const MeterGraphModel& model, size_t firstReading) : FirstReading(firstReading), model_(model) {}

    const size_t FirstReading;
    LineValues Values;

    size_t size() const override;
    double x(size_t index) const override;
    double y(size_t index) const override { return Values[index]; }
    bool floatValues() const override { return true; }
    bool extremes(size_t begin, size_t end, double& lowest, double& highest) const override;

    // The value taken at a reading (shown or waiting); NaN where the line has none.
    float valueAt(size_t reading) const;
    size_t endReading() const { return FirstReading + Values.size(); }

private:
    const MeterGraphModel& model_;
};

// Input k of the event words: k + 0.6 when off, k + 1.4 when on.
class EventBitSource : public PlotPointSource {
public:
    EventBitSource(const MeterGraphSeries& words, int bit) : words_(words), bit_(bit) {}
    size_t size() const override { return words_.size(); }
    double x(size_t index) const override { return words_.x(index); }
    double y(size_t index) const override;

    static double bitLevel(int bit, bool on) { return bit + 0.6 + (on ? 0.8 : 0.0); }

private:
    const MeterGraphSeries& words_;
    int bit_;
};

class MeterGraphModel {
public:
    static constexpr int EventBits = 8;
    enum ScrollStyles { Auto = 0, ContinuousScroll = 1, Page = 2 };

    // The graph's channels from the logger's table: settings, colours, axis codes, axis units and ranges, the
    // channels' ranges added to the custom ranges. Frees every line and restarts the readings.
    void Init(const TMarlot& logger);
    // One reading of every channel at the time `now`.
    void AddReadings(double now);
    void AssignAxes();
    void FindAxisRange(int axis);
    void PauseGraph();
    void ResumeGraph();
    // Frees every line and starts the readings afresh (a new time mode).
    void Restart();
    // The model stops reading the logger's table.
    void Release();

    double ChannelValue(int channel, uint16_t raw) const;
    QString ChannelUnits(int channel) const;
    double FullScaleValue(int channel) const { return ChannelValue(channel, fullScaleRaw(channel)); }
    bool IsEventChannel(int channel) const;
    // Channels 0 to NoChannels - 2: the last one is the logger's time channel.
    int GraphChannelCount() const;

    // Readings.
    const BlockList<double>& Times() const { return times_; }
    size_t ShownReadings() const { return shown_; }
    MeterGraphSeries* MainSeries(int channel) const;
    bool HasBitSeries() const { return bits_ != nullptr; }
    const MeterGraphSeries* EventWords() const { return bits_ ? bits_->words.get() : nullptr; }
    const EventBitSource& BitSeries(int bit) const { return *bits_->sources[size_t(bit)]; }

    // Fields of the graph, by their names in the window.
    bool Paused = false;
    bool ElapsedTime = false;
    double StartTime = 0;
    double AxisStart = 0;
    double LatestTime = 0;
    double ElapsedStart = 0;
    double ElapsedEnd = 0;
    int ReadingCount = 0;
    int SavedReadingCount = 0; // the readings in the file last saved from the graph
    int ScrollStyle = Auto;
    double PageWidth = 10.0 / (24 * 60);
    QString LeftUnits;
    QString RightUnits;
    double LeftMinimum = 0, LeftMaximum = 0, RightMinimum = 0, RightMaximum = 0;
    int LeftRangeIndex = 0;
    int RightRangeIndex = 0;
    std::array<uint32_t, MaxChannels> ChannelColours{};
    std::vector<ChanGraphSettings> ChanSettings;
    CustomRangeList CustomRanges;

    // What the last AddReadings asks of the charts: the time window (unset: leave the axes alone) and whether
    // the event chart is wanted. AxesGeneration grows whenever the value axes were shared out again.
    struct TimeWindow {
        bool set = false;
        double lower = 0;
        double upper = 0;
    };
    TimeWindow TimeAxes;
    bool EventChartWanted = false;
    int AxesGeneration = 0;

private:
    struct EventLines {
        std::unique_ptr<MeterGraphSeries> words;
        std::array<std::unique_ptr<EventBitSource>, EventBits> sources;
    };

    const channelmodel& channel(int n) const;
    uint16_t fullScaleRaw(int channel) const;
    RangeInfoStruct conversionRange(int channel) const;
    void copyRange(int channel, ChanGraphSettings& entry) const;
    void followRangeChanges();
    void addPoints();
    void addEventPoint(int channel, uint16_t raw);
    float pointValue(int channel, uint16_t raw) const;
    void findExtent();
    void moveTimeAxes(double x);
    void SetEventChart();
    void UnSetEventChart() { bits_.reset(); }
    void AddChannelRanges();
    void MatchAxisRanges();

    const TMarlot* logger_ = nullptr;
    BlockList<double> times_;
    size_t shown_ = 0;
    std::vector<std::unique_ptr<MeterGraphSeries>> series_;
    std::unique_ptr<EventLines> bits_;
};
