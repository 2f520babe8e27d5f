#include "platform/ui/WholeOnScreen.h"

#include "platform/ui/WindowLayers.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace platform::ui {
namespace {

const char* const ShownProperty = "platformUiWasShown";

QMargins marginsAround(const QRect& client, const QRect& frame)
{
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The window's own frame once the window manager has framed it, else the frame another window of the program
// has: the window manager gives windows alike frames alike.
QMargins expectedFrame(const QWidget& window)
{
    const QMargins own = marginsAround(window.geometry(), window.frameGeometry());
    if (!own.isNull())
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() || !isFramedWindow(*other))
            continue;
        const QMargins framed = marginsAround(other->geometry(), other->frameGeometry());
        if (!framed.isNull())
            return framed;
    }
    return {};
}

// The window a box belongs to: the nearest window above it that shows, else the one the user works in.
const QWidget* owner(const QWidget& window)
{
    for (const QWidget* up = window.parentWidget(); up; up = up->window()->parentWidget())
        if (up->window()->isVisible())
            return up->window();
    const QWidget* active = QApplication::activeWindow();
    return active != &window ? active : nullptr;
}

const QScreen* screenMostOf(const QRect& frame)
{
    const QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

QRect fittedInto(QRect frame, const QRect& area)
{
    frame.setWidth(std::min(frame.width(), area.width()));
    frame.setHeight(std::min(frame.height(), area.height()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    return frame;
}

QRect centredOver(QRect frame, const QWidget* owner)
{
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    frame.moveCenter(owner ? owner->frameGeometry().center() : screen->availableGeometry().center());
    return frame;
}

// Where a window about to be shown goes, frame included: over its owner when Qt centred it on a window that
// does not show or when its place lies on no screen, and whole within the screen it is most on.
QRect placeForShowing(const QWidget& window, const QRect& frame)
{
    const QWidget* parent = window.parentWidget();
    const bool centredOnHiddenWindow =
        parent && !parent->window()->isVisible() && !window.testAttribute(Qt::WA_Moved);
    const QRect place = centredOnHiddenWindow || !screenMostOf(frame) ? centredOver(frame, owner(window)) : frame;
    const QScreen* screen = screenMostOf(place);
    return screen ? fittedInto(place, screen->availableGeometry()) : place;
}

// A window given a place, or a box Qt placed; any other window the window manager places as it maps it.
bool hasPlace(const QWidget& window) { return window.testAttribute(Qt::WA_Moved) || window.inherits("QDialog"); }

void resizeFrame(QWidget& window, const QSize& frame, const QMargins& margins)
{
    const QSize client = frame.shrunkBy(margins);
    if (client.width() < window.width() || client.height() < window.height())
        window.resize(client.boundedTo(window.size()));
}

class WholeOnScreen : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            windowShowing(*static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::Expose && watched->isWindowType())
            windowExposed(*static_cast<QWindow*>(watched));
        return false;
    }

private:
    // The show event comes before the window reaches the window system, so the place is set when it maps.
    void windowShowing(QWidget& window)
    {
        if (!isFramedWindow(window))
            return;
        window.setProperty(ShownProperty, true);
        if (hasPlace(window))
            placeBeforeShowing(window);
        if (window.windowHandle())
            awaitingFrame_.append(window.windowHandle());
    }

    static void placeBeforeShowing(QWidget& window)
    {
        const QMargins margins = expectedFrame(window);
        const QRect frame(window.pos(), window.size().grownBy(margins));
        const QRect place = placeForShowing(window, frame);
        if (place != frame) {
            resizeFrame(window, place.size(), margins);
            // A window not framed yet takes a move as its inside's place; the frame then goes around it.
            const bool framed = window.geometry().topLeft() != window.pos();
            window.move(framed ? place.topLeft() : place.topLeft() + QPoint(margins.left(), margins.top()));
        }
    }

    // Once the window manager has put the window on the screen, its own frame counts and its place is the one
    // the window manager chose.
    void windowExposed(QWindow& native)
    {
        if (!native.isExposed() || !awaitingFrame_.removeAll(&native))
            return;
        awaitingFrame_.removeAll(nullptr);
        fitWhole(native, 0);
    }

    // Asks the window manager to fit the window within its screen and reads the outcome back a moment later. On
    // a busy desktop a window manager can pass over a request that comes while it still settles a new window, and
    // can then take the point asked for as the inside's place instead of the frame's: the last request makes up
    // for where the window still lies.
    static void fitWhole(QWindow& native, int request)
    {
        const QScreen* screen = screenMostOf(native.frameGeometry());
        if (!native.isVisible() || !screen)
            return;
        const QRect place = fittedInto(native.frameGeometry(), screen->availableGeometry());
        if (place == native.frameGeometry())
            return;
        if (auto* widget = QWidget::find(native.winId()))
            resizeFrame(*widget, place.size(), native.frameMargins());
        const bool last = request == FitRequests - 1;
        const QPoint missedBy = last ? place.topLeft() - native.frameGeometry().topLeft() : QPoint();
        native.setFramePosition(place.topLeft() + missedBy);
        if (!last)
            QTimer::singleShot(FitCheckDelayMs, &native, [&native, request] { fitWhole(native, request + 1); });
    }

    static constexpr int FitRequests = 3;
    static constexpr int FitCheckDelayMs = 300;

    QList<QPointer<QWindow>> awaitingFrame_;
};

} // namespace

void keepWindowsOnScreen(QCoreApplication& application)
{
    application.installEventFilter(new WholeOnScreen(&application));
}

bool wasShown(const QWidget& window) { return window.property(ShownProperty).toBool(); }

} // namespace platform::ui
