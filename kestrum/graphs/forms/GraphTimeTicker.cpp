/*
 * Makes the ticks and labels of a time axis. generate records the plotting area and chart width it
 * worked for, gets label positions from graphrules::TimeLabelPositions, measures labels through
 * drawnWidth's cache and drops any label that would stick out of the chart. The afterLayout hook
 * compares those recorded values with the settled layout and has the ticks made again when they
 * differ. In elapsed mode a label is hh:mm:ss; otherwise it shows the date and time on two lines.
 */
#include "GraphTimeTicker.h"

#include "platform/DayTime.h"

#include <QFontMetrics>
#include <cmath>

GraphTimeTicker::GraphTimeTicker(QCPAxis* axis) : axis_(axis)
{
    // The ticks are made before the layout settles the plotting area; when it moved or changed its width, they
    // are made again for the place the labels are drawn at.
    QCustomPlot* plot = axis->parentPlot();
    QObject::connect(plot, &QCustomPlot::afterLayout, plot, [axis] {
        // If the axis has been given a ticker of another type, the cast yields null and the hook
        // does nothing.
        auto ticker = axis->ticker().dynamicCast<GraphTimeTicker>();
        QCPAxisRect* rect = axis->axisRect();
        if (ticker && rect && (ticker->plotArea_ != rect->rect() || ticker->chartWidth_ != axis->parentPlot()->width()))
            rect->update(QCPLayoutElement::upPreparation);
    });
}

void GraphTimeTicker::generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                               QVector<double>* subTicks, QVector<QString>* tickLabels)
{
    plotArea_ = axis_->axisRect() ? axis_->axisRect()->rect() : QRect();
    chartWidth_ = axis_->parentPlot()->width();
    const auto labelWidth = [this](double value) { return double(drawnWidth(drawnLabel(value))); };
    ticks.clear();
    for (double value : graphrules::TimeLabelPositions(range.lower, range.upper, plotArea_.width(), labelSteps_,
                                                       rule_, labelWidth)) {
        // A label at either end of the axis may stick out past the chart's edge: it is left out, not cut.
        const double centre = plotArea_.left() + (value - range.lower) / range.size() * plotArea_.width();
        // For range 0..10 on an area at left 50 and width 400, value 5 centres at 250; a 60-pixel
        // label spans 220..280 and is kept when 280 fits in the chart's width.
        const double half = labelWidth(value) / 2;
        if (centre - half >= 0 && centre + half <= chartWidth_)
            ticks.append(value);
    }
    if (subTicks)
        subTicks->clear();
    if (tickLabels) {
        tickLabels->clear();
        for (double value : ticks)
            tickLabels->append(drawnLabel(value));
    }
}

int GraphTimeTicker::drawnWidth(const QString& label)
{
    constexpr int MostKept = 1000;
    const QFont font = axis_->tickLabelFont();
    // Clearing on a font change keeps widths from mixing fonts; the size limit keeps the cache
    // bounded.
    if (font != measuredFont_ || widths_.size() > MostKept) {
        widths_.clear();
        measuredFont_ = font;
    }
    const auto kept = widths_.constFind(label);
    if (kept != widths_.constEnd())
        return *kept;
    // The label is measured as drawn, line break included, so its width is that of its widest
    // line.
    const int width = QFontMetrics(font).boundingRect(QRect(), Qt::TextDontClip | Qt::AlignHCenter, label).width();
    widths_.insert(label, width);
    return width;
}

QString GraphTimeTicker::labelText(double value) const
{
    if (elapsed_) {
        // Only the fractional part is decoded, so whole units of the value are dropped from the
        // label.
        const platform::DayTimeParts parts = platform::decodeDateTime(value - std::floor(value));
        return QString::asprintf("%02d:%02d:%02d", parts.hour, parts.minute, parts.second);
    }
    QString text = platform::dateTimeToString(value);
    if (text.size() <= 16)
        text += " 00:00:00";
    return text;
}

QString GraphTimeTicker::drawnLabel(double value) const
{
    QString text = labelText(value);
    if (elapsed_)
        return text;
    const QString date = platform::dateToString(value);
    // The character right after the date becomes a line break, which puts the time under the date.
    if (text.size() > date.size() && text.startsWith(date))
        text[date.size()] = QLatin1Char('\n');
    return text;
}
