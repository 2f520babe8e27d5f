#pragma once
// The ways a user turns from the program to another program's window (see OtherProgramWindow), on an X server with
// a window manager: a click on its title bar or inside it, where no window of the program covers it, and a pick
// from the task list; and whether it then lies above a window of the program.

#include "OtherProgramWindow.h"
#include "WindowStacking.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace testing_env {

inline bool coveredByTheProgram(QPoint point)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::ranges::any_of(windows, [&](const QWidget* window) {
        return window->isVisible() && window->frameGeometry().contains(point);
    });
}

// The first point from start to the right, within the other program's width, that no window of the program covers.
inline QPoint pointTheProgramLeavesFree(QPoint start, const QRect& otherProgram)
{
    QPoint free = start;
    while (free.x() < otherProgram.right() && coveredByTheProgram(free))
        free.rx() += 20;
    return free;
}

inline void clickWhereTheProgramLeavesFree(QPoint start, const QRect& otherProgram)
{
    const QPoint free = pointTheProgramLeavesFree(start, otherProgram);
    ASSERT_FALSE(coveredByTheProgram(free)) << "the program covers the other program";
    xdotoolWhileRunning(mouseAt(free) << QStringLiteral("click") << QStringLiteral("1"));
}

struct PickOfAnotherProgram {
    const char* pick;
    std::function<void()> asUser;
};

inline std::vector<PickOfAnotherProgram> picksOf(OtherProgramWindow& other)
{
    return {
        {"on its title bar", [&] { clickWhereTheProgramLeavesFree(other.onTitleBar(), other.inside()); }},
        {"by a click inside it",
         [&] { clickWhereTheProgramLeavesFree({other.onTitleBar().x(), other.inside().center().y()}, other.inside()); }},
        {"from the task list", [&] { pickAsUser(other.id()); }},
    };
}

inline bool liesAbove(WId upper, const QWidget& window)
{
    const QList<WId> order = stackingOrder();
    return order.indexOf(upper) > order.indexOf(window.windowHandle()->winId());
}

} // namespace testing_env
