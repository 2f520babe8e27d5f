#include "ClosedWithProgram.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform::ui {

namespace {

constexpr const char* MarkProperty = "closedWithProgram";

} // namespace

void closeWithProgram(QWidget& window) { window.setProperty(MarkProperty, true); }

// A window's close may delete others (a graph window its summary), so each is held by a guarded pointer.
bool closeWindowsClosedWithProgram()
{
    QList<QPointer<QWidget>> marked;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->property(MarkProperty).toBool())
            marked.append(window);
    }
    bool allClosed = true;
    for (const QPointer<QWidget>& window : marked) {
        if (window && window->isVisible() && !window->close())
            allClosed = false;
    }
    return allClosed;
}

} // namespace platform::ui
