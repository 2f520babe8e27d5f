#pragma once
// Reading colours off rendered windows and charts.

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <map>

namespace testing_env {

// The colour most pixels of the area show, so that thin lines and text crossing it do not matter.
inline QColor dominantColour(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor(most->first);
}

} // namespace testing_env
