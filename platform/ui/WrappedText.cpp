/*
 * Raises a window's minimum height to the height its layout needs at its minimum width, read once
 * the layout is activated.
 */
#include "WrappedText.h"

#include <QLayout>
#include <QWidget>
#include <algorithm>

namespace platform::ui {

void holdWrappedTextWhole(QWidget& window)
{
    QLayout* layout = window.layout();
    if (!layout)
        return;
    layout->activate();
    const QSize least = layout->minimumSize();
    window.setMinimumSize(least.width(), std::max(least.height(), layout->minimumHeightForWidth(least.width())));
}

} // namespace platform::ui
