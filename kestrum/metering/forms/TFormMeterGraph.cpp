#include "TFormMeterGraph.h"

#include "kestrum/link/TMarlot.h"
#include "platform/Registry.h"

TFormMeterGraph* FormMeterGraph = nullptr;

namespace {
const QString ResetPulseValue = QStringLiteral("ResetPulse");
} // namespace

TFormMeterGraph::TFormMeterGraph(QWidget* parent)
    : QWidget(parent)
{
    ReadResetPulse();
}

TFormMeterGraph::~TFormMeterGraph() { WriteResetPulse(); }

// Without the Settings key the option keeps its value.
void TFormMeterGraph::ReadResetPulse()
{
    platform::Registry registry;
    if (registry.openKeyReadOnly(MarlotSettings::Key))
        ResetPulse = registry.readBool(ResetPulseValue, false);
}

// Write failures are not reported: the window is going.
void TFormMeterGraph::WriteResetPulse() const
{
    platform::Registry registry;
    if (registry.openKey(MarlotSettings::Key, true))
        registry.writeBool(ResetPulseValue, ResetPulse);
}
