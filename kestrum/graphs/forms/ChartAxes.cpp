/*
 * Rescales a value axis to the bounds and step that graphrules::ScaleValueAxis picks, using a
 * fixed-step ticker held to multiples of that step and fixed-point labels.
 */
#include "ChartAxes.h"

#include "kestrum/graphs/GraphRules.h"

#include <qcustomplot.h>

void scaleValueAxis(QCPAxis* axis)
{
    const graphrules::AxisScale scale = graphrules::ScaleValueAxis(axis->range().lower, axis->range().upper);
    if (!scale.scaled)
        return;
    auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
    ticker->setTickStep(scale.step);
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    axis->setTicker(ticker);
    axis->setNumberFormat("f");
    axis->setNumberPrecision(scale.decimals);
    axis->setRange(scale.minimum, scale.maximum);
}
