#include "GraphTimeTicker.h"

#include "platform/DayTime.h"

#include <cmath>

void GraphTimeTicker::generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                               QVector<double>* subTicks, QVector<QString>* tickLabels)
{
    const int width = axis_->axisRect() ? axis_->axisRect()->width() : 0;
    ticks.clear();
    for (double value : graphrules::TimeLabelPositions(range.lower, range.upper, width, labelSteps_, rule_))
        ticks.append(value);
    if (subTicks)
        subTicks->clear();
    if (tickLabels) {
        tickLabels->clear();
        for (double value : ticks) {
            QString text = labelText(value);
            const qsizetype space = text.indexOf(QLatin1Char(' ')); // the date above the time
            if (space > 0)
                text[space] = QLatin1Char('\n');
            tickLabels->append(text);
        }
    }
}

QString GraphTimeTicker::labelText(double value) const
{
    if (elapsed_) {
        const platform::DayTimeParts parts = platform::decodeDateTime(value - std::floor(value));
        return QString::asprintf("%02d:%02d:%02d", parts.hour, parts.minute, parts.second);
    }
    QString text = platform::dateTimeToString(value);
    if (text.size() <= 16)
        text += " 00:00:00";
    return text;
}
