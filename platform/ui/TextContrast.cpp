/*
 * Converts each colour's channels to linear light and weights them into a relative luminance from
 * 0 for black to 1 for white. The ratio is the larger luminance over the smaller, each plus 0.05,
 * so black on white gives 1.05/0.05 = 21.
 */
#include "platform/ui/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {
namespace {

double relativeLuminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextColour(const QColor& background)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // A tie goes to black. The two ratios meet at a luminance of about 0.18.
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}

} // namespace platform::ui
