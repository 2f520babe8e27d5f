#pragma once
// The look and the plotting choices of the graph windows, kept under the Graphing key.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Colours are 0x00BBGGRR values.
namespace GraphColour {
constexpr uint32_t Black = 0x000000;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Red = 0x0000FF;
constexpr uint32_t Silver = 0xC0C0C0;
} // namespace GraphColour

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
