/*
 * Reads and writes the main graph's and the online graph's appearance in the registry under
 * GraphingKey, with per-channel colours. eachValue and eachMeterValue list each value's name and
 * field once, so the Reader and Writer visitors read and write the same names. Readers bring
 * out-of-range values back within limits after reading. Doubles are stored as eight little-endian
 * bytes and read back from that form or, failing it, as a float value.
 */
#include "GraphAppearance.h"

#include "GraphRules.h"
#include "GraphingKey.h"
#include "platform/Registry.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// One table drives reading and writing alike.
template <typename Registry, typename Appearance, typename Visit>
void eachValue(Registry& registry, Appearance& a, Visit visit)
{
    // The template takes a const appearance for writing and a mutable one for reading.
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

// The online graph's values, in the order they are written.
template <typename Registry, typename Look, typename Visit>
void eachMeterValue(Registry& registry, Look& look, Visit visit)
{
    auto& a = look.chart;
    visit(registry, "MeterShowLegend", a.ShowLegend);
    visit(registry, "MeterLegendAlignment", a.LegendAlignment);
    visit(registry, "MeterView3D", a.View3D);
    visit(registry, "MeterElevation", a.Elevation);
    visit(registry, "MeterRotation", a.Rotation);
    visit(registry, "MeterChart3DPercent", a.Chart3DPercent);
    visit(registry, "MeterGradientVisible", a.GradientVisible);
    visit(registry, "MeterAnimatedZoom", a.AnimatedZoom);
    visit(registry, "MeterScrollStyle", look.ScrollStyle);
    visit(registry, "MeterPageWidth", look.PageWidth);
    visit(registry, "MeterLineWidth", a.LineWidth);
    visit(registry, "MeterBackColour", a.BackColour);
    visit(registry, "MeterGradientStartColour", a.GradientStartColour);
    visit(registry, "MeterGradientEndColour", a.GradientEndColour);
    visit(registry, "MeterPanelColour", a.PanelColour);
    visit(registry, "MeterLeftWallColour", a.LeftWallColour);
    visit(registry, "MeterBottomWallColour", a.BottomWallColour);
    visit(registry, "MeterLegendColour", a.LegendColour);
    // Unprefixed, so the main graph and the online graph share one stored label count.
    visit(registry, "NoOfLabelsOnTimeAxis", a.NoOfLabelsOnTimeAxis);
}

struct Reader {
    // Each read falls back on the field's current value, so a missing name leaves the default.
    void operator()(const platform::Registry& r, const char* name, int& value) const { value = r.readInteger(name, value); }
    void operator()(const platform::Registry& r, const char* name, bool& value) const { value = r.readBool(name, value); }
    void operator()(const platform::Registry& r, const char* name, uint32_t& value) const
    {
        // Unsigned values travel through int and back with the same bits.
        value = uint32_t(r.readInteger(name, int(value)));
    }
    void operator()(const platform::Registry& r, const char* name, double& value) const
    {
        value = readBinaryDouble(r, name, value);
    }
};

struct Writer {
    void operator()(platform::Registry& r, const char* name, int value) const { r.writeInteger(name, value); }
    void operator()(platform::Registry& r, const char* name, bool value) const { r.writeBool(name, value); }
    void operator()(platform::Registry& r, const char* name, uint32_t value) const { r.writeInteger(name, int(value)); }
    void operator()(platform::Registry& r, const char* name, double value) const { writeBinaryDouble(r, name, value); }
};

QString channelColourName(int channel)
{
    return QStringLiteral("GraphChannelColour%1").arg(channel);
}

QString meterColourName(int channel)
{
    return QStringLiteral("MeterChannelColour%1").arg(channel);
}

} // namespace

GraphAppearance readGraphAppearance(int channelCount, std::vector<std::optional<uint32_t>>& storedColours)
{
    GraphAppearance appearance;
    platform::Registry registry;
    // Sized before the key is opened, so callers get one entry per channel even when nothing could
    // be read; a negative count gives none.
    storedColours.assign(size_t(std::max(channelCount, 0)), std::nullopt);
    if (!registry.openKey(GraphingKey, true))
        return appearance;
    eachValue(registry, appearance, Reader{});
    appearance.NoOfLabelsOnTimeAxis
        = std::clamp(appearance.NoOfLabelsOnTimeAxis, graphrules::MinTimeLabelSteps, graphrules::MaxTimeLabelSteps);
    // Maxpoints is kept at 1 or more.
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

bool readMeterGraphLook(MeterGraphLook& look, int channelCount, std::vector<std::optional<uint32_t>>& storedColours)
{
    platform::Registry registry;
    storedColours.assign(size_t(std::max(channelCount, 0)), std::nullopt);
    // False when the key cannot be opened, with look left as it was.
    if (!registry.openKey(GraphingKey, true))
        return false;
    eachMeterValue(registry, look, Reader{});
    // Only the low byte of the stored value is kept.
    look.ScrollStyle = int8_t(look.ScrollStyle & 0xFF);
    look.chart.NoOfLabelsOnTimeAxis
        = std::clamp(look.chart.NoOfLabelsOnTimeAxis, graphrules::MinTimeLabelSteps, graphrules::MaxTimeLabelSteps);
    for (int channel = 0; channel < channelCount; ++channel)
        if (registry.valueExists(meterColourName(channel)))
            storedColours[size_t(channel)] = uint32_t(registry.readInteger(meterColourName(channel)));
    return true;
}

void writeMeterGraphLook(const MeterGraphLook& look, const std::vector<std::pair<int, uint32_t>>& channelColours)
{
    platform::Registry registry;
    if (!registry.openKey(GraphingKey, true))
        return;
    eachMeterValue(registry, look, Writer{});
    // Only the channels listed are written; other stored colours stay.
    for (const auto& [channel, colour] : channelColours)
        registry.writeInteger(meterColourName(channel), int(colour));
}

double readBinaryDouble(const platform::Registry& registry, const QString& name, double fallback)
{
    const std::optional<QByteArray> bytes = registry.readBinary(name);
    // Exactly eight bytes are taken as the double's bits; any other stored form is read as a
    // float.
    if (bytes && bytes->size() == int(sizeof(double))) {
        const quint64 bits = qFromLittleEndian<quint64>(bytes->constData());
        double value = 0;
        // Copying the bits keeps every value, NaN and infinities included.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    return registry.readFloat(name, fallback);
}

void writeBinaryDouble(platform::Registry& registry, const QString& name, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(sizeof bits, '\0');
    qToLittleEndian(bits, bytes.data());
    registry.writeBinary(name, bytes);
}
