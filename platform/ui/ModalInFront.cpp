#include "platform/ui/ModalInFront.h"

#include "platform/ui/WindowLayers.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace platform::ui {
namespace {

bool isModal(const QWidget& window) { return window.isWindow() && window.windowModality() != Qt::NonModal; }

// Only a window that stays on top by its own flags counts: a box that was given the state here does not.
bool anotherWindowStaysOnTop(const QWidget& modal)
{
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window != &modal && window->isVisible() && isFramedWindow(*window)
            && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    return false;
}

// Only the native window is given the state: changing the widget's flags while it shows would hide it again.
void setStaysOnTop(QWidget& modal, bool onTop)
{
    QWindow* native = modal.windowHandle();
    if (!native)
        return;
    const Qt::WindowFlags flags = onTop ? modal.windowFlags() | Qt::WindowStaysOnTopHint : modal.windowFlags();
    if (native->flags() != flags)
        native->setFlags(flags);
}

// Every shown modal window stays on top exactly while a window of the program does so by its own flags.
void matchModalsToStayOnTopWindows()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && isModal(*window) && isFramedWindow(*window))
            setStaysOnTop(*window, anotherWindowStaysOnTop(*window));
}

QWidget* newestModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() ? modal : nullptr;
}

bool isAncestorOf(const QWidget& window, const QWidget& modal)
{
    for (const QWidget* parent = modal.parentWidget(); parent; parent = parent->parentWidget())
        if (parent->window() == &window)
            return true;
    return false;
}

bool blockedBy(const QWidget& window, const QWidget& modal)
{
    if (&window == &modal)
        return false;
    return modal.windowModality() == Qt::ApplicationModal || isAncestorOf(window, modal);
}

void bringToFront(QWidget& window)
{
    window.raise();
    window.activateWindow();
}

// Once the window system has the windows: the newest modal window is raised above the windows of its layer and
// given the keyboard, whichever of them was mapped last.
void bringNewestModalToFrontSoon()
{
    QTimer::singleShot(0, qApp, [] {
        if (QWidget* modal = newestModal())
            bringToFront(*modal);
    });
}

class ModalInFront : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType() || !isFramedWindow(*static_cast<QWidget*>(watched)))
            return false;
        QWidget& window = *static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show: windowShowing(window); break;
        case QEvent::Hide: windowHidden(window); break;
        case QEvent::WindowActivate: windowActivated(window); break;
        default: break;
        }
        return false;
    }

private:
    struct Opened {
        QPointer<QWidget> modal;
        QPointer<QWidget> opener;
    };

    // The show event comes before the window reaches the window system, so the state is in place when it maps.
    void windowShowing(QWidget& window)
    {
        if (isModal(window)) {
            openers_.push_back({&window, QApplication::activeWindow()});
            setStaysOnTop(window, anotherWindowStaysOnTop(window));
            bringNewestModalToFrontSoon();
        } else if (staysOnTop(window) && newestModal()) {
            matchModalsToStayOnTopWindows();
            bringNewestModalToFrontSoon();
        }
    }

    // A window manager gives the focus on its own rules once a window goes, often to the topmost window left:
    // a stay-on-top one. The keyboard goes back to the window that opened the modal one instead.
    void windowHidden(QWidget& window)
    {
        if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            matchModalsToStayOnTopWindows();
        if (!isModal(window))
            return;
        setStaysOnTop(window, false);
        QPointer<QWidget> opener = takeOpener(window);
        QTimer::singleShot(0, qApp, [opener] {
            QWidget* modal = newestModal();
            if (opener && opener->isVisible() && !opener->isMinimized() && !(modal && blockedBy(*opener, *modal)))
                opener->activateWindow();
            else if (modal)
                bringToFront(*modal);
        });
    }

    // A window that a newer modal one blocks can still be given the focus by the window manager, for instance
    // when it maps after that one: the modal window goes back in front of it.
    static void windowActivated(QWidget& window)
    {
        QWidget* modal = newestModal();
        if (modal && blockedBy(window, *modal))
            bringNewestModalToFrontSoon();
    }

    QPointer<QWidget> takeOpener(const QWidget& modal)
    {
        QPointer<QWidget> opener;
        std::erase_if(openers_, [&](const Opened& opened) {
            if (opened.modal == &modal)
                opener = opened.opener;
            return !opened.modal || opened.modal == &modal;
        });
        return opener;
    }

    std::vector<Opened> openers_;
};

} // namespace

void keepModalWindowsInFront(QCoreApplication& application)
{
    application.installEventFilter(new ModalInFront(&application));
}

} // namespace platform::ui
