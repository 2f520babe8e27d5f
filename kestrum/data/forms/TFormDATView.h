#pragma once
// The summary of one run of a DAT file over a time window: the file's header facts, its channels, its runs
// (whose texts the user can edit, written back when the window closes; edited texts that cannot be written
// keep the window open when the user asks), the readings as a table filled on
// demand by a worker thread, per-channel statistics with threshold figures, and for two kinds of logger a
// Special page (stored coefficients, or the mean kinetic temperature). Each graph window owns one and shows it
// through ShowSummary.

#include "kestrum/data/CellTexts.h"
#include "kestrum/data/GraphSummaryInputs.h"
#include "kestrum/data/TDATFile1000.h"
#include "platform/DayTime.h"
#include "platform/ui/LazyPart.h"

#include <QWidget>
#include <memory>
#include <vector>

class DataGridModel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace platform::ui {
class CellGrid;
class CellGridModel;
} // namespace platform::ui

class TFormDATView : public QWidget {
    Q_OBJECT
public:
    static constexpr int DataPageIndex = 3;

    explicit TFormDATView(QWidget* owner = nullptr); // FormCreate
    ~TFormDATView() override;                         // FormDestroy

    // Shows the summary of run runIndex of fileName ("none" asks for a file) over windowStart to windowEnd (a
    // 0 in either: the whole run). The graph window's thresholds and channel colours are read at each
    // computation and must outlive this window's use of them, as must the progress bar.
    void ShowSummary(const QString& fileName, const SummaryThresholds* thresholdSeries,
                     const SummaryChannelColours* chanSettings, int runIndex, QProgressBar* progressBar,
                     platform::DayTime windowEnd, platform::DayTime windowStart);

    // Handlers.
    void PageControl1Change(int index);
    void ButtonCancelClick();
    void SpeedButtonPrintGraphClick();
    void SpeedButtonCopyClick();
    void ButtonCalcTkClick();
    void FillTerminated();

    // Controls.
    QWidget* PanelToolbar;
    QToolButton* SpeedButtonPrintGraph;
    QToolButton* SpeedButtonCopy;
    QPushButton* ButtonCancel;
    QTabWidget* PageControl1;
    QWidget* TabSheetSummary;
    QWidget* TabSheetChannels;
    QWidget* TabSheetRuns;
    QWidget* TabSheetData;
    QWidget* TabSheetStats;
    QWidget* TabSheetSpecial;
    // The grids are made when the window is first shown or a grid first used.
    platform::ui::LazyPart<platform::ui::CellGrid> GridSummary;
    platform::ui::LazyPart<platform::ui::CellGrid> GridChannels;
    platform::ui::LazyPart<platform::ui::CellGrid> GridRuns;
    platform::ui::LazyPart<platform::ui::CellGrid> GridData;
    platform::ui::LazyPart<platform::ui::CellGrid> GridStats;
    platform::ui::LazyPart<platform::ui::CellGrid> GridSpecial;
    QWidget* PanelSpecial;
    QPushButton* ButtonCalcTk;

    // The cells of each grid.
    platform::ui::CellGridModel* SummaryCells;
    platform::ui::CellGridModel* ChannelCells;
    platform::ui::CellGridModel* RunCells;
    DataGridModel* DataCells;
    platform::ui::CellGridModel* StatsCells;
    platform::ui::CellGridModel* SpecialCells;

    std::unique_ptr<TDATFile1000> DatFile;
    QString FileName;
    int RunIndex = 0;
    std::vector<platform::DayTime> WindowStart;
    std::vector<platform::DayTime> WindowEnd;
    const SummaryChannelColours* ChanSettings = nullptr;
    const SummaryThresholds* ThresholdSeries = nullptr;
    QProgressBar* ProgressBar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override; // FormClose

private:
    void createControls();
    void writeHeadings();
    QString chooseFile();
    void BuildSummary(platform::DayTime windowStart, platform::DayTime windowEnd);
    void ShowCoefficients();
    void PrepareMktPage();
    void CalculateMkt();
    QStringList gridRunTexts() const;
    bool writeRunTexts();
    bool storeRunTexts(const QStringList& texts, QString& failure); // failure: why they were not written
    QString unwrittenRunTextsText(const QString& failure) const;
    void tellUnwrittenRunTexts(const QString& failure) const;
    void showProgress(int percent);
    bool hasRun() const;
    bool ownsRunningFill() const;
    void stopOwnFill();
    platform::ui::CellGrid* activeGrid() const;

    QStringList storedRunTexts_; // the run texts as the file holds them, to tell an edit from none
};

extern TFormDATView* FormDATView;
