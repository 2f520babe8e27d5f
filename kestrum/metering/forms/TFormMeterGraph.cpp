/*
 * Draws live meter readings from the graph model `Graph` on two stacked charts in a vertical
 * splitter: the event chart on top and the main chart below, under a toolbar. `AddReadings` drives
 * each update. It adds the model's readings at the current time, brings the drawn lines into step
 * with the model's series and reapplies the value-axis ranges when the model's axes generation
 * changes. While the graph runs it also follows the model's time window, and it asks for a replot,
 * which is held to one per `ReplotIntervalMs`. Scrolling or zooming either chart pauses the graph
 * and copies its time range to the other chart; undoing the zoom resumes it. Showing the form
 * resets the model and charts; closing it first asks about unsaved readings, then saves
 * appearance, position and the `ResetPulse` option.
 */
#include "TFormMeterGraph.h"
#include "ReadingsQuestion.h"
#include "TFormMetering.h"

#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/graphs/forms/ChartAxes.h"
#include "kestrum/graphs/forms/ChartGestures.h"
#include "kestrum/graphs/forms/ChartNotes.h"
#include "kestrum/graphs/forms/DecimatedGraph.h"
#include "kestrum/graphs/forms/GraphChart.h"
#include "kestrum/graphs/forms/GraphTimeTicker.h"
#include "kestrum/graphs/forms/LegendEntry.h"
#include "kestrum/graphs/forms/LineCanvas.h"
#include "kestrum/graphs/forms/StoredColour.h"
#include "kestrum/link/TMarlot.h"
#include "platform/DayTime.h"
#include "platform/Registry.h"
#include "platform/ui/IntervalTimer.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <qcustomplot.h>

// Null until a form is created and assigned here.
TFormMeterGraph* FormMeterGraph = nullptr;

namespace {

constexpr int DesignWidth = 949;
constexpr int DesignHeight = 815;
constexpr int MinimumClientWidth = 465;
constexpr int MinimumClientHeight = 300;
// Used as the splitter handle's width in pixels.
constexpr int SplitterHeight = 3;
constexpr int ReplotIntervalMs = 100; // at most ten replots a second
// The one key under which `readSettings` and `writeSettings` keep the form's position, so both
// must use it.
constexpr const char* PositionsPrefix = "GraphMeterForm";

} // namespace

TFormMeterGraph::TFormMeterGraph(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    resize(DesignWidth, DesignHeight);
    setMinimumSize(MinimumClientWidth, MinimumClientHeight);
    // The controls must exist before anything else here, since the replot timer's slot and the
    // question's callbacks reach the charts.
    makeControls();
    readResetPulse();
    // The question gets two callbacks: one shows a message box under this window's caption, the
    // other saves the readings.
    Question = new ReadingsQuestion(
        [this](const QString& text, int flags) { return ShowMessageBox(text, flags); }, [this] { return SaveReadings(); },
        this);
    // Single-shot, so a replot deferred by `requestReplot` fires once; its timeout runs
    // `replotCharts`, which restarts the interval clock.
    replotTimer_ = new QTimer(this);
    replotTimer_->setSingleShot(true);
    connect(replotTimer_, &QTimer::timeout, this, &TFormMeterGraph::replotCharts);
}

// The option is kept in the settings store from one run to the next as well as across shows.
TFormMeterGraph::~TFormMeterGraph()
{
    writeResetPulse();
}

