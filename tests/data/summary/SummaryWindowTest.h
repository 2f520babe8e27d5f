#pragma once
// Shared set-up of the summary window's tests: the DAT model's services, the English (UK) locale, a summary
// window owned by a stand-in graph window with thresholds, channel colours and a progress bar.

#include "../DatModelTest.h"

#include "kestrum/data/GraphSummaryInputs.h"
#include "kestrum/data/RunStatistics.h"
#include "kestrum/data/forms/TFormDATView.h"
#include "platform/ui/CellGrid.h"
#include "platform/ui/CellGridModel.h"

#include <QColor>
#include <QProgressBar>
#include <memory>
#include <vector>

// The graph window's side of a summary.
class StubGraphOwner : public SummaryThresholds, public SummaryChannelColours {
public:
    int count() const override { return int(lines.size()); }
    QString name(int index) const override { return lines[size_t(index)].name; }
    double level(int index) const override { return lines[size_t(index)].level; }
    QColor colour(int channel) const override { return QColor::fromHsv((channel * 40) % 360, 200, 200); }

    std::vector<ThresholdLine> lines;
};

class SummaryWindowTest : public DatModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A temperature channel whose raw readings are its values (no decimals, span and full scale 100).
    static datbuilder::ChannelRecord plainChannel(uint8_t number);
    // The time channel a join of runs adds: range type 'F', its words in time units.
    static datbuilder::ChannelRecord timeChannel(uint8_t number);
    // One channel's readings as a run, one minute apart from 12:00 on 1 June 2024.
    static datbuilder::RunRecord minuteRun(const std::vector<uint16_t>& readings);
    // A file of plain channels 0 to channels - 1 with the given runs.
    static datbuilder::DatFile plainFile(int channels, std::vector<datbuilder::RunRecord> runs);

    // Writes the file and shows run `run` of it over the window (0, 0: the whole run).
    QString show(const datbuilder::DatFile& file, const QString& name, int run = 0, platform::DayTime windowStart = 0,
                 platform::DayTime windowEnd = 0);
    QString stat(int column, int row) const;

    static platform::DayTime at(int hour, int minute, int second, int msec = 0);

    StubGraphOwner owner;
    QProgressBar progressBar;
    std::unique_ptr<TFormDATView> window;
};
