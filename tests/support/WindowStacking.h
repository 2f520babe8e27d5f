#pragma once
// What a window manager shows of the program's windows, for tests that run on an X server with one (see
// on-desktop): the stacking order it keeps in the root window's _NET_CLIENT_LIST_STACKING, read through xprop,
// whether a window lies above all the others of the program, which window has the keyboard and the states the
// window manager gives a window; and a user's picks and minimising, made through the window manager. Elsewhere
// (offscreen) there is no stacking.

#include "TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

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

// A property of the window's native window as xprop prints it, empty when xprop does not answer. The native
// window's id: a change of its flags can give it a new one that the widget's winId() does not follow.
inline QString propertyOf(const QWidget& window, const QString& property)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.windowHandle()->winId()), property});
    if (!xprop.waitForFinished(10000))
        return {};
    return QString::fromLatin1(xprop.readAllStandardOutput());
}

// The window manager's states of a window (_NET_WM_STATE), read from the window itself, as atom names.
inline QStringList windowStates(const QWidget& window)
{
    static const QRegularExpression state(QStringLiteral("_NET_WM_STATE_[A-Z_]+"));
    QStringList states;
    for (const QRegularExpressionMatch& match : state.globalMatch(propertyOf(window, QStringLiteral("_NET_WM_STATE"))))
        states << match.captured();
    return states;
}

// The window's state as the window manager last set it (WM_STATE): "Normal", "Iconic" or "Withdrawn"; empty
// while it has set none.
inline QString wmState(const QWidget& window)
{
    static const QRegularExpression state(QStringLiteral("window state: (\\w+)"));
    return state.match(propertyOf(window, QStringLiteral("WM_STATE"))).captured(1);
}

// The program's hidden windows that the window manager holds all the same, in its task list or on the screen, by
// title and WM_STATE. A hidden window without a native window has none to hold, and is not given one by the asking.
inline QStringList hiddenWindowsTheWindowManagerHolds()
{
    const QList<WId> managed = stackingOrder();
    QStringList held;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (!window->isVisible() && window->windowHandle() && window->windowHandle()->handle()
            && managed.contains(window->windowHandle()->winId()))
            held << QStringLiteral("\"%1\" (%2)").arg(window->windowTitle(), wmState(*window));
    return held;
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

// The program's shown windows that the window manager stacks above this one in its layer, by title: a window
// that stays on top lies above every ordinary one, and does not count against an ordinary window.
inline QStringList windowsAboveInItsLayer(const QWidget& window)
{
    const auto staysOnTop = [](const QWidget& each) { return each.windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
    const QList<WId> order = stackingOrder();
    const qsizetype place = order.indexOf(window.windowHandle()->winId());
    QStringList above;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() || !other->windowHandle() || (staysOnTop(*other) && !staysOnTop(window)))
            continue;
        if (order.indexOf(other->windowHandle()->winId()) > place)
            above << other->windowTitle();
    }
    return above;
}

// What keeps the window from being the one the user works in, as the window manager has it: not in the normal
// state (minimised, say), beneath another window of its layer, or without the keyboard. Empty when it is.
inline QStringList whyNotInFront(const QWidget& window)
{
    QStringList problems;
    const QString state = wmState(window);
    if (state != QLatin1String("Normal"))
        problems << QStringLiteral("its WM_STATE is \"%1\"").arg(state);
    for (const QString& title : windowsAboveInItsLayer(window))
        problems << QStringLiteral("\"%1\" lies above it").arg(title);
    const QWidget* active = QApplication::activeWindow();
    if (active != &window || activeWindowId() != window.windowHandle()->winId())
        problems << QStringLiteral("\"%1\" has the keyboard")
                        .arg(active ? active->windowTitle() : QStringLiteral("no window of the program"));
    return problems;
}

// Waits until the window manager has settled with the window in front, and it has stayed so for a moment; what
// kept it from that, empty when nothing did. The window manager may still act on another window the same command
// brought (restoring it, say) after the window first came to the front, and the program answers it: the window
// is to be back in front and stay so by the end.
inline QStringList whyNotInFrontOnceSettled(const QWidget& window)
{
    QElapsedTimer settling;
    settling.start();
    QStringList problems;
    do {
        spinUntil([&] { return (problems = whyNotInFront(window)).isEmpty(); }, int(std::max<qint64>(0, 5000 - settling.elapsed())));
        if (problems.isEmpty() && !spinUntil([&] { return !(problems = whyNotInFront(window)).isEmpty(); }, 500))
            return {};
    } while (settling.elapsed() < 5000);
    return problems;
}