void TFormMeterGraph::makeControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolbar = new QWidget(this);
    auto* tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(4, 2, 4, 2);
    const auto button = [&](const char* name) {
        auto* b = new QToolButton(toolbar);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tools->addWidget(b);
        return b;
    };
    SpeedButtonGraphAppearance = button("SpeedButtonGraphAppearance");
    SpeedButtonChannelSetup = button("SpeedButtonChannelSetup");
    SpeedButtonAddNote = button("SpeedButtonAddNote");
    SpeedButtonSaveDAT = button("SpeedButtonSaveDAT");
    SpeedButtonPause = button("SpeedButtonPause");
    // Its checked state is kept equal to `Graph.Paused` by the pause, gesture and close handlers.
    SpeedButtonPause->setCheckable(true);
    SpeedButtonCopy = button("SpeedButtonCopy");
    SpeedButtonPrintGraph = button("SpeedButtonPrintGraph");
    tools->addStretch();
    layout->addWidget(toolbar);
    connect(SpeedButtonPause, &QToolButton::clicked, this, &TFormMeterGraph::SpeedButtonPauseClick);
    connect(SpeedButtonSaveDAT, &QToolButton::clicked, this, &TFormMeterGraph::SpeedButtonSaveDATClick);
    // Opens the notes menu just below the button.
    connect(SpeedButtonAddNote, &QToolButton::clicked, this, [this] { GraphNotes->popUpBelow(SpeedButtonAddNote); });
    connect(SpeedButtonCopy, &QToolButton::clicked, this, &TFormMeterGraph::SpeedButtonCopyClick);
    connect(SpeedButtonPrintGraph, &QToolButton::clicked, this, &TFormMeterGraph::SpeedButtonPrintGraphClick);
    connect(SpeedButtonGraphAppearance, &QToolButton::clicked, this, &TFormMeterGraph::SpeedButtonGraphAppearanceClick);
    connect(SpeedButtonChannelSetup, &QToolButton::clicked, this, &TFormMeterGraph::SpeedButtonChannelSetupClick);

    // Gestures must exist before any chart is made, because `makeChart` hands each chart to
    // `gestures_->watch`.
    makeGestures();
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setHandleWidth(SplitterHeight);
    Splitter1->setChildrenCollapsible(false);
    // The event chart is added to the splitter first, so it sits on top and handle 1 lies between
    // it and the main chart, which `layOutCharts` relies on.
    ChartEvent = makeChart("ChartEvent");
    Chart1 = makeChart("Chart1");
    mainCanvas_ = new LineCanvas(Chart1);
    eventCanvas_ = new LineCanvas(ChartEvent);
    // `makeChart` hides every chart; only the main one starts visible, and the event chart waits
    // for `layOutCharts`.
    Chart1->show();
    layout->addWidget(Splitter1, 1);

    title_ = new QCPTextElement(Chart1, QString(), QFont(font().family(), 10, QFont::Bold));
    // Inserting row 0 moves the axis rect down one row, so the title runs above the plot.
    Chart1->plotLayout()->insertRow(0);
    Chart1->plotLayout()->addElement(0, 0, title_);
    // Notes are attached to both charts, so they must come after the charts are made.
    makeNotes();
    makeCopyMenu();
    connect(Chart1, &QCustomPlot::afterLayout, this, &TFormMeterGraph::alignEventLegend);
    mainTicker_ = new GraphTimeTicker(Chart1->xAxis);
    eventTicker_ = new GraphTimeTicker(ChartEvent->xAxis);
    // Each `QSharedPointer` takes ownership of its ticker; the raw pointers are kept only so that
    // `InitCharts` and `SetTimeMode` can reconfigure them later.
    for (auto [chart, ticker] : {std::pair{Chart1, mainTicker_}, std::pair{ChartEvent, eventTicker_}}) {
        ticker->setRule(graphrules::TimeLabelRule::Online);
        chart->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(ticker));
    }
}

QCustomPlot* TFormMeterGraph::makeChart(const char* name)
{
    auto* chart = new GraphChart(Splitter1);
    chart->setObjectName(name);
    chart->setMinimumHeight(MinimumChartHeight);
    // QCustomPlot's own drag and zoom are turned off; `ChartGestures` handles the mouse instead.
    chart->setInteractions({});
    chart->setNoAntialiasingOnDrag(true);
    // With auto-add off, a line enters a legend only through `LegendEntry::add`.
    chart->setAutoAddPlottableToLegend(false);
    chart->hide();
    Splitter1->addWidget(chart);
    gestures_->watch(chart);
    return chart;
}

