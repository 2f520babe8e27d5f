// The graph window's channel model, its stored look, and the building of its series and charts.

#include "TFormGraphView.h"
#include "StoredColour.h"

#include "ChartLook.h"
#include "DecimatedGraph.h"
#include "GraphTimeTicker.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/graphs/GraphRules.h"
#include "kestrum/graphs/GraphingKey.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSplitter>
#include <cmath>
#include <qcustomplot.h>

namespace {

// Builds the graph window's channel model from the loaded data file and turns it into series on
// the main, event and wind-rose charts. BuildGraphModel runs first: it loads stored custom ranges
// and the default setup name, sizes ChanSettings from the logged channels, marks the wind
// channels, assigns the rest to axes by units and reads the stored look. Plot later rebuilds every
// series from ChanSettings, fills them from PlotGraphRun and lays out and styles the charts.
// MainChartUsed, EventChartUsed and WindRoseUsed are set by both steps and read by layout, legends
// and margins.
constexpr int AxisLabelSpace = 40;
constexpr int AxisTitleSpace = 20;
// Spacing of the wind rose's rings, in the same percent units as the radial range set from the
// largest direction share.
constexpr double WindRadiusStep = 10;


} // namespace

// The bounds of one value axis while channels are assigned: whole numbers that only widen, truncated toward
// zero; the exact values are kept for axes whose truncated bounds fall together.
struct TFormGraphView::AxisBounds {
    // Both bounds start at zero, so every axis range built here includes zero.
    double lower = 0, upper = 0;
    double exactLower = 0, exactUpper = 0;

    // A bound moves only outward. For a channel of -5.7 to 12.3, lower becomes -5 and upper 12,
    // while the exact pair keeps -5.7 and 12.3.
    void widen(double bottom, double top)
    {
        for (double value : {bottom, top}) {
            if (value < lower)
                lower = std::trunc(value);
            if (value > upper)
                upper = std::trunc(value);
            exactLower = std::min(exactLower, value);
            exactUpper = std::max(exactUpper, value);
        }
    }
    std::pair<double, double> range() const
    {
        // For channels of 0 to 0.5, both truncated bounds stay 0, so the exact 0 to 0.5 is used
        // instead. With no channel widened, the range is 0 to 0.
        return lower == upper ? std::pair{exactLower, exactUpper} : std::pair{lower, upper};
    }
};

void TFormGraphView::BuildGraphModel()
{
    // Stored ranges go in first, so AddChannelRanges and MatchAxisRanges append only ranges
    // FindCustomRange does not report among them.
    appendStoredCustomRanges(CustomRanges);
    QString defaultSetupName;
    {
        platform::Registry registry;
        if (registry.openKey(GraphingKey, true)) {
            SetupFileName = registry.readString("GraphSetupFile");
            defaultSetupName = registry.readString("GraphSetupName");
        }
    }
    LeftUnits.clear();
    RightUnits.clear();
    MainChartUsed = EventChartUsed = WindRoseUsed = false;
    const int logged = DatFile->ChannelsLogged;
    // A time channel can only be the last logged one and is left out of ChannelCount: five logged
    // with time last gives four channels.
    HasTimeChannel = logged > 0 && DatFile->Channels[size_t(logged - 1)].Type == RangeTypeTime;
    ChannelCount = HasTimeChannel ? logged - 1 : logged;
    ChanSettings.assign(size_t(ChannelCount), ChanGraphSettings{});
    // Only the first channel of each wind type gets its wind code; later ones of that type fall
    // through to assignment by units. Only a direction channel turns on the wind rose.
    for (const auto& [type, code] : {std::pair{RangeTypeWindDirection, AxisCode::WindDirection},
                                     std::pair{RangeTypeWindSpeed, AxisCode::WindSpeed}}) {
        for (int i = 0; i < ChannelCount; ++i) {
            if (DatFile->Channels[size_t(i)].Type == type) {
                ChanSettings[size_t(i)].AxisCode = code;
                WindRoseUsed = WindRoseUsed || code == AxisCode::WindDirection;
                break;
            }
        }
    }
    // Must follow the wind pass, since it skips channels already coded as wind; it still copies
    // their Channel data before skipping.
    assignByUnits();
    ReadAppearance();
    // The default setup, when one was made for this logger model; else each window keeps the assignment by units.
    const bool defaultFits = !SetupFileName.isEmpty() && !defaultSetupName.isEmpty()
                             && SetupMatchesDAT(defaultSetupName) && LoadGraphSetup(SetupFileName, ChanSettings);
    if (!defaultFits)
        SetupFileName.clear();
    // Scales the visible value axes, offers each channel's own range as a custom range, then
    // records the axes' ranges and their indexes.
    ScaleValueAxes();
    AddChannelRanges();
    MatchAxisRanges();
}

