/*
 * Runs the graph window from construction to close. OpenAndPlot chooses a file, opens the DAT
 * file, lists its runs, shows the window, then builds the model, plots and sets the time axes.
 * ComboBoxRunChange replots another run, and ButtonHandler sends each tool bar button to its
 * command. Every long step runs inside a BusyScope, and each processEvents is followed by a check
 * of closed_. A close that arrives meanwhile only sets closePending_, and finishBusy runs
 * FormClose once the outermost scope ends. DatFile, RunIndex, WindowStart/WindowEnd and Appearance
 * are the state the commands share.
 */
#include "TFormGraphView.h"
#include "ChartNotes.h"
#include "DialogInGlobal.h"
#include "StoredColour.h"
#include "TFormGraphSetup.h"
#include "TFormThresholds.h"
#include "TSelectChansForm.h"

#include "ChartGestures.h"
#include "ChartLook.h"
#include "DecimatedGraph.h"
#include "GraphChart.h"
#include "GraphTimeTicker.h"

#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/forms/TFormMain.h"
#include "platform/SettingsWriteFailure.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/DataFolder.h"
#include "kestrum/data/forms/TFormCalendar.h"
#include "kestrum/data/forms/TFormDATView.h"
#include "kestrum/graphs/GraphingKey.h"
#include "platform/ui/ClosedWithProgram.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <qcustomplot.h>

#include <algorithm>
#include <utility>

TFormGraphView* FormGraphView = nullptr;

namespace {

// Starting size in pixels, before ReadFormPositions may move or resize the window.
constexpr int DesignWidth = 911;
constexpr int DesignHeight = 633;
// OpenAndPlot adds the tool bar and status bar heights to this minimum height and widens the
// minimum width to the tool bar's hint.
constexpr int MinimumClientWidth = 465;
constexpr int MinimumClientHeight = 300;
constexpr int ToolbarHeight = 33;
constexpr int SplitterHeight = 6;
// Fixed widths of the two status labels; placeProgressBar subtracts both of them, plus 30, from
// the status bar's width.
constexpr int StatusTextWidth = 100;
constexpr int StatusSecondWidth = 50;

} // namespace

TFormGraphView::TFormGraphView(QWidget* owner)
    : QMainWindow(owner, Qt::Window)
{
    // Closing hides the window without deleting it, so the object stays alive while closeEvent and
    // FormClose release the graph data.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(DesignWidth, DesignHeight);
    makeControls();
    platform::ui::closeWithProgram(*this); // its Summary's edited run texts with it
}

// The summary may still be filling its Data page with this window's progress bar and thresholds, which would
// otherwise go before it: a window deleted without a close (at the program's end) frees it first.
TFormGraphView::~TFormGraphView() { delete SummaryWindow; }

