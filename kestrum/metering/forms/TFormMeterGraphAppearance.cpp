// The online graph's stored look: read at each show, written after the appearance dialog and at close.

#include "TFormMeterGraph.h"

#include "kestrum/graphs/forms/ChartLook.h"
#include "kestrum/graphs/forms/GraphTimeTicker.h"
#include "kestrum/link/TMarlot.h"

#include <qcustomplot.h>

void TFormMeterGraph::ReadAppearance()
{
    const int count = MarlotModel && MarlotModel->Channels ? std::max(0, MarlotModel->NoChannels - 1) : 0;
    MeterGraphLook look{Appearance, Graph.ScrollStyle, Graph.PageWidth};
    std::vector<std::optional<uint32_t>> stored;
    if (readMeterGraphLook(look, count, stored)) {
        Appearance = look.chart;
        Graph.ScrollStyle = look.ScrollStyle;
        Graph.PageWidth = look.PageWidth;
        // Channels without a stored colour take the palette in turn, passing over the chart's back colour.
        int p = 0;
        for (int n = 0; n < count; ++n, ++p) {
            if (stored[size_t(n)]) {
                Graph.ChannelColours[size_t(n)] = *stored[size_t(n)];
                continue;
            }
            if (GraphPalette[p % GraphPaletteSize] == Appearance.BackColour)
                ++p;
            Graph.ChannelColours[size_t(n)] = GraphPalette[p % GraphPaletteSize];
        }
    } else {
        for (int n = 0; n < count; ++n)
            Graph.ChannelColours[size_t(n)] = GraphPalette[n % GraphPaletteSize];
    }
    appendStoredCustomRanges(Graph.CustomRanges);
    drawLook();
}

// Both charts take the look; the event chart's legend shows only beside the plot, as the main chart's does.
void TFormMeterGraph::drawLook()
{
    for (QCustomPlot* chart : {Chart1, ChartEvent})
        applyChartLook(chart, Appearance);
    placeChartLegend(Chart1, Appearance.ShowLegend, Appearance.LegendAlignment);
    const bool side = Appearance.LegendAlignment == LegendAlignment::Left
                      || Appearance.LegendAlignment == LegendAlignment::Right;
    placeChartLegend(ChartEvent, Appearance.ShowLegend && side, Appearance.LegendAlignment);
    for (GraphTimeTicker* ticker : {mainTicker_, eventTicker_})
        ticker->setLabelSteps(Appearance.NoOfLabelsOnTimeAxis);
}

// The event legend stands under the main chart's, with the same left and right edges; each input's colour mark
// sits at its left edge and its name 30 pixels in.
void TFormMeterGraph::alignEventLegend()
{
    constexpr int EventLegendTextIndent = 30;
    QCPLegend* events = ChartEvent->legend;
    QMargins margins = events->margins();
    margins.setLeft(0);
    events->setMargins(margins);
    events->setIconSize(EventLegendTextIndent - events->iconTextPadding(), events->iconSize().height());
    const int width = Chart1->legend->visible() ? Chart1->legend->outerRect().width() : 0;
    if (width <= 0 || events->maximumSize().width() == width)
        return;
    events->setSizeConstraintRect(QCPLayoutElement::scrOuterRect);
    events->setMinimumSize(width, 0);
    events->setMaximumSize(width, QWIDGETSIZE_MAX);
    ChartEvent->replot(QCustomPlot::rpQueuedReplot);
}

void TFormMeterGraph::WriteAppearance()
{
    std::vector<std::pair<int, uint32_t>> colours;
    for (int n = 0; n < Graph.GraphChannelCount(); ++n)
        if (Graph.ChanSettings[size_t(n)].Channel.Range != 0)
            colours.emplace_back(n, Graph.ChanSettings[size_t(n)].Colour);
    writeMeterGraphLook(MeterGraphLook{Appearance, Graph.ScrollStyle, Graph.PageWidth}, colours);
}
