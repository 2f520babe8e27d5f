#pragma once
// A chart's value axis scaled to about 20 nice increments, its labels with the decimals the step needs.

class QCPAxis;

void scaleValueAxis(QCPAxis* axis);
