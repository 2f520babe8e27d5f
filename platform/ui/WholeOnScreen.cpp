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
#include <optional>

namespace platform::ui {
namespace {

const char* const ShownProperty = "platformUiWasShown";
const char* const PlacedProperty = "platformUiPlacedAt"; // where the program last put the window's inside
const char* const UserPlacedProperty = "platformUiPlacedByTheUser"; // hidden where the user put it

QMargins marginsAround(const QRect& client, const QRect& frame)
{
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

bool fixedSize(const QWidget& window) { return window.minimumSize() == window.maximumSize(); }

// The window's own frame once the window manager has framed it, else the frame another window of the program
// has: the window manager gives windows alike frames alike, and may leave the border that resizes a window off
// one of a fixed size.
QMargins expectedFrame(const QWidget& window)
{
    const QMargins own = marginsAround(window.geometry(), window.frameGeometry());
    if (!own.isNull())
        return own;
    std::optional<QMargins> unlike;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() || !isFramedWindow(*other))
            continue;
        const QMargins framed = marginsAround(other->geometry(), other->frameGeometry());
        if (framed.isNull())
            continue;
        if (fixedSize(*other) == fixedSize(window))
            return framed;
        unlike = unlike.value_or(framed);
    }
    return unlike.value_or(QMargins());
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

// Over its owner when Qt centred it on a window that does not show or when its place lies on no screen, and
// whole within the screen it is most on.
QRect wholeOnScreen(const QWidget& window, const QRect& frame)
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

// The frames of the program's stay-on-top windows that show, other than this one; the native window's, as the
// widget's lacks the frame of a window framed where it was asked to be.
QList<QRect> stayOnTopFramesBesides(const QWidget& window)
{
    QList<QRect> frames;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && !other->isMinimized() && isFramedWindow(*other)
            && staysOnTop(*other))
            frames << (other->windowHandle() ? other->windowHandle()->frameGeometry() : other->frameGeometry());
    return frames;
}

bool coveredByAny(const QRect& frame, const QList<QRect>& covers)
{
    return std::any_of(covers.begin(), covers.end(), [&](const QRect& cover) { return cover.intersects(frame); });
}

// The place nearest the frame, beside one of the covering frames and within the area, that none of them covers;
// empty when none covers the frame or no such place is.
std::optional<QRect> clearOf(const QRect& frame, const QList<QRect>& covers, const QRect& area)
{
    if (!coveredByAny(frame, covers))
        return std::nullopt;
    const auto distance = [&](const QRect& place) { return (place.topLeft() - frame.topLeft()).manhattanLength(); };
    std::optional<QRect> nearest;
    for (const QRect& cover : covers) {
        const QRect beside[] = {frame.translated(cover.left() - 1 - frame.right(), 0),
                                frame.translated(cover.right() + 1 - frame.left(), 0),
                                frame.translated(0, cover.top() - 1 - frame.bottom()),
                                frame.translated(0, cover.bottom() + 1 - frame.top())};
        for (const QRect& place : beside)
            if (area.contains(place) && !coveredByAny(place, covers) && (!nearest || distance(place) < distance(*nearest)))
                nearest = place;
    }
    return nearest;
}

// Whether the window opens where it is, whatever it may lie beneath: shown again in this run where the user put
// it; a box over its opener; a stay-on-top window, which the others do not cover. Any other window opens where
// the program puts it: where Qt, the window manager or a place kept from an earlier run would put it, or where it
// was left earlier in the run, maybe beneath a stay-on-top window that did not show then.
bool placeStands(const QWidget& window)
{
    return window.property(UserPlacedProperty).toBool() || window.windowModality() != Qt::NonModal
           || staysOnTop(window);
}

// A window the program opens, or one the user restores from minimised where it was.
enum class Showing { Opened, Restored };

// Where a window about to be shown goes, frame included, or empty where the window manager is left to place it.
// A window the program places opens beside the program's stay-on-top windows, where the screen has room, rather
// than beneath them where its kept place, Qt (over its owner, as the show event goes on) or the window manager
// (often in the middle) would put it.
std::optional<QRect> placeForShowing(const QWidget& window, const QRect& frame, Showing showing)
{
    const std::optional<QRect> place = hasPlace(window) ? std::optional(wholeOnScreen(window, frame)) : std::nullopt;
    if (showing == Showing::Restored || placeStands(window))
        return place;
    const QRect start =
        window.testAttribute(Qt::WA_Moved) ? *place : wholeOnScreen(window, centredOver(frame, owner(window)));
    const QScreen* screen = screenMostOf(start);
    const std::optional<QRect> clear =
        screen ? clearOf(start, stayOnTopFramesBesides(window), screen->availableGeometry()) : std::nullopt;
    return clear ? clear : place;
}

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
            windowShowing(*static_cast<QWidget*>(watched), event->spontaneous() ? Showing::Restored : Showing::Opened);
        else if (event->type() == QEvent::Hide && watched->isWidgetType() && !event->spontaneous()) // not minimised
            windowHidden(*static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::Expose && watched->isWindowType())
            windowExposed(*static_cast<QWindow*>(watched));
        return false;
    }

private:
    // The show event comes before the window reaches the window system, so the place is set when it maps.
    void windowShowing(QWidget& window, Showing showing)
    {
        if (!isFramedWindow(window))
            return;
        window.setProperty(ShownProperty, true);
        if (showing == Showing::Opened)
            window.setProperty(PlacedProperty, QVariant());
        placeBeforeShowing(window, showing);
        if (window.windowHandle())
            awaitingFrame_.append(window.windowHandle());
    }

    // A window shown again in the run opens where it was left: the window manager, and Qt for a dialog, would
    // place it anew, the window manager wherever the native window was never given a place. Moved since the
    // program put it, it stands where the user put it for the rest of the run; one closed before the program found
    // where the window manager put it was never the user's to move. Boxes open over their opener each time.
    static void windowHidden(QWidget& window)
    {
        QWindow* native = window.windowHandle();
        if (!native || !isFramedWindow(window) || !wasShown(window) || window.windowModality() != Qt::NonModal)
            return;
        const QVariant placedAt = window.property(PlacedProperty);
        if (placedAt.isValid() && placedAt.toPoint() != native->position())
            window.setProperty(UserPlacedProperty, true);
        window.setAttribute(Qt::WA_Moved);
        native->setFramePosition(native->frameGeometry().topLeft());
    }

    static void placeBeforeShowing(QWidget& window, Showing showing)
    {
        const QMargins margins = expectedFrame(window);
        const QRect frame(window.pos(), window.size().grownBy(margins));
        const std::optional<QRect> place = placeForShowing(window, frame, showing);
        if (place && *place != frame) {
            resizeFrame(window, place->size(), margins);
            // A window not framed yet takes a move as its inside's place; the frame then goes around it.
            const bool framed = window.geometry().topLeft() != window.pos();
            window.move(framed ? place->topLeft() : place->topLeft() + QPoint(margins.left(), margins.top()));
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
    // for where the window still lies. The place the window is found whole at is where the program put it.
    static void fitWhole(QWindow& native, int request)
    {
        const QScreen* screen = screenMostOf(native.frameGeometry());
        if (!native.isVisible() || !screen)
            return;
        QWidget* widget = QWidget::find(native.winId());
        const QRect place = fittedInto(native.frameGeometry(), screen->availableGeometry());
        if (place == native.frameGeometry()) {
            if (widget && !widget->property(PlacedProperty).isValid())
                widget->setProperty(PlacedProperty, native.position());
            return;
        }
        if (widget)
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