void TFormGraphView::assignByUnits()
{
    // An axis that no channel claims stays hidden, so ScaleValueAxes and MatchAxisRanges skip it.
    Chart1->yAxis->setVisible(false);
    Chart1->yAxis2->setVisible(false);
    AxisBounds left, right;
    for (int i = 0; i < ChannelCount; ++i) {
        ChanGraphSettings& entry = ChanSettings[size_t(i)];
        entry.Channel = DatFile->Channels[size_t(i)];
        entry.ShowPoints = false;
        if (entry.AxisCode == AxisCode::WindDirection || entry.AxisCode == AxisCode::WindSpeed)
            continue;
        const QString units = channelUnits(entry.Channel);
        // Events always go to the event chart; the first other units claim the left axis, the next
        // distinct units the right, and any further units are not plotted. Units V, mA, V, degC
        // give left, right, left, not plotted.
        if (entry.Channel.Type == RangeTypeEvent) {
            entry.AxisCode = AxisCode::Event;
            EventChartUsed = true;
        } else if (units == LeftUnits || LeftUnits.isEmpty()) {
            assignToValueAxis(entry, AxisCode::Left, Chart1->yAxis, LeftUnits, left);
        } else if (units == RightUnits || RightUnits.isEmpty()) {
            assignToValueAxis(entry, AxisCode::Right, Chart1->yAxis2, RightUnits, right);
        } else {
            entry.AxisCode = AxisCode::NotPlotted;
        }
    }
    Chart1->yAxis->setRange(left.range().first, left.range().second);
    Chart1->yAxis2->setRange(right.range().first, right.range().second);
}

void TFormGraphView::assignToValueAxis(ChanGraphSettings& entry, uint8_t code, QCPAxis* axis, QString& axisUnits,
                                       AxisBounds& bounds)
{
    const QString units = channelUnits(entry.Channel);
    entry.AxisCode = code;
    axis->setVisible(true);
    axis->setLabel(units);
    axisUnits = units;
    bounds.widen(channelBottom(entry.Channel), channelTop(entry.Channel));
    MainChartUsed = true;
}

void TFormGraphView::ReadAppearance()
{
    std::vector<std::optional<uint32_t>> stored;
    Appearance = readGraphAppearance(ChannelCount, stored);
    int s = 0;
    // Skips the palette entry equal to the back colour. If palette[1] is the back colour, channels
    // get palette[0], palette[2], palette[3] and so on.
    for (int i = 0; i < std::min(ChannelCount, int(DefaultColours.size())); ++i) {
        if (GraphPalette[s % GraphPaletteSize] == Appearance.BackColour)
            ++s;
        DefaultColours[size_t(i)] = GraphPalette[s % GraphPaletteSize];
        ++s;
    }
    // A stored colour wins over the default; stored must hold one entry per channel. Defaults
    // repeat when there are more channels than DefaultColours.
    for (int i = 0; i < ChannelCount; ++i)
        ChanSettings[size_t(i)].Colour = stored[size_t(i)].value_or(DefaultColours[size_t(i) % DefaultColours.size()]);
    for (QCustomPlot* chart : {Chart1, ChartEvent, ChartWindRose})
        applyChartLook(chart, Appearance);
}

void TFormGraphView::WriteAppearance()
{
    // Colours are written in ChanSettings order, the order ReadAppearance reads them back.
    std::vector<uint32_t> colours;
    for (const ChanGraphSettings& entry : ChanSettings)
        colours.push_back(entry.Colour);
    writeGraphAppearance(Appearance, colours);
}

