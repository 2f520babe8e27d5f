#pragma once
// The worker that walks one run of a summary's DAT model between two times and hands the rows of the Data
// page to the main thread: each reading set inside the window, with its time, goes to the page's model in
// batches, each hand-over a blocking call on the main thread. Cancelling is requestInterruption(), tested at
// every reading set; a cancelled fill hands over nothing more and leaves the page to be filled again.
//
// At most one fill runs in the whole program: FillThread holds it. The thread deletes itself when it ends;
// its owner's terminated step runs on the main thread after the last hand-over, finished or cancelled.

#include "kestrum/data/DataGridModel.h"
#include "kestrum/data/TDATFile1000.h"
#include "platform/DayTime.h"

#include <QThread>
#include <functional>

class FillDataGrid : public QThread {
    Q_OBJECT
public:
    // Rows handed over at a time.
    static constexpr int BatchRows = 2048;

    // The steps run on the main thread: the progress bar, the sizing of the grid's columns to the rows
    // written so far, and the end of the fill.
    struct MainThreadSteps {
        std::function<void(int percent)> showProgress;
        std::function<void(int rowsWritten)> sizeColumns;
        std::function<void()> terminated;
    };

    // Every input is set here, before the thread starts; the model and the DAT model must stay as they are
    // until the thread has ended.
    FillDataGrid(MainThreadSteps steps, DataGridModel* grid, const TDATFile1000* datFile, int runIndex,
                 platform::DayTime windowStart, platform::DayTime windowEnd);

    // Stops the fill and waits for its end, running its pending hand-overs meanwhile (they are blocking calls
    // on this thread); then deletes it. Its terminated step has run when this returns.
    static void stopAndDelete(FillDataGrid* fill);

    // The Data page model it writes into.
    DataGridModel* grid() const { return grid_; }

protected:
    void run() override; // the Execute of the fill

private:
    void handOver(const std::function<void()>& step);
    bool isMaxTimeStep(int64_t stepMs) const;

    MainThreadSteps steps_;
    DataGridModel* grid_;
    const TDATFile1000* datFile_;
    int runIndex_;
    platform::DayTime windowStart_;
    platform::DayTime windowEnd_;
};

// The one fill that runs, or null.
extern FillDataGrid* FillThread;
