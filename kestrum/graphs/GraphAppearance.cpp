#include "GraphAppearance.h"

#include "GraphRules.h"
#include "GraphingKey.h"
#include "platform/Registry.h"

#include <algorithm>

namespace {

// One table drives reading and writing alike.
template <typename Registry, typename Appearance, typename Visit>
void eachValue(Registry& registry, Appearance& a, Visit visit)
{
    visit(registry, "LineWidth", a.LineWidth);
    visit(registry, "ShowLegend", a.ShowLegend);
    visit(registry, "LegendAlignment", a.LegendAlignment);
    visit(registry, "View3D", a.View3D);
    visit(registry, "Elevation", a.Elevation);
    visit(registry, "Rotation", a.Rotation);
    visit(registry, "Chart3DPercent", a.Chart3DPercent);
    visit(registry, "GradientVisible", a.GradientVisible);
    visit(registry, "AnimatedZoom", a.AnimatedZoom);
    visit(registry, "PlotStyle", a.PlotStyle);
    visit(registry, "Maxpoints", a.Maxpoints);
    visit(registry, "BackColour", a.BackColour);
    visit(registry, "GradientStartColour", a.GradientStartColour);
    visit(registry, "GradientEndColour", a.GradientEndColour);
    visit(registry, "PanelColour", a.PanelColour);
    visit(registry, "LeftWallColour", a.LeftWallColour);
    visit(registry, "BottomWallColour", a.BottomWallColour);
    visit(registry, "LegendColour", a.LegendColour);
    visit(registry, "ShowSelectChansOnPlot", a.ShowSelectChansOnPlot);
    visit(registry, "NoOfLabelsOnTimeAxis", a.NoOfLabelsOnTimeAxis);
    visit(registry, "ElapsedTime", a.ElapsedTime);
}

struct Reader {
    void operator()(const platform::Registry& r, const char* name, int& value) const { value = r.readInteger(name, value); }
    void operator()(const platform::Registry& r, const char* name, bool& value) const { value = r.readBool(name, value); }
    void operator()(const platform::Registry& r, const char* name, uint32_t& value) const
    {
        value = uint32_t(r.readInteger(name, int(value)));
    }
};

struct Writer {
    void operator()(platform::Registry& r, const char* name, int value) const { r.writeInteger(name, value); }
    void operator()(platform::Registry& r, const char* name, bool value) const { r.writeBool(name, value); }
    void operator()(platform::Registry& r, const char* name, uint32_t value) const { r.writeInteger(name, int(value)); }
};

QString channelColourName(int channel)
{
    return QStringLiteral("GraphChannelColour%1").arg(channel);
}

} // namespace

GraphAppearance readGraphAppearance(int channelCount, std::vector<std::optional<uint32_t>>& storedColours)
{
    GraphAppearance appearance;
    platform::Registry registry;
    storedColours.assign(size_t(std::max(channelCount, 0)), std::nullopt);
    if (!registry.openKey(GraphingKey, true))
        return appearance;
    eachValue(registry, appearance, Reader{});
    appearance.NoOfLabelsOnTimeAxis
        = std::clamp(appearance.NoOfLabelsOnTimeAxis, graphrules::MinTimeLabelSteps, graphrules::MaxTimeLabelSteps);
    appearance.Maxpoints = std::max(appearance.Maxpoints, 1);
    for (int channel = 0; channel < channelCount; ++channel)
        if (registry.valueExists(channelColourName(channel)))
            storedColours[size_t(channel)] = uint32_t(registry.readInteger(channelColourName(channel)));
    return appearance;
}

void writeGraphAppearance(const GraphAppearance& appearance, const std::vector<uint32_t>& channelColours)
{
    platform::Registry registry;
    if (!registry.openKey(GraphingKey, true))
        return;
    eachValue(registry, appearance, Writer{});
    for (size_t channel = 0; channel < channelColours.size(); ++channel)
        registry.writeInteger(channelColourName(int(channel)), int(channelColours[channel]));
}