void TFormGraphView::AddChannelRanges()
{
    for (const ChanGraphSettings& entry : ChanSettings) {
        const double bottom = channelBottom(entry.Channel);
        const double top = channelTop(entry.Channel);
        const QString units = channelUnits(entry.Channel);
        if (!FindCustomRange(CustomRanges, bottom, top, units))
            CustomRanges.push_back(std::make_unique<UserEnteredRangeStruct>(UserEnteredRangeStruct{bottom, top, units}));
    }
}

// ChannelSeries has null slots for channels not on the main chart; EventSeries has none.
// QCustomPlot deletes each plottable it removes.
void TFormGraphView::deleteSeries()
{
    for (DecimatedGraph* series : ChannelSeries)
        if (series)
            Chart1->removePlottable(series);
    for (DecimatedGraph* series : EventSeries)
        ChartEvent->removePlottable(series);
    // Refilled with nulls, one per channel, so makeSeriesFor can store by channel index.
    ChannelSeries.assign(size_t(ChannelCount), nullptr);
    EventSeries.clear();
    for (QCPPolarGraph* series : {DirectionSeries, SpeedSeries})
        if (series)
            windAngular_->removeGraph(series);
    DirectionSeries = SpeedSeries = nullptr;
}

void TFormGraphView::Plot()
{
    BusyScope busy(*this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every return, including PlotRun's early return after the window
    // closes.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    deleteSeries();
    // Recomputed from ChanSettings, since a loaded setup may have moved channels between charts. A
    // wind speed channel alone does not show the wind rose.
    EventChartUsed = WindRoseUsed = MainChartUsed = false;
    for (size_t k = 0; k < ChanSettings.size(); ++k) {
        const ChanGraphSettings& entry = ChanSettings[k];
        if (entry.AxisCode == AxisCode::Event) {
            EventChartUsed = true;
            makeEventSeries(entry);
        } else if (entry.AxisCode == AxisCode::WindDirection) {
            WindRoseUsed = true;
        } else if (entry.AxisCode == AxisCode::Left || entry.AxisCode == AxisCode::Right) {
            MainChartUsed = true;
            makeSeriesFor(k);
        }
    }
    PlotRun();
    SetUpCharts();
}

void TFormGraphView::makeSeriesFor(size_t channel)
{
    const ChanGraphSettings& entry = ChanSettings[channel];
    auto* series = new DecimatedGraph(Chart1->xAxis, IsRightAxis(entry.AxisCode) ? Chart1->yAxis2 : Chart1->yAxis);
    series->setName(entry.Channel.Name + " (" + channelUnits(entry.Channel) + ")");
    series->setPen(QPen(colourOfStored(entry.Colour), Appearance.LineWidth));
    series->setShowPoints(entry.ShowPoints);
    series->setLegendMark(IsRightAxis(entry.AxisCode) ? DecimatedGraph::LegendMark::RightEnd
                                                      : DecimatedGraph::LegendMark::LeftEnd);
    ChannelSeries[channel] = series;
}

void TFormGraphView::makeEventSeries(const ChanGraphSettings& entry)
{
    ChartEvent->yAxis->setRange(EventAxisLower, EventAxisUpper);
    ChartEvent->yAxis->setLabel(langText(373));
    ChartEvent->yAxis2->setRange(EventAxisLower, EventAxisUpper);
    ChartEvent->yAxis2->setLabel(langText(373));
    // Each event channel adds EventBits series, stored at set times EventBits plus bit, the order
    // PlotRun fills them in. Only the first set is named and kept in the legend.
    const bool firstSet = EventSeries.empty();
    for (int bit = 0; bit < EventBits; ++bit) {
        auto* series = new DecimatedGraph(ChartEvent->xAxis, ChartEvent->yAxis);
        series->setName(firstSet ? QStringLiteral("Input %1").arg(bit + 1) : QString());
        series->setStairs(true);
        series->setPen(QPen(colourOfStored(entry.Colour), Appearance.LineWidth));
        series->setShowPoints(entry.ShowPoints);
        if (!firstSet)
            series->removeFromLegend();
        EventSeries.push_back(series);
    }
}

void TFormGraphView::PlotRun()
{
    statusText_->setText(QStringLiteral("Plotting..."));
    GraphPlotOptions options;
    options.PlotStyle = Appearance.PlotStyle;
    options.Maxpoints = Appearance.Maxpoints;
    options.ElapsedTime = Appearance.ElapsedTime;
    options.HasTimeChannel = HasTimeChannel;
    options.FromCalendar = FromCalendar;
    options.CalendarStart = CalendarStart;
    options.CalendarEnd = CalendarEnd;
    // Events are processed each time the percent reaches a new ten. Since -1 / 10 is 0, percents 0
    // to 9 process none and 10 is the first to do so.
    int shown = -1;
    // The callback returns false once the window has been closed.
    GraphRunPlot plot = PlotGraphRun(*DatFile, RunIndex, ChanSettings, options, [&](int percent) {
        ProgressBar->setValue(percent);
        if (percent / 10 != shown / 10)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        shown = percent;
        return !closed_;
    });
    if (closed_)
        return; // the window closed meanwhile: what was plotted is not shown
    // plot.channels is indexed like ChanSettings; only channels with a series take their data.
    for (size_t k = 0; k < ChannelSeries.size(); ++k)
        if (ChannelSeries[k])
            ChannelSeries[k]->setData(std::move(plot.channels[k]));
    for (size_t set = 0; set < plot.events.size(); ++set)
        for (int bit = 0; bit < EventBits; ++bit)
            EventSeries[set * EventBits + size_t(bit)]->setData(std::move(plot.events[set].bits[size_t(bit)]));
    WindowStart = plot.WindowStart;
    WindowEnd = plot.WindowEnd;
    RunStart = plot.RunStart;
    RunEnd = plot.RunEnd;
    SetRunTitle(DatFile->Runs[size_t(RunIndex)].RunText);
    // The event chart shows a value axis on each side the main chart uses, or on both sides when
    // the main chart is hidden.
    ChartEvent->yAxis2->setVisible(!(MainChartUsed && RightUnits.isEmpty()));
    ChartEvent->yAxis->setVisible(!(MainChartUsed && LeftUnits.isEmpty()));
    if (WindRoseUsed)
        plotWindRose(plot.windRose);
    layOutCharts();
    statusText_->clear();
    ProgressBar->setValue(0);
}

void TFormGraphView::plotWindRose(const WindRoseShares& rose)
{
    windAngular_->setRange(0, 360);
    windAngular_->setAngle(-90); // bearing 0 up; bearings grow clockwise on screen
    auto sectors = QSharedPointer<QCPAxisTickerFixed>::create();
    sectors->setTickStep(360.0 / SectorCount);
    windAngular_->setTicker(sectors);
    QCPPolarAxisRadial* radial = windAngular_->radialAxis();
    // The radial axis reaches the largest direction share; speed shares use the same axis.
    const double largest = *std::max_element(rose.directionPercent.begin(), rose.directionPercent.end());
    radial->setRange(0, largest);
    auto rings = QSharedPointer<QCPAxisTickerFixed>::create();
    rings->setTickStep(WindRadiusStep);
    radial->setTicker(rings);
    const auto makeSeries = [&](int channel, const std::array<double, SectorCount>& shares) {
        const ChanGraphSettings& entry = ChanSettings[size_t(channel)];
        auto* series = new QCPPolarGraph(windAngular_, radial);
        series->setName(entry.Channel.Name);
        series->setPen(QPen(colourOfStored(entry.Colour), Appearance.LineWidth));
        if (entry.ShowPoints)
            series->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, Qt::black, colourOfStored(entry.Colour), 5));
        QVector<double> bearings, values;
        // SectorCount + 1 points: the last repeats sector 0 at bearing 360. With 16 sectors, the
        // bearings run 0, 22.5 up to 360.
        for (int s = 0; s <= SectorCount; ++s) { // the last point closes the circle
            bearings.append(360.0 / SectorCount * s);
            values.append(shares[size_t(s % SectorCount)]);
        }
        series->setData(bearings, values);
        return series;
    };
    if (rose.speedChannel >= 0)
        SpeedSeries = makeSeries(rose.speedChannel, rose.speedPercent);
    if (rose.directionChannel >= 0)
        DirectionSeries = makeSeries(rose.directionChannel, rose.directionPercent);
}