// The order of the makeChart calls sets the charts' order in the splitter from top to bottom: wind
// rose, event chart, main chart.
void TFormGraphView::makeControls()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolbar_ = new QWidget(central);
    toolbar_->setObjectName("PanelToolbar");
    toolbar_->setMinimumHeight(ToolbarHeight);
    toolbar_->setMaximumHeight(60);
    auto* tools = new QHBoxLayout(toolbar_);
    tools->setContentsMargins(4, 2, 4, 2);
    const auto button = [&](const char* name) {
        auto* b = new QToolButton(toolbar_);
        b->setObjectName(name);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tools->addWidget(b);
        // ButtonHandler picks the command by comparing this pointer with the SpeedButton members.
        connect(b, &QToolButton::clicked, this, [this, b] { ButtonHandler(b); });
        return b;
    };
    SpeedButtonGraphAppearance = button("SpeedButtonGraphAppearance");
    SpeedButtonChannelSetup = button("SpeedButtonChannelSetup");
    SpeedButtonCursor = button("SpeedButtonCursor");
    SpeedButtonThresholds = button("SpeedButtonThresholds");
    SpeedButtonDATSummary = button("SpeedButtonDATSummary");
    SpeedButtonAddNote = button("SpeedButtonAddNote");
    SpeedButtonPrint = button("SpeedButtonPrint");
    ComboBoxRun = new QComboBox(toolbar_);
    ComboBoxRun->setObjectName("ComboBoxRun");
    ComboBoxRun->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated is emitted only on a user's choice, so listRuns' setCurrentIndex does not replot.
    connect(ComboBoxRun, &QComboBox::activated, this, &TFormGraphView::ComboBoxRunChange);
    tools->addWidget(ComboBoxRun);
    tools->addStretch();
    layout->addWidget(toolbar_);

    // Must come before makeChart, which hands each new chart to gestures_.
    makeGestures();
    splitter_ = new QSplitter(Qt::Vertical, central);
    splitter_->setHandleWidth(SplitterHeight);
    splitter_->setChildrenCollapsible(false);
    ChartWindRose = makeChart("ChartWindRose");
    ChartEvent = makeChart("ChartEvent");
    Chart1 = makeChart("Chart1");
    layout->addWidget(splitter_, 1);
    setCentralWidget(central);

    title_ = new QCPTextElement(Chart1, QString(), QFont(font().family(), 10, QFont::Bold));
    // Row 0 is inserted above the axis rect so the title sits over the main chart's plot.
    Chart1->plotLayout()->insertRow(0);
    Chart1->plotLayout()->addElement(0, 0, title_);
    mainTicker_ = new GraphTimeTicker(Chart1->xAxis);
    // The axes own the tickers through their shared pointers; the raw copies stay usable only
    // while those axes keep them.
    Chart1->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(mainTicker_));
    eventTicker_ = new GraphTimeTicker(ChartEvent->xAxis);
    ChartEvent->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(eventTicker_));

    // The default axis rect is dropped: row 0 gets the title and row 1 the polar angular axis.
    ChartWindRose->plotLayout()->clear();
    windTitle_ = new QCPTextElement(ChartWindRose, QString(), QFont(font().family(), 10, QFont::Bold));
    ChartWindRose->plotLayout()->addElement(0, 0, windTitle_);
    windAngular_ = new QCPPolarAxisAngular(ChartWindRose);
    ChartWindRose->plotLayout()->addElement(1, 0, windAngular_);

    statusText_ = new QLabel(this);
    statusText_->setFixedWidth(StatusTextWidth);
    statusSecond_ = new QLabel(this);
    statusSecond_->setFixedWidth(StatusSecondWidth);
    statusBar()->addWidget(statusText_);
    statusBar()->addWidget(statusSecond_);
    ProgressBar = new QProgressBar(statusBar());
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(false);
    statusBar()->addWidget(ProgressBar, 1);

    // The notes report errors through ErrorBox and redraw through replotCharts.
    GraphNotes = new ChartNotes(
        this, [this](const QString& text, int flags) { return ErrorBox(text, flags); }, [this] { replotCharts(); });
    GraphNotes->attach(Chart1);
    GraphNotes->attach(ChartEvent);
    GraphNotes->setLabelFontAxis(Chart1->yAxis);
}

QCustomPlot* TFormGraphView::makeChart(const QString& name)
{
    auto* chart = new GraphChart(splitter_);
    chart->setObjectName(name);
    chart->setMinimumHeight(MinimumChartHeight);
    // QCustomPlot's own drag and wheel handling are switched off; drags reach the chart through
    // the gesture watcher.
    chart->setInteractions({});
    chart->setNoAntialiasingOnDrag(true);
    gestures_->watch(chart);
    chart->yAxis2->grid()->setVisible(false);
    // Charts stay hidden until a plot uses them.
    chart->hide();
    splitter_->addWidget(chart);
    makeChartMenu(chart);
    return chart;
}

void TFormGraphView::setCaptions()
{
    setWindowTitle(langText(569));
    SpeedButtonGraphAppearance->setText(langText(524));
    SpeedButtonChannelSetup->setText(langText(564));
    SpeedButtonCursor->setText(langText(566));
    // Checkable, so ButtonHandler can pass its checked state to CursorButtonClick.
    SpeedButtonCursor->setCheckable(true);
    SpeedButtonThresholds->setText(langText(573));
    SpeedButtonDATSummary->setText(langText(167));
    SpeedButtonAddNote->setText(langText(571));
    SpeedButtonPrint->setText(langText(958));
}

int TFormGraphView::ErrorBox(const QString& text, int flags)
{
    return MsgBox->ShowAlways(text, langText(569), flags);
}

