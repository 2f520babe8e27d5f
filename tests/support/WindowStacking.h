#pragma once
// What a window manager shows of the program's windows, for tests that run on an X server with one (see
// on-desktop): the stacking order it keeps in the root window's _NET_CLIENT_LIST_STACKING, read through xprop,
// whether a window lies above all the others of the program, which window has the keyboard and the states the
// window manager gives a window. Elsewhere (offscreen) there is no stacking.

#include "TestEnvironment.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>

namespace testing_env {

// The managed windows, bottom to top.
inline QList<WId> stackingOrder()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    if (!xprop.waitForFinished(10000))
        return {};
    QList<WId> order;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const QRegularExpressionMatch& match : id.globalMatch(QString::fromLatin1(xprop.readAllStandardOutput())))
        order << WId(match.captured().toULongLong(nullptr, 16));
    return order;
}

// The program's other shown windows that the window manager lists above this one, by title; empty when the
// window lies above them all. A window it does not list yet counts as beneath everything.
inline QStringList programWindowsAbove(const QWidget& window)
{
    const QList<WId> order = stackingOrder();
    const qsizetype place = order.indexOf(window.windowHandle()->winId());
    QStringList above;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() || !other->windowHandle())
            continue;
        const qsizetype otherPlace = order.indexOf(other->windowHandle()->winId());
        if (otherPlace >= 0 && otherPlace > place)
            above << other->windowTitle();
    }
    return above;
}

// Waits until the window is the one the user works in: in front of every window of the program and holding the
// keyboard. The problems left when it does not come to that, empty when it does.
inline QStringList waitUntilInFront(const QWidget& window)
{
    QStringList above;
    const bool inFront = spinUntil(
        [&] {
            above = programWindowsAbove(window);
            return above.isEmpty() && QApplication::activeWindow() == &window;
        },
        5000);
    if (inFront)
        return {};
    QStringList problems;
    for (const QString& title : above)
        problems << QStringLiteral("\"%1\" lies above \"%2\"").arg(title, window.windowTitle());
    if (QApplication::activeWindow() != &window)
        problems << QStringLiteral("\"%1\" does not have the focus").arg(window.windowTitle());
    return problems;
}

// The window manager's states of a window (_NET_WM_STATE), read from the window itself, as atom names. The
// native window's id: a change of its flags can give it a new one that the widget's winId() does not follow.
inline QStringList windowStates(const QWidget& window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.windowHandle()->winId()),
                                          QStringLiteral("_NET_WM_STATE")});
    if (!xprop.waitForFinished(10000))
        return {};
    static const QRegularExpression state(QStringLiteral("_NET_WM_STATE_[A-Z_]+"));
    QStringList states;
    for (const QRegularExpressionMatch& match : state.globalMatch(QString::fromLatin1(xprop.readAllStandardOutput())))
        states << match.captured();
    return states;
}

// Whether the window manager keeps the window above the windows of every program.
inline bool keptAbove(const QWidget& window) { return windowStates(window).contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }

// The window the window manager holds active (the first value of _NET_ACTIVE_WINDOW; some hold a second), 0 for none.
inline WId activeWindowId()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    if (!xprop.waitForFinished(10000))
        return 0;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    const QRegularExpressionMatch match = id.match(QString::fromLatin1(xprop.readAllStandardOutput()));
    return match.hasMatch() ? WId(match.captured().toULongLong(nullptr, 16)) : 0;
}

// Waits until a closed window is gone from the window manager's list and the window manager and the program both
// hold this window active: what the window manager chose once it had dealt with the closing. What holds the
// keyboard instead when it does not come to that, empty when it does.
inline QString waitUntilActiveAfterClosing(const QWidget& window, WId closed)
{
    const bool settled = spinUntil(
        [&] {
            return !stackingOrder().contains(closed) && activeWindowId() == window.windowHandle()->winId()
                   && QApplication::activeWindow() == &window;
        },
        5000);
    if (settled)
        return {};
    const QWidget* active = QApplication::activeWindow();
    return QStringLiteral("\"%1\" has the focus instead of \"%2\"")
        .arg(active ? active->windowTitle() : QStringLiteral("no window of the program"), window.windowTitle());
}

// Waits until the window holds the keyboard; what holds it instead when it does not come to that, empty when it does.
inline QString waitUntilActive(const QWidget& window)
{
    if (spinUntil([&] { return QApplication::activeWindow() == &window; }, 5000))
        return {};
    const QWidget* active = QApplication::activeWindow();
    return QStringLiteral("\"%1\" has the focus instead of \"%2\"")
        .arg(active ? active->windowTitle() : QStringLiteral("no window of the program"), window.windowTitle());
}

} // namespace testing_env