// A note is placed on a paused graph, and the graph stays paused after it.
void TFormMeterGraph::makeNotes()
{
    GraphNotes = new ChartNotes(
        this, [this](const QString& text, int flags) { return ShowMessageBox(text, flags); }, [this] { replotCharts(); });
    GraphNotes->attach(Chart1);
    GraphNotes->attach(ChartEvent);
    GraphNotes->setLabelFontAxis(Chart1->yAxis);
    connect(GraphNotes->mnuAdd, &QAction::triggered, this, [this] {
        if (!Graph.Paused)
            pauseByGesture();
    });
}

// Scrolling or zooming either chart pauses the graph; undoing the zoom lets it run again.
void TFormMeterGraph::makeGestures()
{
    ChartGestures::Handlers handlers;
    // Gestures are always accepted, and the press, release and menu handlers do nothing.
    handlers.active = [] { return true; };
    // A note being placed takes the mouse first.
    handlers.before = [this](QCustomPlot* chart, QEvent::Type type, const QPoint& pos) {
        return GraphNotes->takesMouse(chart, type, pos);
    };
    handlers.animated = [this] { return Appearance.AnimatedZoom; };
    // Only the main chart zooms its value axes; the event chart keeps its fixed event range.
    handlers.zoomsValueAxes = [this](QCustomPlot* chart) { return chart == Chart1; };
    handlers.pressed = [](QCustomPlot*, Qt::MouseButton) {};
    handlers.released = [] {};
    // Any chart other than `Chart1` is handled as the event chart.
    handlers.zoomed = [this](QCustomPlot* chart) { chart == Chart1 ? Chart1Zoom() : ChartEventZoom(); };
    handlers.scrolled = [this](QCustomPlot* chart) { chart == Chart1 ? Chart1Scroll() : ChartEventScroll(); };
    handlers.undone = [this](QCustomPlot* chart) { chart == Chart1 ? Chart1UndoZoom() : ChartEventUndoZoom(); };
    handlers.menu = [](QCustomPlot*, QPoint) {};
    gestures_ = new ChartGestures(this, std::move(handlers));
}

void TFormMeterGraph::setCaptions()
{
    setWindowTitle(langText(590));
    // Each button pairs a captions-table text with a fixed English tooltip; the Pause caption is
    // fixed as well.
    const std::pair<QToolButton*, std::pair<QString, QString>> captions[] = {
        {SpeedButtonGraphAppearance, {langText(524), QStringLiteral("Graph Apperance")}},
        {SpeedButtonChannelSetup, {langText(564), QStringLiteral("Channel Setup")}},
        {SpeedButtonAddNote, {langText(571), QStringLiteral("Add Graph Note")}},
        {SpeedButtonSaveDAT, {langText(572), QStringLiteral("Save readings as .DAT")}},
        {SpeedButtonPause, {QStringLiteral("Pause"), QStringLiteral("Stop auto scrolling")}},
        {SpeedButtonCopy, {langText(912), QStringLiteral("Copy to clipboard")}},
        {SpeedButtonPrintGraph, {langText(958), QStringLiteral("Print")}},
    };
    for (const auto& [button, texts] : captions) {
        button->setText(texts.first);
        button->setToolTip(texts.second);
    }
}

int TFormMeterGraph::ShowMessageBox(const QString& text, int flags)
{
    // Returns whatever `ShowAlways` returns for the given button flags, with the window caption as
    // the box's title.
    return MsgBox->ShowAlways(text, langText(590), flags);
}

// ---- Show and close ----

void TFormMeterGraph::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring a minimised window, and
    // must not reset the graph; only a show the program asks for does.
    if (!event->spontaneous())
        FormShow();
}