void TFormGraphView::OpenAndPlot(const QString&)
{
    // Held for the whole opening: a close during any step waits until this returns, then FormClose
    // runs from finishBusy.
    BusyScope busy(*this);
    setCaptions();
    // Placed before its file dialog, which gives the window its native window: placed after, the window would
    // stand where its frame was kept and creep up by a title bar at each opening.
    ReadFormPositions(this, QStringLiteral("GraphForm"));
    // Each opening starts with a fresh DAT object and run 0; a calendar choice may set RunIndex.
    DatFile = std::make_unique<TDATFile1000>();
    RunIndex = 0;
    if (!chooseFile() || closed_) // a close during the choice ends the opening
        return;
    setWindowTitle(langText(569) + " : " + FileName);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every return below, the early failures included.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    if (!DatFile->Open(FileName, true)) {
        ErrorBox(QStringLiteral("That DAT File cannot be graphed. Either there is an error in the file or less "
                                "than 2 data points exist."),
                 MsgBoxStyle::MB_ICONERROR);
        // With DatFile empty, every command that checks !DatFile does nothing.
        DatFile.reset();
        return;
    }
    if (!listRuns()) {
        ErrorBox(langText(140), MsgBoxStyle::MB_ICONERROR);
        DatFile.reset();
        return;
    }
    // Never narrower than the tool bar with its captions and the run list whole.
    setMinimumSize(std::max(MinimumClientWidth, toolbar_->minimumSizeHint().width()),
                   MinimumClientHeight + ToolbarHeight + statusBar()->sizeHint().height());
    CustomRanges.clear();
    GraphNotes->RemoveAll();
    show();
    opened_ = true;
    // Sized now that the window is shown and its status bar has a width.
    placeProgressBar();
    // Lets the window paint and lets a close arrive; closed_ is checked after each such pause.
    QCoreApplication::processEvents();
    if (closed_)
        return;
    BuildGraphModel();
    QCoreApplication::processEvents();
    if (closed_)
        return;
    Plot();
    if (closed_)
        return;
    setTimeAxes(WindowStart, WindowEnd);
    Zooming = Panning = CursorOn = false;
    replotCharts();
    // With ShowSelectChansOnPlot set, the channels dialog opens right after the first plot, and
    // the series are made again only if it changed them.
    if (Appearance.ShowSelectChansOnPlot && runChannelsDialog())
        PlotKeepingTimeWindow();
}

bool TFormGraphView::chooseFile()
{
    if (FormMain && FormMain->UseCalendar && FormCalendar) {
        QString chosen;
        // Choose fills in the file and can also set RunIndex, which listRuns tries to keep.
        if (!FormCalendar->Choose(chosen, CalendarStart, CalendarEnd, RunIndex))
            return false;
        FileName = chosen;
        FromCalendar = true;
        return true;
    }
    const QString chosen = platform::ui::getOpenFileName(
        this, QStringLiteral("View Graph"), DataFilePath(),
        QStringLiteral("1000 Series Marlot DAT File (*.DAT *.dat)"));
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    FromCalendar = false;
    return true;
}

// Lists the runs with more than one reading set and picks the last of them (the calendar's run when that has
// enough); false when no run has enough to graph.
bool TFormGraphView::listRuns()
{
    // A run can be graphed only with two or more readings per channel.
    const auto enough = [this](int run) { return DatFile->Runs[size_t(run)].ReadingsPerChannel > 1; };
    const int runs = int(DatFile->Runs.size());
    ComboBoxRun->clear();
    // With no run, or a single run, the run list is hidden; no run gives false, and one run needs
    // enough readings.
    if (runs <= 1) {
        ComboBoxRun->hide();
        return runs == 1 && enough(0);
    }
    // The calendar's run wins only when it exists and has enough readings.
    const bool calendarRunFits = FromCalendar && RunIndex >= 0 && RunIndex < runs && enough(RunIndex);
    int chosen = -1;
    for (int run = 0; run < runs; ++run) {
        if (!enough(run))
            continue;
        ComboBoxRun->addItem(langText(159) + " " + QString::number(run + 1), run);
        // Otherwise the last run that can be graphed is chosen: for runs 0 to 3 where run 2 has
        // one reading, rows are made for 0, 1 and 3, and run 3 is chosen.
        if (!calendarRunFits)
            chosen = run;
    }
    if (ComboBoxRun->count() == 0)
        return false;
    if (calendarRunFits)
        chosen = RunIndex;
    RunIndex = chosen;
    // Rows and run numbers can differ because skipped runs have no row, so the row is found by its
    // data.
    ComboBoxRun->setCurrentIndex(ComboBoxRun->findData(chosen));
    ComboBoxRun->show();
    return true;
}

