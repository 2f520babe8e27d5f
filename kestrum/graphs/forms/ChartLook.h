#pragma once
// The stored look drawn on a chart: panel, legend and back colours or the back gradient, and on a GraphChart the
// 3D view with its walls; and the legend placed beside the plotting area on the side the look asks for.

#include "kestrum/graphs/GraphAppearance.h"

class QCustomPlot;

void applyChartLook(QCustomPlot* chart, const GraphAppearance& look);
void placeChartLegend(QCustomPlot* chart, bool shown, int alignment);
