#pragma once
// Adding a page to a tab widget. A tab widget shows its first page at once, and showing a page lays it out,
// measuring every control on it; in a window that is not shown yet, the page is laid out when the window is
// first shown instead, as any other part of the window is.

#include <QString>

class QTabWidget;
class QWidget;

namespace platform::ui {

// tabs->addTab(page, text), the page being laid out when the window is first shown.
int addTabPage(QTabWidget* tabs, QWidget* page, const QString& text);

} // namespace platform::ui