void TFormGraphView::placeProgressBar()
{
    // For example, a 600-pixel status bar leaves 600 - 100 - 50 - 30 = 420; a narrow bar clamps to
    // 0.
    ProgressBar->setMaximumWidth(std::max(0, statusBar()->width() - StatusTextWidth - StatusSecondWidth - 30));
}

void TFormGraphView::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    placeProgressBar();
}

void TFormGraphView::ComboBoxRunChange()
{
    // An index below 0 means the list was cleared.
    if (busy() || ComboBoxRun->currentIndex() < 0)
        return;
    const int run = ComboBoxRun->currentData().toInt();
    // Choosing the run already shown does nothing.
    if (run == RunIndex)
        return;
    BusyScope busy(*this);
    RunIndex = run;
    QCoreApplication::processEvents();
    if (closed_)
        return;
    Plot();
    Chart1UndoZoom();
    SetRunTitle(DatFile->Runs[size_t(RunIndex)].RunText);
    setTimeAxes(WindowStart, WindowEnd);
    replotCharts();
    // The summary follows the new run only when it is already on screen.
    if (SummaryWindow && SummaryWindow->isVisible())
        ShowSummary();
}

void TFormGraphView::ShowSummary()
{
    if (!DatFile)
        return;
    if (!SummaryWindow)
        SummaryWindow = new TFormDATView(this);
    // With elapsed time the window counts days from the run's start; the summary wants date-times.
    const double offset = Appearance.ElapsedTime ? DatFile->Runs[size_t(RunIndex)].Start : 0.0;
    // The same object serves the summary as its thresholds and as its channel colours.
    SummaryWindow->ShowSummary(FileName, &summaryInputs_, &summaryInputs_, RunIndex, ProgressBar,
                               WindowEnd + offset, WindowStart + offset);
}

QColor TFormGraphView::SummaryInputs::colour(int channel) const
{
    // A channel outside ChanSettings is drawn black.
    if (channel < 0 || channel >= int(window_.ChanSettings.size()))
        return Qt::black;
    return colourOfStored(window_.ChanSettings[size_t(channel)].Colour);
}

void TFormGraphView::ButtonHandler(QToolButton* button)
{
    if (busy()) {
        // Undoes the toggle a click gave a checkable button while the command was refused.
        button->setChecked(false);
        return;
    }
    // The note menu leaves any note under way as it is; every other command abandons it first.
    if (button == SpeedButtonAddNote) {
        GraphNotes->popUpBelow(button);
        return;
    }
    GraphNotes->Abandon();
    if (button == SpeedButtonPrint)
        PrintCharts();
    else if (button == SpeedButtonDATSummary)
        ShowSummary();
    else if (button == SpeedButtonChannelSetup)
        EditChannels();
    else if (button == SpeedButtonGraphAppearance)
        EditAppearance();
    else if (button == SpeedButtonThresholds)
        ShowThresholds();
    else if (button == SpeedButtonCursor)
        CursorButtonClick(button->isChecked());
}

// The channels dialog is made for this use and sits in its global only while it runs.
void TFormGraphView::EditChannels()
{
    if (!DatFile || busy())
        return;
    if (runChannelsDialog())
        PlotKeepingTimeWindow();
    // The readings table is refilled so it matches the channels now plotted.
    if (CursorOn)
        fillReadings();
}

bool TFormGraphView::runChannelsDialog()
{
    TSelectChansForm dialog(this);
    DialogInGlobal inGlobal(SelectChansForm, dialog);
    bool changed = false;
    dialog.Execute(Chart1, &RightRangeIndex, &LeftRangeIndex, SetupFileName, &changed, this, DatFile.get(),
                   &CustomRanges, &ChanSettings, ChannelCount);
    return changed;
}