// A user's press, as every click on a title bar, a task bar or a window's button begins with: it reaches the program
// as the user's own act, ending any request of its own to have another window in front.
inline void pressAsUserBeforeClicking()
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")});
}

// As the window manager gives a window the keyboard at a click on its title bar, whatever its own rules for
// requests from programs; the program hears of no press.
inline void activateAsUser(const QWidget& window)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowactivate"), QString::number(window.windowHandle()->winId())});
}

// As a user's click on another program's window: the press first, then the window manager gives it the keyboard.
inline void pickAsUser(WId window)
{
    pressAsUserBeforeClicking();
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(window)});
}

// As a user's click on its minimise button; false when the window manager did not minimise it. The user clicks
// what the screen shows: what the program had queued before (a request to have the window in front, say) has gone
// out to the window manager by then, as it has long before any hand reaches the button.
inline bool minimiseAsUser(const QWidget& window)
{
    QCoreApplication::sendPostedEvents();
    pressAsUserBeforeClicking();
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowminimize"), QString::number(window.windowHandle()->winId())});
    return spinUntil([&] { return window.isMinimized(); }, 5000); // as the window manager's WM_STATE tells it
}

// A point on the window's title bar, clear of its icon and its buttons.
inline QPoint titleBarOf(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    return {frame.left() + frame.width() / 3, frame.top() + (window.geometry().top() - frame.top()) / 2};
}

// Whether another client holds the pointer: asked by taking it for a moment on a connection of its own.
inline bool pointerHeldElsewhere()
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    const std::unique_ptr<xcb_grab_pointer_reply_t, decltype(&std::free)> grab(
        xcb_grab_pointer_reply(connection.get(),
                               xcb_grab_pointer(connection.get(), false, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                               nullptr),
        &std::free);
    return grab && grab->status == XCB_GRAB_STATUS_ALREADY_GRABBED; // one taken goes with the connection
}

// A window manager may hold the pointer for a moment after a click on a title bar, waiting for the second click of a
// double click: a press meanwhile, wherever it is, is taken as that second click and reaches no window. A user's next
// click comes once the window manager has let the pointer go. A menu of the program holds the pointer while it is
// open, and is clicked in as it stands.
inline void waitUntilTheWindowManagerTakesClicks()
{
    if (!QApplication::activePopupWidget())
        spinUntil([] { return !pointerHeldElsewhere(); }, 5000);
}

// The program goes on meanwhile, as it does while a user's hand moves. While the user holds a button down the
// window manager holds the pointer for the user: the hand goes on as it is.
inline void xdotoolWhileRunningHeld(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    spinUntil([&] { return xdotool.state() == QProcess::NotRunning; });
}

inline void xdotoolWhileRunning(const QStringList& arguments)
{
    waitUntilTheWindowManagerTakesClicks();
    xdotoolWhileRunningHeld(arguments);
}

inline QStringList mouseAt(QPoint place)
{
    return {QStringLiteral("mousemove"), QString::number(place.x()), QString::number(place.y())};
}

// A press and release on the title bar: the window manager raises the window and gives it the keyboard; the
// program sees no input.
inline void clickTitleBarAsUser(const QWidget& window)
{
    xdotoolWhileRunning(mouseAt(titleBarOf(window)) << QStringLiteral("click") << QStringLiteral("1"));
}

// The window dragged by its title bar until its title bar is at to, as a hand drags: pressed on the title bar,
// held until the window manager has taken the press, moved in two steps, and let go once the window has followed
// (or after a few seconds, when it does not).
inline void dragTitleBarAsUser(const QWidget& window, QPoint to)
{
    xdotoolWhileRunning(mouseAt(titleBarOf(window)) << QStringLiteral("mousedown") << QStringLiteral("1"));
    spinUntil(pointerHeldElsewhere, 5000);
    xdotoolWhileRunningHeld(mouseAt((titleBarOf(window) + to) / 2));
    xdotoolWhileRunningHeld(mouseAt(to));
    spinUntil([&] { return (titleBarOf(window) - to).manhattanLength() < 20; }, 5000);
    xdotoolWhileRunningHeld({QStringLiteral("mouseup"), QStringLiteral("1")});
}

} // namespace testing_env
