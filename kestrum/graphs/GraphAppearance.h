#pragma once
// The look and the plotting choices of the graph windows, kept under the Graphing key.

#include <QString>
#include <cstdint>
#include <iterator>
#include <utility>
#include <optional>
#include <vector>

// Colours are 0x00BBGGRR values.
namespace GraphColour {
constexpr uint32_t Black = 0x000000;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Red = 0x0000FF;
constexpr uint32_t Silver = 0xC0C0C0;
} // namespace GraphColour

// The default line colours, in the order channels take them: black, blue, red, fuchsia, purple, green, lime,
// silver, maroon, navy, olive, gray, teal, white, aqua.
inline constexpr uint32_t GraphPalette[] = {0x000000, 0xFF0000, 0x0000FF, 0xFF00FF, 0x800080, 0x008000, 0x00FF00, 0xC0C0C0,
                                            0x000080, 0x800000, 0x008080, 0x808080, 0x808000, 0xFFFFFF, 0xFFFF00};
inline constexpr int GraphPaletteSize = int(std::size(GraphPalette));

namespace LegendAlignment {
constexpr int Left = 0;
constexpr int Right = 1;
constexpr int Top = 2;
constexpr int Bottom = 3;
} // namespace LegendAlignment

struct GraphAppearance {
    int LineWidth = 2;
    bool ShowLegend = true;
    int LegendAlignment = LegendAlignment::Left;
    bool View3D = false;
    int Elevation = 350;
    int Rotation = 350;
    int Chart3DPercent = 10;
    bool GradientVisible = false;
    bool AnimatedZoom = false;
    int PlotStyle = 0;
    int Maxpoints = 500;
    uint32_t BackColour = GraphColour::White;
    uint32_t GradientStartColour = GraphColour::White;
    uint32_t GradientEndColour = GraphColour::Red;
    uint32_t PanelColour = GraphColour::Silver;
    uint32_t LeftWallColour = GraphColour::White;
    uint32_t BottomWallColour = GraphColour::White;
    uint32_t LegendColour = GraphColour::White;
    bool ShowSelectChansOnPlot = false;
    int NoOfLabelsOnTimeAxis = 5;
    bool ElapsedTime = false;
};

// Reads the values under the Graphing key (made when missing), each absent one at its default. A stored label
// count outside 2..16 is brought into it and a Maxpoints below 1 reads as 1. storedColours receives
// GraphChannelColour<i> for i below channelCount, nothing where absent.
GraphAppearance readGraphAppearance(int channelCount, std::vector<std::optional<uint32_t>>& storedColours);
// Writes every value and GraphChannelColour<i> for each colour, in channel order.
void writeGraphAppearance(const GraphAppearance& appearance, const std::vector<uint32_t>& channelColours);

// The online graph's look under the same key, its values named Meter...: the chart look, the scroll style (the
// low byte of the stored integer, sign-extended) and the page width (an 8-byte double in a binary value).
// NoOfLabelsOnTimeAxis is shared with the graph window. False, reading nothing, when the key cannot be opened.
struct MeterGraphLook {
    GraphAppearance chart;
    int ScrollStyle = 0;
    double PageWidth = 10.0 / (24 * 60);
};
bool readMeterGraphLook(MeterGraphLook& look, int channelCount, std::vector<std::optional<uint32_t>>& storedColours);
// Writes every value, then MeterChannelColour<n> for each (channel, colour) given.
void writeMeterGraphLook(const MeterGraphLook& look, const std::vector<std::pair<int, uint32_t>>& channelColours);

namespace platform {
class Registry;
}
// An 8-byte little-endian double in a binary value; an 8-byte float value is taken as well.
double readBinaryDouble(const platform::Registry& registry, const QString& name, double fallback);
void writeBinaryDouble(platform::Registry& registry, const QString& name, double value);
