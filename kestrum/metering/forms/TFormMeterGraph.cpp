#include "TFormMeterGraph.h"

TFormMeterGraph* FormMeterGraph = nullptr;

TFormMeterGraph::TFormMeterGraph(QWidget* parent)
    : QWidget(parent)
{
}
