#pragma once
// How well a text colour stands out from its background: the ratio of the two colours' relative luminances
// (1 for none, 21 for black on white), and the plain text colour that reads best on a given background.

#include <QColor>

namespace platform::ui {

double contrastRatio(const QColor& a, const QColor& b);
// Black or white, whichever stands out more from the background.
QColor readableTextColour(const QColor& background);

} // namespace platform::ui
