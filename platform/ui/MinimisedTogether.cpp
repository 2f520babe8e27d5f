#include "platform/ui/MinimisedTogether.h"

#include "platform/ui/DesktopWatch.h"
#include "platform/ui/WindowLayers.h"

#include <QApplication>
#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::ui {
namespace {

bool blocksTheProgram(const QWidget& window) { return window.windowModality() != Qt::NonModal; }

// Stays on top, or blocks the program.
bool floats(const QWidget& window) { return staysOnTop(window) || blocksTheProgram(window); }

bool ordinaryWindowShows()
{
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && isFramedWindow(*window) && !floats(*window) && !window->isMinimized())
            return true;
    return false;
}

bool floatingWindowShows(const QWidget& window)
{
    return window.isVisible() && isFramedWindow(window) && floats(window) && !window.isMinimized();
}

// The window a floating window belongs to (a graph's cursor table: its graph), null for one of the whole program.
const QWidget* ownerOf(const QWidget& window) { return window.parentWidget() ? window.parentWidget()->window() : nullptr; }

bool ownerShows(const QWidget& window)
{
    const QWidget* owner = ownerOf(window);
    return !owner || (owner->isVisible() && !owner->isMinimized());
}

bool nativeWindowGoing(const QEvent& event)
{
    return event.type() == QEvent::PlatformSurface
           && static_cast<const QPlatformSurfaceEvent&>(event).surfaceEventType()
                  == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed;
}

// A window's native window goes as the window closes, but the window keeps the minimised state the window manager
// gave it last. Whatever asks for its id afterwards makes it a native window anew in that state, and the window
// manager takes that one on as the program's: in the task list, and on the screen, empty, once it is restored.
// A hidden window whose native window has gone is minimised no longer, told while it has no native window (one
// made again meanwhile goes again), so that nothing reaches the window manager: a native window told is mapped at
// once. It shows as it is called.
void forgetMinimisedOnceGone(QWindow& native)
{
    QTimer::singleShot(0, &native, [&native] {
        QWidget* window = widgetOf(native);
        if (!window || window->isVisible() || !native.windowStates().testFlag(Qt::WindowMinimized))
            return;
        native.destroy();
        native.setWindowStates(native.windowStates() & ~Qt::WindowMinimized);
        window->overrideWindowState(window->windowState() & ~Qt::WindowMinimized);
    });
}

class MinimisedTogether : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType())
            windowExposed(*static_cast<QWindow*>(watched));
        if (nativeWindowGoing(*event) && watched->isWindowType())
            forgetMinimisedOnceGone(*static_cast<QWindow*>(watched));
        const bool shown = event->type() == QEvent::Show, stateChanged = event->type() == QEvent::WindowStateChange;
        if (!(shown || stateChanged) || !watched->isWidgetType())
            return false;
        QWidget& window = *static_cast<QWidget*>(watched);
        // A hidden window that is minimised no longer (see forgetMinimisedOnceGone) brings nothing back.
        if (!isFramedWindow(window) || floats(window) || !window.isVisible())
            return false;
        // A window hidden while minimised (into the notification area) is restored before it shows again, while
        // the windows that went with it still wait for it: they come back as it shows.
        if (shown) {
            if (!window.isMinimized() && !minimised_.empty())
                restoreFloatingWindows(window);
        } else if (window.isMinimized())
            minimiseFloatingWindowsThatGoWith(window);
        else if (static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized))
            restoreFloatingWindows(window);
        return false;
    }

private:
    // Those that belong to the minimised window, and all of them once it was the last ordinary one that showed.
    // A window manager may refuse to minimise a box on its own (one that belongs to the whole program, or to a
    // window minimised already): a box is taken off the screen instead, going on waiting for its answer.
    void minimiseFloatingWindowsThatGoWith(const QWidget& minimised)
    {
        const bool programMinimised = !ordinaryWindowShows();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!floatingWindowShows(*window) || !window->windowHandle()->isExposed()
                || !(programMinimised || ownerOf(*window) == &minimised))
                continue;
            minimised_.emplace_back(window);
            if (blocksTheProgram(*window))
                takeOffTheScreen(*window->windowHandle());
            else
                window->setWindowState(window->windowState() | Qt::WindowMinimized);
        }
    }

    // A floating window that belongs to another window (a graph's cursor table) waits until that one shows.
    // The boxes come back last, once the stay-on-top windows they are to stay above show again and the window
    // restored is on the screen again: a window manager that maps it after them may raise the box of its own above
    // the others with it. The newest box, the one that waits in front, maps last.
    void restoreFloatingWindows(QWidget& restored)
    {
        keyboardOwner_ = &restored;
        std::vector<QPointer<QWindow>> boxes;
        std::erase_if(minimised_, [&](const QPointer<QWidget>& window) {
            if (!window || !window->isVisible() || !(window->isMinimized() || blocksTheProgram(*window)))
                return true;
            if (!ownerShows(*window))
                return false;
            mappingAgain_.emplace_back(window->windowHandle());
            if (blocksTheProgram(*window))
                boxes.push_back(window->windowHandle());
            else
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            return true;
        });
        std::stable_partition(boxes.begin(), boxes.end(),
                              [](const QPointer<QWindow>& box) { return box != QGuiApplication::modalWindow(); });
        boxesWaiting_.insert(boxesWaiting_.end(), boxes.begin(), boxes.end());
        if (restored.windowHandle()->isExposed())
            putBoxesBackOnTheScreen();
        else
            boxesWaitFor_ = restored.windowHandle();
    }

    void putBoxesBackOnTheScreen()
    {
        boxesWaitFor_ = nullptr;
        for (const QPointer<QWindow>& box : std::exchange(boxesWaiting_, {}))
            if (box && box->isVisible()) // not closed meanwhile
                putBackOnTheScreen(*box);
    }

    // A window manager may give the keyboard to each floating window as it maps again: the window the user
    // restored takes it back. While a box shows, the keyboard is the box's (see ModalInFront): a request for a
    // window the box blocks would have the window manager and the toolkit hand the keyboard to and fro, and the
    // toolkit may be left sending the keys to the blocked window, which drops them, while the box shows active.
    void windowExposed(const QWindow& window)
    {
        if (window.isExposed() && &window == boxesWaitFor_)
            putBoxesBackOnTheScreen();
        if (!window.isExposed() || std::erase(mappingAgain_, &window) == 0)
            return;
        if (keyboardOwner_ && keyboardOwner_->isVisible() && !keyboardOwner_->isMinimized() && !aBoxShows())
            keyboardOwner_->activateWindow();
    }

    static bool aBoxShows() { return QApplication::activeModalWidget() != nullptr; }

    std::vector<QPointer<QWidget>> minimised_;
    std::vector<QPointer<QWindow>> mappingAgain_; // restored, not yet on the screen again
    QPointer<QWidget> keyboardOwner_;
    std::vector<QPointer<QWindow>> boxesWaiting_; // to come back once the restored window is on the screen again
    QPointer<QWindow> boxesWaitFor_;
};

} // namespace

void minimiseFloatingWindowsWithTheProgram(QCoreApplication& application)
{
    application.installEventFilter(new MinimisedTogether(&application));
}

} // namespace platform::ui
