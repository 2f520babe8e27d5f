#pragma once
// The graph window of a DAT file: one run plotted on up to three charts (the main chart with a left and a right
// value axis over time, the event chart with eight bits per event channel, and the wind rose). The user zooms
// with a left drag, pans with a right drag, undoes the zoom with a leftward drag or a double click, switches
// runs, and copies, saves and prints the charts. Each View Graph command makes a new window.

#include "kestrum/data/GraphSummaryInputs.h"
#include "kestrum/data/TDATFile1000.h"
#include "kestrum/graphs/ChanGraphSettings.h"
#include "kestrum/graphs/GraphAppearance.h"
#include "kestrum/graphs/GraphPlotEngine.h"
#include "kestrum/graphs/UserEnteredRangeStruct.h"
#include "kestrum/graphs/forms/GraphThreshold.h"

#include <QMainWindow>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class ChartGestures;
class ChartNotes;
class DecimatedGraph;
class TFormShowReadings;
class GraphTimeTicker;
class QCPAxis;
class QCPRange;
class QCPPolarGraph;
class QCPPolarAxisAngular;
class QCPTextElement;
class QCustomPlot;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolButton;
class TFormDATView;

class TFormGraphView : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormGraphView(QWidget* owner = nullptr);
    ~TFormGraphView() override;

    // Chooses, loads and plots a file and shows the window; the text is not used. The window stays hidden when
    // the choice is cancelled or the file cannot be graphed.
    void OpenAndPlot(const QString& unused);
    void BuildGraphModel();
    void Plot();
    void ReadAppearance();
    void WriteAppearance();
    void AddChannelRanges();
    void SetUpCharts();
    void SetRunTitle(const QString& text);
    static bool IsRightAxis(uint8_t axisCode) { return axisCode == AxisCode::Right; }
    int ErrorBox(const QString& text, int flags);
    void FreeGraphData();
    void ScaleValueAxes();
    void MatchAxisRanges();
    // Reads a graph setup file into the value axes and the settings; false, leaving them as they were, when the
    // file is missing or (with a message) was saved from another logger model.
    bool LoadGraphSetup(const QString& fileName, std::vector<ChanGraphSettings>& settings);
    bool SetupMatchesDAT(const QString& setupName) const;

    // Time axes in step after a zoom or a pan of one chart, and back to the whole run.
    void Chart1Zoom();
    void Chart1Scroll();
    void Chart1UndoZoom();
    void ChartEventZoom();
    void ChartEventScroll();
    void ChartEventUndoZoom();

    void ComboBoxRunChange();
    void CopyChart(QCustomPlot* chart);
    void SaveChart(QCustomPlot* chart);
    void PrintCharts();
    std::vector<QCustomPlot*> PrintedCharts() const; // the shown charts, top to bottom
    // Shows this window's summary of the plotted run over the visible time window.
    void ShowSummary();
    // The Chans/Axes command: the channels dialog over this window's channels.
    void EditChannels();
    // The Appearance command: the look dialog, then the look stored and drawn.
    void EditAppearance();
    // Series made again from the channel settings, over the same time window.
    void PlotKeepingTimeWindow();
    // Both time axes over the span chosen in the channels dialog.
    void ShowTimeWindow(double start, double end);

    // The model and its run.
    std::unique_ptr<TDATFile1000> DatFile;
    QString FileName;
    int RunIndex = 0;
    std::vector<ChanGraphSettings> ChanSettings;
    int ChannelCount = 0;
    bool HasTimeChannel = false;
    bool MainChartUsed = false;
    bool EventChartUsed = false;
    bool WindRoseUsed = false;
    QString LeftUnits;
    QString RightUnits;

    // The series: slot k for channel k on the main chart; eight per event channel; the wind rose's two.
    std::vector<DecimatedGraph*> ChannelSeries;
    std::vector<DecimatedGraph*> EventSeries;
    QCPPolarGraph* DirectionSeries = nullptr;
    QCPPolarGraph* SpeedSeries = nullptr;

    CustomRangeList CustomRanges;
    int LeftRangeIndex = 0;
    int RightRangeIndex = 0;

    double WindowStart = 0;
    double WindowEnd = 0;
    double RunStart = 0; // the plotted run's first and last reading times on the time axis
    double RunEnd = 0;
    double CalendarStart = 0;
    double CalendarEnd = 0;
    bool FromCalendar = false; // this window's file came from the calendar chooser
    QString SetupFileName;

    GraphAppearance Appearance;
    std::array<uint32_t, 100> DefaultColours{};

    bool Zooming = false;
    bool Panning = false;
    bool CursorOn = false;
    // The time of the reading the cursor stands at. Its pixel column is worked out from each chart's time axis
    // whenever the line is drawn, so the line stays at its reading through a resize, a zoom and a printed page.
    std::optional<double> CursorTime;

    QCustomPlot* Chart1 = nullptr;
    QCustomPlot* ChartEvent = nullptr;
    QCustomPlot* ChartWindRose = nullptr;
    TFormDATView* SummaryWindow = nullptr; // made on demand, a child of this window
    QComboBox* ComboBoxRun = nullptr;
    QProgressBar* ProgressBar = nullptr;

    QToolButton* SpeedButtonGraphAppearance = nullptr;
    QToolButton* SpeedButtonChannelSetup = nullptr;
    QToolButton* SpeedButtonCursor = nullptr;
    QToolButton* SpeedButtonThresholds = nullptr;
    QToolButton* SpeedButtonDATSummary = nullptr;
    QToolButton* SpeedButtonAddNote = nullptr;
    QToolButton* SpeedButtonPrint = nullptr;

    // The notes pinned on this window's charts, with the Note... button's menu.
    ChartNotes* GraphNotes = nullptr;
    // Threshold lines on the main chart: slots 0 to ThresholdCount - 1 in list order.
    ThresholdArray ThresholdSeries;
    int ThresholdCount = 0;
    void ShowThresholds();

    // The graph cursor: a line at one reading's time on both charts, with the readings table beside.
    TFormShowReadings* ReadingsWindow = nullptr;
    void CursorButtonClick(bool down);
    // Places the cursor on the reading at or before the time at this pixel column of the chart.
    void GraphCursorMouseDown(QCustomPlot* chart, int pixelX);
    void CursorHasClosed();
    // The readings table chose a row: the cursor moves to its time.
    void MoveCursorToTime(double time);

    static constexpr int MinimumChartHeight = 30;
    // The event chart's value axes: bit i lies at i + 0.6 when off and i + 1.4 when on.
    static constexpr double EventAxisLower = 0.4;
    static constexpr double EventAxisUpper = 8.6;

    // A stored 0x00BBGGRR colour.

    // True while an opening, a plot or the close runs; commands wait for it, a close stops it.
    bool busy() const { return busy_ > 0; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Marks the window busy for the life of an opening, a plot or a close; a close asked for meanwhile is
    // finished when the outermost one ends.
    class BusyScope {
    public:
        explicit BusyScope(TFormGraphView& window) : window_(window) { ++window_.busy_; }
        ~BusyScope()
        {
            if (--window_.busy_ == 0)
                window_.finishBusy();
        }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        TFormGraphView& window_;
    };

    void makeControls();
    QCustomPlot* makeChart(const QString& name);
    void makeChartMenu(QCustomPlot* chart);
    void setCaptions();
    bool chooseFile();
    bool listRuns();
    void placeProgressBar();
    void FormClose();
    void ButtonHandler(QToolButton* button);
    void deleteSeries();
    void makeSeriesFor(size_t channel);
    void makeEventSeries(const ChanGraphSettings& entry);
    void PlotRun();
    void plotWindRose(const WindRoseShares& rose);
    void layOutCharts();
    void alignPlottingEdges();
    struct AxisBounds;
    void assignByUnits();
    void assignToValueAxis(ChanGraphSettings& entry, uint8_t code, QCPAxis* axis, QString& axisUnits,
                           AxisBounds& bounds);
    void showWholeRun();
    void setTimeAxes(double lower, double upper);
    void finishBusy();
    void replotCharts();
    bool runChannelsDialog(); // true when the dialog changed the channels
    QCustomPlot* cursorChart() const;
    const DecimatedGraph* firstSeriesWithPoints(QCustomPlot* chart) const;
    void fillReadings();
    void freeReadingsWindow();
    void repaintCursor();
    void switchTo2D();

    void makeGestures();

    // What the summary reads of this window: its thresholds in list order and its channel colours.
    class SummaryInputs : public SummaryThresholds, public SummaryChannelColours {
    public:
        explicit SummaryInputs(const TFormGraphView& window) : window_(window) {}
        int count() const override { return window_.ThresholdCount; }
        QString name(int index) const override { return window_.ThresholdSeries[size_t(index)].Title; }
        double level(int index) const override { return window_.ThresholdSeries[size_t(index)].Level; }
        QColor colour(int channel) const override;

    private:
        const TFormGraphView& window_;
    };

    SummaryInputs summaryInputs_{*this};
    QSplitter* splitter_ = nullptr;
    QWidget* toolbar_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* statusSecond_ = nullptr;
    QCPTextElement* title_ = nullptr;
    QCPTextElement* windTitle_ = nullptr;
    GraphTimeTicker* mainTicker_ = nullptr;
    GraphTimeTicker* eventTicker_ = nullptr;
    QCPPolarAxisAngular* windAngular_ = nullptr;
    ChartGestures* gestures_ = nullptr;
    int busy_ = 0; // BusyScopes alive
    bool closePending_ = false; // closed while busy: what the close does waits for the work to unwind
    bool closed_ = false;
    bool opened_ = false;
};

extern TFormGraphView* FormGraphView;
