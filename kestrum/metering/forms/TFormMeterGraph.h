#pragma once
// The online graph: the connected logger's live readings drawn as they arrive, one line per channel on the main
// chart (left and right value axes by units) and eight input lines for an event channel on the event chart
// above it. The time axes follow the readings by the chosen scroll style; Pause, a scroll or a zoom stops them
// while readings keep arriving, and Save writes what the graph holds as a DAT file with its notes. One window
// lives for the whole run; each show starts a fresh graph.

#include "kestrum/graphs/GraphAppearance.h"
#include "kestrum/graphs/forms/OnlineGraphReadings.h"
#include "kestrum/metering/MeterGraphModel.h"

#include <QElapsedTimer>
#include <QWidget>
#include <array>
#include <vector>

class ChartGestures;
class ChartNotes;
class DecimatedGraph;
class LineCanvas;
class GraphTimeTicker;
class QCPTextElement;
class QCustomPlot;
class QMenu;
class QSplitter;
class QTimer;
class QToolButton;
class QAction;
class ReadingsQuestion;

class TFormMeterGraph : public QWidget, public OnlineGraphReadings {
    Q_OBJECT
public:
    explicit TFormMeterGraph(QWidget* parent = nullptr);
    ~TFormMeterGraph() override;

    // One point per plotted channel at the current time; the time axes move on.
    void AddReadings() override;
    void InitCharts();
    void PauseGraph();
    void ResumeGraph();
    void ReadAppearance();
    void WriteAppearance();
    double ChannelValue(int channel, uint16_t raw) const { return Graph.ChannelValue(channel, raw); }
    QString ChannelUnits(int channel) const { return Graph.ChannelUnits(channel); }
    int ShowMessageBox(const QString& text, int flags);
    void writeResetPulse() const;
    // Readings taken since the last save, on lines a save would write, that the user has not given up.
    bool HoldsUnsavedReadings() const;
    // Before unsaved readings are dropped the user is asked whether to save them; Yes runs Save. Where what
    // drops them can be called off (the close box, Disconnect, the exit) the question offers Cancel, and
    // Cancel or a Save that is cancelled or fails keeps the readings and gives false. The graph takes no
    // readings while the user decides, nor after true.
    bool LetReadingsGo(bool cancellable);

    // The appearance dialog, its look stored and drawn; the channels and axes dialog over the logger's channels.
    // Readings go on arriving while either is open.
    void SpeedButtonGraphAppearanceClick();
    void SpeedButtonChannelSetupClick();
    void SpeedButtonPauseClick();
    void SpeedButtonSaveDATClick();
    void SpeedButtonCopyClick();
    void SpeedButtonPrintGraphClick();
    void Event1Click();
    void Main1Click();
    // Clock time or elapsed time changed: the graph starts afresh with the next reading.
    void SetTimeMode();
    void Chart1Scroll();
    void Chart1Zoom();
    void Chart1UndoZoom();
    void ChartEventScroll();
    void ChartEventZoom();
    void ChartEventUndoZoom();

    bool Metering = false;   // collecting live readings
    bool ResetPulse = false; // reset the pulse counts after each readings request while not logging
    // The notes on the charts with the Note button's menu; its NoteMode is not 0 while a note is being placed.
    ChartNotes* GraphNotes = nullptr;
    ReadingsQuestion* Question = nullptr; // asked by LetReadingsGo
    GraphAppearance Appearance;
    MeterGraphModel Graph;

    QCustomPlot* Chart1 = nullptr;
    QCustomPlot* ChartEvent = nullptr;
    QSplitter* Splitter1 = nullptr;
    QToolButton* SpeedButtonGraphAppearance = nullptr;
    QToolButton* SpeedButtonChannelSetup = nullptr;
    QToolButton* SpeedButtonAddNote = nullptr;
    QToolButton* SpeedButtonSaveDAT = nullptr;
    QToolButton* SpeedButtonPause = nullptr;
    QToolButton* SpeedButtonCopy = nullptr;
    QToolButton* SpeedButtonPrintGraph = nullptr;
    QMenu* PopupMenuCopy = nullptr;
    QAction* Event1 = nullptr;
    QAction* Main1 = nullptr;

    // The drawn lines: one per channel on the main chart (null without a line), the eight inputs.
    std::vector<DecimatedGraph*> MainSeries;
    std::array<DecimatedGraph*, MeterGraphModel::EventBits> BitSeries{};

    static constexpr double EventAxisLower = 0.4;
    static constexpr double EventAxisUpper = 8.6;
    static constexpr int MinimumChartHeight = 30;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void makeControls();
    QCustomPlot* makeChart(const char* name);
    void makeGestures();
    void makeNotes();
    void makeCopyMenu();
    void FormShow();
    void FormClose();
    void setCaptions();
    void readSettings();
    void writeSettings();
    void readResetPulse();
    void drawLook();
    void alignEventLegend();
    void freeGraphs();
    void syncLines();
    void syncMainLine(int channel);
    void syncBitLines();
    void applyAxisRanges();
    void scaleValueAxes();
    void layOutCharts();
    void pauseByGesture();
    void requestReplot();
    void replotCharts();
    bool SaveReadings(); // true once the DAT file and its notes are written
    void TakeReadingsAgain();

    ChartGestures* gestures_ = nullptr;
    LineCanvas* mainCanvas_ = nullptr; // draws the lines of Chart1
    LineCanvas* eventCanvas_ = nullptr;
    QCPTextElement* title_ = nullptr;
    GraphTimeTicker* mainTicker_ = nullptr;
    GraphTimeTicker* eventTicker_ = nullptr;
    QTimer* replotTimer_ = nullptr;
    QElapsedTimer sinceReplot_;
    int axesGeneration_ = -1;
    bool readingsGivenUp_ = false; // the user answered No, or the program is ending; the graph is about to close
};

extern TFormMeterGraph* FormMeterGraph;