void TFormGraphView::layOutCharts()
{
    ChartWindRose->setVisible(WindRoseUsed);
    ChartEvent->setVisible(EventChartUsed);
    Chart1->setVisible(MainChartUsed);
    // The main chart takes the room the others leave.
    splitter_->setStretchFactor(0, MainChartUsed || EventChartUsed ? 0 : 1);
    splitter_->setStretchFactor(1, MainChartUsed ? 0 : 1);
    splitter_->setStretchFactor(2, 1);
    // QSplitter scales the given sizes to its height, so the rose, event and main charts share it
    // as 4 to 3 to 12. The rose's share is 0 when it is hidden.
    const int total = std::max(splitter_->height(), 3 * MinimumChartHeight);
    const int others = int(WindRoseUsed) + int(EventChartUsed);
    if (MainChartUsed && others > 0)
        splitter_->setSizes({WindRoseUsed ? total / 3 : 0, EventChartUsed ? total / 4 : 0, total});
}

void TFormGraphView::SetRunTitle(const QString& text)
{
    // The title belongs to the main chart, so it is left unchanged when only other charts are
    // shown.
    if (!MainChartUsed)
        return;
    title_->setText(text);
    title_->setVisible(!text.isEmpty());
}

void TFormGraphView::SetUpCharts()
{
    for (GraphTimeTicker* ticker : {mainTicker_, eventTicker_}) {
        ticker->setElapsedTime(Appearance.ElapsedTime);
        ticker->setLabelSteps(Appearance.NoOfLabelsOnTimeAxis);
    }
    ChartEvent->yAxis2->setTickLabels(true);
    Chart1->xAxis->grid()->setSubGridVisible(false);
    placeChartLegend(Chart1, Appearance.ShowLegend && MainChartUsed, Appearance.LegendAlignment);
    // The event chart shows a legend only when it stands at the side, where it can match the main
    // chart's legend width.
    const bool sideLegend = Appearance.LegendAlignment == LegendAlignment::Left
                            || Appearance.LegendAlignment == LegendAlignment::Right;
    placeChartLegend(ChartEvent, Appearance.ShowLegend && sideLegend, Appearance.LegendAlignment);
    if (WindRoseUsed)
        windTitle_->setText(langText(574));
    alignPlottingEdges();
}

