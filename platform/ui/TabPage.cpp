/*
 * Turns the page's layout off while addTab takes the page, then turns it back on. A plain addTab
 * is used when the page has no layout, when it is already off or when the window shows.
 */
#include "platform/ui/TabPage.h"

#include <QLayout>
#include <QTabWidget>

namespace platform::ui {

int addTabPage(QTabWidget* tabs, QWidget* page, const QString& text)
{
    QLayout* layout = page->layout();
    if (!layout || !layout->isEnabled() || tabs->window()->isVisible())
        return tabs->addTab(page, text);
    layout->setEnabled(false);
    const int index = tabs->addTab(page, text);
    layout->setEnabled(true);
    return index;
}

} // namespace platform::ui
