#pragma once
// Walks a shown window's widgets and lists every place where a user would not see a whole text: a label,
// button, check box, radio button, tab, group title, header, grid cell or closed drop-down list too small for
// its text; two visible sibling controls on top of each other; a box narrower than the widest value its mask,
// range or validator lets it take (or than the text it holds now). Every page of a tab widget is looked at in
// turn. Everything is measured with the widget's own font and the style's own margins; the heading rows of the
// program's grids are looked at as their headers draw them.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QWidget;

namespace text_fit {

// What a widget is allowed on purpose, with the reason.
enum class Allowance {
    ScrollsSideways, // a grid whose columns run past its view at the window's size; its cells are still looked at
    Covers,          // lies over its siblings while it shows (a notice over an empty grid)
};

struct OnPurpose {
    const QWidget* widget;
    Allowance allowance;
    QString reason;
};

// The window must be shown (offscreen is fine); the problems found, one a line, empty when every text fits.
QStringList findCutText(QWidget* window, const std::vector<OnPurpose>& allowances = {});

} // namespace text_fit