void TFormMeterGraph::FormShow()
{
    setCaptions();
    // Ranges and count are cleared before `InitCharts` so that `Graph.Init` starts from an empty
    // run.
    Graph.CustomRanges.clear();
    Graph.ReadingCount = 0;
    readingsGivenUp_ = false;
    InitCharts();
    Graph.StartTime = 0;
    Graph.Paused = false;
    SpeedButtonPause->setChecked(false);
    // Runs last, so the stored position is applied after the charts are rebuilt.
    readSettings();
}

void TFormMeterGraph::readSettings()
{
    ReadFormPositions(this, QString::fromLatin1(PositionsPrefix));
    readResetPulse();
}

void TFormMeterGraph::writeSettings()
{
    WriteFormPositions(this, QString::fromLatin1(PositionsPrefix));
    writeResetPulse();
}

// Without the Settings key the option keeps its value.
void TFormMeterGraph::readResetPulse()
{
    platform::Registry registry;
    if (registry.openKeyReadOnly(QString::fromLatin1(TCore::SettingsKey)))
        ResetPulse = registry.readBool(QStringLiteral("ResetPulse"), false);
}

// Write failures are told only by the preferences' OK.
void TFormMeterGraph::writeResetPulse() const
{
    platform::Registry registry;
    if (registry.openKey(QString::fromLatin1(TCore::SettingsKey), true))
        registry.writeBool(QStringLiteral("ResetPulse"), ResetPulse);
}

void TFormMeterGraph::InitCharts()
{
    // Without a model the title is blank, and `Graph.Init` below is skipped.
    title_->setText(MarlotModel ? QString::fromLatin1(MarlotModel->RunText) : QString());
    for (GraphTimeTicker* ticker : {mainTicker_, eventTicker_}) {
        ticker->setElapsedTime(Graph.ElapsedTime);
        ticker->setLabelSteps(Appearance.NoOfLabelsOnTimeAxis);
    }
    // Both value axes start hidden; `applyAxisRanges` then shows only those whose units are set.
    Chart1->yAxis2->grid()->setVisible(false);
    Chart1->yAxis->setVisible(false);
    Chart1->yAxis2->setVisible(false);
    ReadAppearance();
    // All drawn lines go before the model is initialised; `syncLines` builds them again on the
    // next readings.
    freeGraphs();
    if (MarlotModel)
        Graph.Init(*MarlotModel);
    applyAxisRanges();
    scaleValueAxes();
    GraphNotes->RemoveAll();
}