void TFormGraphView::ShowThresholds()
{
    if (!DatFile || busy())
        return;
    TFormThresholds dialog(this);
    DialogInGlobal inGlobal(FormThresholds, dialog);
    dialog.Execute(Chart1, ThresholdSeries, RunStart, RunEnd, ThresholdCount);
}

void TFormGraphView::EditAppearance()
{
    if (!DatFile || busy())
        return;
    // Switching elapsed time changes what the time axis counts, so the zoom is undone instead of
    // keeping the old window values.
    const bool elapsedBefore = Appearance.ElapsedTime;
    bool changed = false;
    {
        TFormGraphSetup dialog(this);
        DialogInGlobal inGlobal(FormGraphSetup, dialog);
        dialog.Execute(Chart1, ChartEvent, Appearance, TFormGraphSetup::DatGraph, changed);
    }
    settingswrite::storeOrAsk([this] { WriteAppearance(); }, QString::fromLatin1(TFormGraphSetup::LookKeptForTheSession));
    // Every chart gets the new look, the hidden ones included.
    for (QCustomPlot* chart : {Chart1, ChartEvent, ChartWindRose})
        applyChartLook(chart, Appearance);
    // A changed look needs new series from Plot; otherwise only SetUpCharts runs.
    if (changed)
        Plot();
    else
        SetUpCharts();
    if (Appearance.ElapsedTime != elapsedBefore)
        Chart1UndoZoom();
    else
        setTimeAxes(WindowStart, WindowEnd);
    replotCharts();
}

void TFormGraphView::PlotKeepingTimeWindow()
{
    Plot();
    setTimeAxes(WindowStart, WindowEnd);
    replotCharts();
}

void TFormGraphView::ShowTimeWindow(double start, double end)
{
    WindowStart = start;
    WindowEnd = end;
    setTimeAxes(start, end);
    replotCharts();
}

// An opening or a plot under way stops at its next look and the close is finished once it has unwound: a
// half-drawn view holds nothing to lose, and neither the user's Exit nor the system's end waits for it.
void TFormGraphView::closeEvent(QCloseEvent* event)
{
    // A summary whose edited run texts could not be written stays open when the user asks, and so does its graph.
    if (!closed_ && SummaryWindow && !SummaryWindow->close()) {
        // Ignoring the close keeps this window open together with its summary.
        event->ignore();
        return;
    }
    if (!closed_) {
        // Set first, so each processEvents check in a running opening or plot sees the close, and
        // a second close skips this block.
        closed_ = true;
        if (busy())
            closePending_ = true;
        else
            FormClose();
    }
    // Accepted even when deferred: the window hides at once while the work unwinds.
    event->accept();
}

void TFormGraphView::FormClose()
{
    freeReadingsWindow();
    if (SummaryWindow) {
        QCoreApplication::processEvents();
        delete SummaryWindow;
        // Nulled so the destructor does not delete the summary a second time.
        SummaryWindow = nullptr;
    }
    // A window that was never shown has no look or position worth writing.
    if (!opened_)
        return;
    // closePending_ is already false here, so ending this scope does not run FormClose again.
    BusyScope busy(*this);
    WriteAppearance();
    WriteFormPositions(this, QStringLiteral("GraphForm"));
    FreeGraphData();
    QCoreApplication::processEvents();
}

void TFormGraphView::finishBusy()
{
    // The flag is cleared before FormClose runs, so its own BusyScope cannot call it again.
    if (std::exchange(closePending_, false))
        FormClose();
}

void TFormGraphView::FreeGraphData()
{
    deleteSeries();
    GraphNotes->RemoveAll();
    // Every threshold slot goes back to a default value, and with a count of 0 the summary lists
    // none.
    ThresholdSeries.fill(GraphThreshold{});
    ThresholdCount = 0;
    for (QCustomPlot* chart : {Chart1, ChartEvent, ChartWindRose}) {
        chart->clearPlottables();
        // Leaves the charts as makeChart did, hidden and empty, and then the file is dropped.
        chart->hide();
    }
    CustomRanges.clear();
    ChanSettings.clear();
    DatFile.reset();
}
