#include "kestrum/data/FillDataGrid.h"

#include "kestrum/data/RunWalk.h"

#include <QCoreApplication>
#include <cmath>

FillDataGrid* FillThread = nullptr;

namespace {
constexpr int64_t MaxTimeSeconds = 64800;
constexpr int64_t MaxTimeTenthsSeconds = 6480; // the Max Time mark counted in tenths of a second
} // namespace

FillDataGrid::FillDataGrid(MainThreadSteps steps, DataGridModel* grid, const TDATFile1000* datFile, int runIndex,
                           platform::DayTime windowStart, platform::DayTime windowEnd)
    : steps_(std::move(steps))
    , grid_(grid)
    , datFile_(datFile)
    , runIndex_(runIndex)
    , windowStart_(windowStart)
    , windowEnd_(windowEnd)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void FillDataGrid::stopAndDelete(FillDataGrid* fill)
{
    fill->requestInterruption();
    while (!fill->wait(5))
        QCoreApplication::sendPostedEvents(fill->grid_, QEvent::MetaCall);
    delete fill;
}

void FillDataGrid::handOver(const std::function<void()>& step)
{
    QMetaObject::invokeMethod(grid_, step, Qt::BlockingQueuedConnection);
}

// A time word of 64800 seconds, or of 6480 seconds while the time unit is below one second, is the Max Time
// mark: its set holds no readings.
bool FillDataGrid::isMaxTimeStep(int64_t stepMs) const
{
    const int64_t seconds = stepMs / 1000;
    return seconds == MaxTimeSeconds || (seconds == MaxTimeTenthsSeconds && datFile_->TimeExponent < 0);
}

void FillDataGrid::run()
{
    const DATRunStruct& run = datFile_->Runs[size_t(runIndex_)];
    const bool timed = runwalk::hasTimeChannel(*datFile_);
    const int timeChannel = int(datFile_->Channels.size()) - 1;
    const double unitMs = std::pow(10.0, datFile_->TimeExponent) * 1000;
    const runwalk::RunReadings readings(*datFile_, runIndex_);
    const runwalk::RunWindow window(windowStart_, windowEnd_);
    const int sets = run.ReadingsPerChannel;

    handOver([&] {
        steps_.sizeColumns(DataGridModel::HeadingRows);
        grid_->setRowCount(sets + DataGridModel::HeadingRows);
    });
    std::vector<DataGridModel::Row> batch;
    batch.reserve(BatchRows);
    int written = 0;
    int64_t elapsedMs = 0; // the run's time walked in whole milliseconds, so no rounding builds up
    int lastPercent = -1;
    // Columns are sized twice: to the heading rows before the first row, and to the first row once written.
    const auto flush = [&](int percent, bool firstRow) {
        handOver([&] {
            grid_->appendRows(batch);
            if (percent != lastPercent)
                steps_.showProgress(percent);
            if (firstRow)
                steps_.sizeColumns(DataGridModel::HeadingRows + 1);
        });
        lastPercent = percent;
        batch.clear();
    };

    for (int set = 0; set < sets; ++set) {
        if (isInterruptionRequested())
            break;
        platform::DayTime t = 0;
        if (timed) {
            const int64_t stepMs = int64_t(std::trunc(readings(set, timeChannel) * unitMs));
            elapsedMs += stepMs;
            t = run.Start + double(elapsedMs) / platform::MSecsPerDay;
            if (isMaxTimeStep(stepMs))
                continue;
        } else {
            t = run.Start + set * run.LogInterval;
        }
        if (!window.contains(t))
            continue;
        batch.push_back({set, t});
        ++written;
        if (int(batch.size()) == BatchRows || written == 1)
            flush(int(int64_t(set) * 100 / sets), written == 1);
    }
    if (!isInterruptionRequested()) {
        flush(0, false);
        handOver([&] {
            grid_->setRowCount(DataGridModel::HeadingRows + written);
            steps_.showProgress(0);
        });
    }
    handOver([&] { steps_.terminated(); });
}