// Unsaved readings are asked about first, and a close the user calls off leaves the graph as it was.
void TFormMeterGraph::closeEvent(QCloseEvent* event)
{
    if (!LetReadingsGo(true)) {
        event->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(event);
}

void TFormMeterGraph::FormClose()
{
    Metering = false;
    // The main form's meter timer is shared, so it is stopped only when the metering form is not
    // metering too.
    if (FormMain && FormMetering && !FormMetering->Metering)
        FormMain->MeterTimer->setEnabled(false);
    Graph.Paused = false;
    SpeedButtonPause->setChecked(false);
    // A form that is already hidden has nothing to save, so only the pause state is reset.
    if (!isVisible())
        return;
    WriteAppearance();
    writeSettings();
    freeGraphs();
    Graph.Release();
    Graph.CustomRanges.clear();
    GraphNotes->RemoveAll();
}

void TFormMeterGraph::freeGraphs()
{
    // `removePlottable` deletes the line, and the slot is nulled so that `syncLines` makes a new
    // one; the vectors keep their lengths.
    for (DecimatedGraph*& line : MainSeries) {
        if (line)
            Chart1->removePlottable(line);
        line = nullptr;
    }
    for (DecimatedGraph*& line : BitSeries) {
        if (line)
            ChartEvent->removePlottable(line);
        line = nullptr;
    }
}

// ---- Readings ----

void TFormMeterGraph::AddReadings()
{
    // Model first, then lines and axes, so the lines take the new points before the axes are
    // rescaled to them.
    Graph.AddReadings(platform::now());
    syncLines();
    if (axesGeneration_ != Graph.AxesGeneration)
        applyAxisRanges();
    // While paused the time axes stay where the user scrolled or zoomed them, and the chart layout
    // is left alone.
    if (!Graph.Paused) {
        if (Graph.TimeAxes.set) {
            Chart1->xAxis->setRange(Graph.TimeAxes.lower, Graph.TimeAxes.upper);
            ChartEvent->xAxis->setRange(Graph.TimeAxes.lower, Graph.TimeAxes.upper);
        }
        layOutCharts();
    }
    scaleValueAxes();
    requestReplot();
}

// The drawn lines follow the model's: a line freed there goes here, a new one is made, and each takes the
// points it gained.
void TFormMeterGraph::syncLines()
{
    // New slots start null, so `syncMainLine` creates their lines.
    MainSeries.resize(size_t(Graph.GraphChannelCount()), nullptr);
    for (int n = 0; n < Graph.GraphChannelCount(); ++n)
        syncMainLine(n);
    syncBitLines();
}

void TFormMeterGraph::syncMainLine(int n)
{
    DecimatedGraph*& line = MainSeries[size_t(n)];
    const MeterGraphSeries* series = Graph.MainSeries(n);
    // A line whose decimator no longer reads the model's current series is dropped; a series that
    // was freed or replaced gives a null or a different pointer.
    if (line && line->data().source() != series) {
        Chart1->removePlottable(line);
        line = nullptr;
    }
    if (!series)
        return;
    const ChanGraphSettings& entry = Graph.ChanSettings[size_t(n)];
    if (!line) {
        line = new DecimatedGraph(Chart1->xAxis, Chart1->yAxis);
        line->setCanvas(mainCanvas_);
        line->setData(ColumnDecimator(series));
        // Named as the channel ident with its units in brackets, for example "V1 (V)".
        line->setName(MarlotModel->Channels[size_t(n)].Ident + QStringLiteral(" (") + ChannelUnits(n) + QLatin1Char(')'));
        line->setPen(QPen(colourOfStored(entry.Colour), Appearance.LineWidth));
        LegendEntry::add(Chart1->legend, line);
    }
    // While paused, settings changes are held back; `ResumeGraph` calls `syncLines` again to apply
    // them.
    if (!Graph.Paused) {
        line->setShowPoints(entry.ShowPoints);
        QPen pen = line->pen();
        pen.setColor(colourOfStored(entry.Colour));
        line->setPen(pen);
        // The legend names only the lines drawn here, so its entries follow the channels on the two axes.
        const bool drawn = entry.AxisCode != AxisCode::NotPlotted;
        if (drawn && !line->visible())
            LegendEntry::add(Chart1->legend, line);
        else if (!drawn && line->visible())
            line->removeFromLegend();
        line->setVisible(drawn);
        line->setValueAxis(entry.AxisCode == AxisCode::Right ? Chart1->yAxis2 : Chart1->yAxis);
    }
    // The line takes only the points added to its series since its last catch-up.
    line->data().catchUp();
}

void TFormMeterGraph::syncBitLines()
{
    const bool present = Graph.HasBitSeries();
    // All bit lines are dropped together when bit series are gone or the first line no longer
    // reads the model's bit series 0.
    if (BitSeries[0] && (!present || BitSeries[0]->data().source() != &Graph.BitSeries(0))) {
        for (DecimatedGraph*& line : BitSeries) {
            ChartEvent->removePlottable(line);
            line = nullptr;
        }
    }
    if (!present)
        return;
    const ChanGraphSettings* entry = nullptr;
    // If several channels are event channels, the last one found sets the style of every bit line;
    // with none found, the lines keep the style they were made with.
    for (int n = 0; n < Graph.GraphChannelCount(); ++n)
        if (Graph.IsEventChannel(n))
            entry = &Graph.ChanSettings[size_t(n)];
    if (!BitSeries[0]) {
        // Both event axes get the fixed event range and the same label when the bit lines are
        // first made.
        ChartEvent->yAxis->setRange(EventAxisLower, EventAxisUpper);
        ChartEvent->yAxis->setLabel(langText(373));
        ChartEvent->yAxis2->setRange(EventAxisLower, EventAxisUpper);
        ChartEvent->yAxis2->setLabel(langText(373));
        for (int bit = 0; bit < MeterGraphModel::EventBits; ++bit) {
            auto* line = new DecimatedGraph(ChartEvent->xAxis, ChartEvent->yAxis);
            line->setCanvas(eventCanvas_);
            line->setData(ColumnDecimator(&Graph.BitSeries(bit)));
            line->setStairs(true);
            // Bits are numbered from 1 in their names, so bit 0 shows as number 1.
            line->setName(langText(930) + QLatin1Char(' ') + QString::number(bit + 1));
            LegendEntry::add(ChartEvent->legend, line);
            BitSeries[size_t(bit)] = line;
        }
    }
    for (DecimatedGraph* line : BitSeries) {
        if (entry) {
            line->setPen(QPen(colourOfStored(entry->Colour), Appearance.LineWidth));
            line->setShowPoints(entry->ShowPoints);
            line->setVisible(entry->AxisCode != AxisCode::NotPlotted);
            line->setValueAxis(entry->AxisCode == AxisCode::Right ? ChartEvent->yAxis2 : ChartEvent->yAxis);
        }
        line->data().catchUp();
    }
}

void TFormMeterGraph::applyAxisRanges()
{
    // Recording the generation means `AddReadings` calls this again only after the model changes
    // its axes.
    axesGeneration_ = Graph.AxesGeneration;
    const auto apply = [](QCPAxis* axis, const QString& units, double minimum, double maximum) {
        // An axis with no units is hidden, which also keeps `scaleValueAxes` from scaling it.
        axis->setVisible(!units.isEmpty());
        axis->setLabel(units);
        axis->setRange(minimum, maximum);
    };
    apply(Chart1->yAxis, Graph.LeftUnits, Graph.LeftMinimum, Graph.LeftMaximum);
    apply(Chart1->yAxis2, Graph.RightUnits, Graph.RightMinimum, Graph.RightMaximum);
}

void TFormMeterGraph::scaleValueAxes()
{
    for (QCPAxis* axis : {Chart1->yAxis, Chart1->yAxis2})
        if (axis->visible())
            scaleValueAxis(axis);
}

// The event chart shows above the main chart when an event channel is plotted; a graph of events only gives it
// the whole panel. Both plotting areas keep the same value axes so that they line up.
void TFormMeterGraph::layOutCharts()
{
    const bool mainUsed = !Graph.LeftUnits.isEmpty() || !Graph.RightUnits.isEmpty();
    if (Graph.EventChartWanted && mainUsed && ChartEvent->isHidden()) {
        // When the event chart first appears beside the main chart it gets a quarter of the
        // height. For example, a 600-pixel splitter, if 4 × `MinimumChartHeight` is no more than
        // 600, splits 150 to 450.
        const int total = std::max(Splitter1->height(), 4 * MinimumChartHeight);
        Splitter1->setSizes({total / 4, total - total / 4});
    }
    ChartEvent->setVisible(Graph.EventChartWanted);
    Chart1->setVisible(mainUsed || !Graph.EventChartWanted);
    Splitter1->handle(1)->setVisible(Graph.EventChartWanted && mainUsed);
    if (mainUsed) {
        // The event chart's value axes are shown or hidden as the main chart's are, so both
        // plotting areas start at the same x position.
        ChartEvent->yAxis->setVisible(!Graph.LeftUnits.isEmpty());
        ChartEvent->yAxis2->setVisible(!Graph.RightUnits.isEmpty());
    }
}

// ---- Replots ----

void TFormMeterGraph::requestReplot()
{
    // A hidden form draws nothing, and a replot already scheduled will cover this request.
    if (!isVisible() || replotTimer_->isActive())
        return;
    // No replot yet counts as a full interval. With 30 ms since the last replot, the timer waits
    // 70 ms, so a burst of readings gives one replot.
    const qint64 since = sinceReplot_.isValid() ? sinceReplot_.elapsed() : ReplotIntervalMs;
    if (since >= ReplotIntervalMs)
        replotCharts();
    else
        replotTimer_->start(int(ReplotIntervalMs - since));
}

void TFormMeterGraph::replotCharts()
{
    // The clock restarts before drawing, so the next interval is measured from this replot.
    sinceReplot_.start();
    for (QCustomPlot* chart : {Chart1, ChartEvent})
        if (chart->isVisible())
            chart->replot();
}

// ---- Pause ----

void TFormMeterGraph::PauseGraph()
{
    // Only the model is paused; each caller sets the Pause button itself.
    Graph.PauseGraph();
}

void TFormMeterGraph::ResumeGraph()
{
    if (!Graph.Paused)
        return;
    // After resuming, `syncLines` applies the line settings that were held back while paused.
    Graph.ResumeGraph();
    syncLines();
    requestReplot();
}

void TFormMeterGraph::SpeedButtonPauseClick()
{
    // Any note being placed is given up before the graph is paused or resumed.
    GraphNotes->Abandon();
    if (SpeedButtonPause->isChecked())
        PauseGraph();
    else
        ResumeGraph();
}

void TFormMeterGraph::pauseByGesture()
{
    // Checks the button so that it shows the pause the gesture caused.
    SpeedButtonPause->setChecked(true);
    PauseGraph();
}

void TFormMeterGraph::Chart1Scroll()
{
    pauseByGesture();
    ChartEvent->xAxis->setRange(Chart1->xAxis->range());
    replotCharts();
}

void TFormMeterGraph::Chart1Zoom()
{
    pauseByGesture();
    ChartEvent->xAxis->setRange(Chart1->xAxis->range());
    scaleValueAxes();
    replotCharts();
}

void TFormMeterGraph::ChartEventScroll()
{
    pauseByGesture();
    Chart1->xAxis->setRange(ChartEvent->xAxis->range());
    // Both event value axes go back to the fixed event range, because only the time axis may move
    // on this chart.
    ChartEvent->yAxis->setRange(EventAxisLower, EventAxisUpper);
    ChartEvent->yAxis2->setRange(EventAxisLower, EventAxisUpper);
    replotCharts();
}

void TFormMeterGraph::ChartEventZoom()
{
    pauseByGesture();
    Chart1->xAxis->setRange(ChartEvent->xAxis->range());
    ChartEvent->yAxis->setRange(EventAxisLower, EventAxisUpper);
    replotCharts();
}

void TFormMeterGraph::Chart1UndoZoom()
{
    // The time range comes back with the next readings, which set it again once the graph runs.
    SpeedButtonPause->setChecked(false);
    ResumeGraph();
    scaleValueAxes();
    replotCharts();
}

void TFormMeterGraph::ChartEventUndoZoom()
{
    SpeedButtonPause->setChecked(false);
    ResumeGraph();
    replotCharts();
}

void TFormMeterGraph::SetTimeMode()
{
    // Both tickers switch between elapsed and clock time together, before the model restarts.
    for (GraphTimeTicker* ticker : {mainTicker_, eventTicker_})
        ticker->setElapsedTime(Graph.ElapsedTime);
    Graph.Restart();
    // Lines whose series were replaced by the restart are dropped and rebuilt here.
    syncLines();
}
