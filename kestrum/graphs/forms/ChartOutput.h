#pragma once
// Charts leaving the screen: onto the clipboard as a picture and as a vector drawing, and onto a printed page.

#include <vector>

class QCustomPlot;
class QPrinter;

// The chart as PNG (and image data) and as SVG, for programs that take either.
void copyChartToClipboard(QCustomPlot* chart);

// The charts top to bottom on one page, each taking a share of the page's height by its height on screen and
// laid out as the window shows it; false when the printer cannot be painted on.
bool printChartsStacked(QPrinter& printer, const std::vector<QCustomPlot*>& charts);