// With both charts shown, their plotting areas share the left and right edges: both value-axis margins and both
// legends are made the same width.
void TFormGraphView::alignPlottingEdges()
{
    const bool both = MainChartUsed && EventChartUsed;
    // 40 + 20 + 10 gives fixed left and right margins of 70 pixels on both charts, while top and
    // bottom stay automatic.
    const int margin = AxisLabelSpace + AxisTitleSpace + 10;
    for (QCustomPlot* chart : {Chart1, ChartEvent}) {
        if (both) {
            chart->axisRect()->setAutoMargins(QCP::msTop | QCP::msBottom);
            chart->axisRect()->setMargins(QMargins(margin, 0, margin, 0));
        } else {
            chart->axisRect()->setAutoMargins(QCP::msAll);
        }
    }
    if (!both || !ChartEvent->legend->visible())
        return;
    // Both legends take the wider one's width, so the plotting areas end at the same right edge.
    const int width = std::max(Chart1->legend->minimumOuterSizeHint().width(),
                               ChartEvent->legend->minimumOuterSizeHint().width());
    for (QCustomPlot* chart : {Chart1, ChartEvent}) {
        chart->legend->setMinimumSize(width, 0);
        chart->legend->setMaximumSize(width, QWIDGETSIZE_MAX);
    }
}

// Sets both time axes together; callers then set WindowStart and WindowEnd from the main chart's
// range.
void TFormGraphView::setTimeAxes(double lower, double upper)
{
    Chart1->xAxis->setRange(lower, upper);
    ChartEvent->xAxis->setRange(lower, upper);
}

void TFormGraphView::replotCharts()
{
    // Hidden charts are not replotted.
    for (QCustomPlot* chart : {Chart1, ChartEvent, ChartWindRose})
        if (chart->isVisible())
            chart->replot();
}
