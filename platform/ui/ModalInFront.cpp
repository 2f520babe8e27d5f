#include "platform/ui/ModalInFront.h"

#include "platform/ui/DesktopWatch.h"
#include "platform/ui/ShownByItself.h"
#include "platform/ui/WindowLayers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace platform::ui {
namespace {

bool isModal(const QWidget& window) { return window.isWindow() && window.windowModality() != Qt::NonModal; }

bool shows(const QWidget& window) { return window.isVisible() && !window.isMinimized(); }

bool contains(const std::vector<QPointer<QWidget>>& windows, const QWidget& window)
{
    return std::ranges::find(windows, &window) != windows.end();
}

bool staysOnTopByItsOwnFlags(const QWidget& window) { return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// Only a window that stays on top by its own flags counts: a window that was given the state here does not.
bool anotherWindowStaysOnTop(const QWidget& modal)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::ranges::any_of(windows, [&](const QWidget* window) {
        return window != &modal && shows(*window) && isFramedWindow(*window) && staysOnTopByItsOwnFlags(*window);
    });
}

// A window manager keeps a dialog or tool window above the window it belongs to (its owner, as the toolkit names
// it), and may take one whose owner it does not manage (the toolkit names the program's hidden leader window for
// one with none) as belonging to every window of the program. Raised with a stay-on-top owner, it goes above
// other programs with that one and stays over the program the user picks next. One that blocks nothing, does not
// stay on top and has no ordinary window as its owner is shown to the window manager as an ordinary window
// instead, standing on its own.
bool standsOnItsOwn(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    if ((type != Qt::Dialog && type != Qt::Tool) || isModal(window) || staysOnTopByItsOwnFlags(window))
        return false;
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    return !owner || staysOnTopByItsOwnFlags(*owner);
}

// Only the native window is given the state, and the type it shows as: changing the widget's flags while it shows
// would hide it again.
void setStaysOnTop(QWidget& window, bool onTop)
{
    QWindow* native = window.windowHandle();
    if (!native)
        return;
    Qt::WindowFlags flags = window.windowFlags();
    if (standsOnItsOwn(window))
        flags = (flags & ~Qt::WindowType_Mask) | Qt::Window;
    if (onTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (native->flags() != flags)
        native->setFlags(flags);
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

// A window manager keeps a window that belongs to one other window (its transient parent) in that window's
// stacking group: a box of the main window would stay beneath a stay-on-top window however often it is raised.
// A stay-on-top window that blocks the whole program belongs to the whole program instead, above every window
// of it.
void belongToTheWholeProgram(QWidget& modal)
{
    if (QWindow* native = modal.windowHandle())
        native->setTransientParent(nullptr);
}

using platform::ui::widgetOf;

// Only windows that have a native window are asked for its id: asking a closed window would make it one anew.
QWidget* widgetOf(WId native)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::ranges::find_if(windows, [&](const QWidget* window) {
        const QWindow* handle = window->windowHandle();
        return handle && handle->handle() && handle->winId() == native;
    });
    return found == windows.end() ? nullptr : *found;
}

bool isUserInput(QEvent::Type type) { return type == QEvent::MouseButtonPress || type == QEvent::KeyPress; }

// Where the window manager keeps the windows, the toolkit may hold a window of the program active that has not got
// the keyboard (a box shown without it): the window manager tells where the keyboard is.
bool keepsTheKeyboard(const QWidget* window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return window ? QApplication::activeWindow() == window : QGuiApplication::focusWindow() != nullptr;
    const QWidget* held = widgetOf(windowHeldActive());
    return window ? held == window : held != nullptr;
}

bool programHoldsTheKeyboard() { return keepsTheKeyboard(nullptr); }

// A window that waits for the user takes no keyboard: the window manager maps it, restores it and brings it to the
// front without it, and neither the program nor the toolkit can hand it the keyboard meanwhile.
void setWaitsForTheUser(QWidget& window, bool waits)
{
    Qt::WindowFlags flags = window.windowFlags();
    window.overrideWindowFlags(flags.setFlag(Qt::WindowDoesNotAcceptFocus, waits));
    if (QWindow* native = window.windowHandle()) {
        native->setProperty("_q_showWithoutActivating", waits);
        native->setFlag(Qt::WindowDoesNotAcceptFocus, waits);
        letTakeTheKeyboard(*native, !waits);
    }
}

bool waitsForTheUser(const QWidget& window) { return window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus); }

// Sent to a window the program brings forward.
class BroughtForward : public QEvent {
public:
    BroughtForward(bool fromAnotherWorkspace, bool fromMinimised)
        : QEvent(type())
        , fromAnotherWorkspace(fromAnotherWorkspace)
        , fromMinimised(fromMinimised)
    {
    }

    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    const bool fromAnotherWorkspace; // moved to the workspace the user is on
    const bool fromMinimised;        // the window manager maps it again in its own time
};

// The window that is to be in front with the keyboard. The request goes to the window manager once the event
// loop runs, and again each time the window manager gives the keyboard to another window, of the program or of
// another program, or maps one of the program (which it may stack above), a few times at most. The wish ends
// once the user acts (any key or button pressed, also on a title bar, the task bar or another program: only
// the window manager gives the keyboard away without one), or once the window manager has done nothing for a
// while after the last request.
// A busy window manager may act on what came before the user's press (the request already sent, the window
// that went) only after the press: the window the user picked, another window of the program, with the mouse or
// from the task list, gets the keyboard back from each window of the program so activated within a few seconds of
// the press.
class FrontRequest : public QObject {
public:
    // raiseBeneath raises the windows that go with the wanted one, just beneath it; changed tells that a wish
    // began or ended.
    FrontRequest(QObject* parent, std::function<void(const QWidget& wanted)> raiseBeneath, std::function<void()> changed)
        : QObject(parent)
        , raiseBeneath_(std::move(raiseBeneath))
        , changed_(std::move(changed))
    {
        quiet_.setSingleShot(true);
        quiet_.setInterval(QuietAfterLastRequest);
        connect(&quiet_, &QTimer::timeout, this, [this] { settle(); });
        lateAnswersEnd_.setSingleShot(true);
        lateAnswersEnd_.setInterval(LateAnswersAwaited);
        connect(&lateAnswersEnd_, &QTimer::timeout, this, [this] { forgetLateAnswers(); });
        keyboardAfterThePick_.setInterval(KeyboardAfterThePickCheckedEvery);
        connect(&keyboardAfterThePick_, &QTimer::timeout, this, [this] { keyboardToThePick(); });
    }

    // Asking again for the window already wanted spends no more requests than the first ask.
    void want(QWidget& window)
    {
        forgetLateAnswers();
        askedFor(window);
        byItself_ = showsByItself();
        if (wanted_ != &window) {
            wanted_ = &window;
            requestsLeft_ = MostRequests;
        }
        ask();
        changed_();
    }

    QWidget* wanted() const { return wanted_; }

    // Whether anything the user presses matters here.
    bool awaitsTheUser() const { return wanted_ || picked_ || pickToCome_; }

    // The window manager gave the keyboard to a window of the program.
    void windowActivated(QWidget& window)
    {
        if (pickToCome_ && !contains(answersMayCome_, window))
            takePick(window);
        if (wanted_ && &window != wanted_)
            ask();
    }

    // The window manager gave the keyboard to another program's window: one the program wished in front by itself
    // is left where the window manager put it.
    void keyboardLeft()
    {
        if (wanted_ && !byItself_)
            ask();
    }

    // The window manager mapped a window of the program, the wanted one included, and may have stacked it above
    // the wanted one or beneath a window of its own choice.
    void windowMapped()
    {
        if (wanted_)
            ask();
    }

    // The user pressed, a mouse button on picked (a window of the program the user may work in) or anything
    // elsewhere: the wish ends. The requests already sent may yet be answered. A press on no window of the
    // program (on the task list, or a key) may pick one all the same: the first window of the program the window
    // manager then activates, other than those the program asked for before the press, is the user's pick.
    void userPressed(QWidget* picked)
    {
        forgetLateAnswers();
        answersMayCome_ = std::exchange(askedSincePress_, {});
        const bool requestsSent = requestsLeft_ < MostRequests;
        if (wanted_ && picked != wanted_ && requestsSent) {
            lateAnswersEnd_.start();
            if (picked)
                takePick(*picked);
            else
                pickToCome_ = true;
        }
        settle();
    }

    // The program brought a window forward, asking for it on its own.
    void broughtForward(QWidget& window)
    {
        forgetLateAnswers();
        askedFor(window);
    }

    // The program shows or brings forward a window of its own after the user's press: what the window manager
    // does with it is no late answer.
    void forgetLateAnswers()
    {
        if (!picked_ && !pickToCome_)
            return;
        picked_ = nullptr;
        pickToCome_ = false;
        lateAnswersEnd_.stop();
        keyboardAfterThePick_.stop();
        changed_();
    }

    void settle()
    {
        wanted_ = nullptr;
        quiet_.stop();
        changed_();
    }

private:
    static constexpr int MostRequests = 6;
    static constexpr int QuietAfterLastRequest = 3000; // ms
    static constexpr int LateAnswersAwaited = 5000;    // ms after the press
    static constexpr int KeyboardAfterThePickCheckedEvery = 100; // ms

    // Checked every moment while late answers may come, as the window manager does not always tell: a busy one
    // may give the keyboard back to the window the program asked for after the press, with or without an
    // activation the program sees (its own view of the active window may never have left it), or hold the
    // picked window active while the X server refused it the keyboard, the press's time being older than the
    // focus the window manager gave on the program's request.
    void keyboardToThePick()
    {
        QWidget* picked = picked_;
        if (!picked || !shows(*picked) || QApplication::activeWindow() == picked || !picked->windowHandle())
            return;
        const WId held = windowHeldActive();
        if (held == picked->windowHandle()->winId())
            giveKeyboardTo(*picked->windowHandle());
        else if (widgetOf(held))
            giveBackThePick();
    }

    // Boxes come and go while the user presses nothing: those gone are dropped, so that the list stays short.
    void askedFor(QWidget& window)
    {
        std::erase_if(askedSincePress_, [](const QPointer<QWidget>& each) { return !each; });
        if (!contains(askedSincePress_, window))
            askedSincePress_.emplace_back(&window);
    }

    void takePick(QWidget& picked)
    {
        picked_ = &picked;
        pickToCome_ = false;
        keyboardAfterThePick_.start();
    }

    void giveBackThePick()
    {
        QWidget* picked = picked_;
        if (!shows(*picked))
            return forgetLateAnswers();
        picked->raise();
        picked->activateWindow();
    }

    void ask()
    {
        quiet_.start();
        if (requestsLeft_ <= 0 || askQueued_)
            return;
        askQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            askQueued_ = false;
            if (!wanted_ || !shows(*wanted_))
                return settle();
            // A press the program has yet to be told of ends the wish: a request sent now would reach the window
            // manager after it, and take the keyboard back from a program the user picked meanwhile.
            if (userPressedUnheard())
                return;
            --requestsLeft_;
            raiseBeneath_(*wanted_);
            wanted_->raise();
            if (mayTakeTheKeyboard(*wanted_))
                wanted_->activateWindow();
        });
    }

    // What the program wishes in front by itself takes the keyboard only from another of its own windows.
    bool mayTakeTheKeyboard(const QWidget& window) const
    {
        return !waitsForTheUser(window) && (!byItself_ || programHoldsTheKeyboard());
    }

    std::function<void(const QWidget& wanted)> raiseBeneath_;
    std::function<void()> changed_;
    QPointer<QWidget> wanted_;
    bool byItself_ = false; // the program wished it in front by itself
    int requestsLeft_ = 0;
    bool askQueued_ = false;
    QTimer quiet_;
    QPointer<QWidget> picked_; // by the user, while late answers may come
    bool pickToCome_ = false;    // the user pressed on no window of the program, which may activate the pick next
    std::vector<QPointer<QWidget>> askedSincePress_; // the windows the program asked for since the user's last press
    std::vector<QPointer<QWidget>> answersMayCome_;  // those it asked for before it, which late answers may bring
    QTimer lateAnswersEnd_;
    QTimer keyboardAfterThePick_;
};

// The windows the user worked in and those the program opened for the user to work in next, the latest last.
class WorkingWindows {
public:
    void opened(QWidget& window) { makeLatest(window); }

    void activated(QWidget& window)
    {
        makeLatest(window);
        keyboard_ = &window;
    }

    bool heldTheKeyboardLast(const QWidget& window) const { return keyboard_ == &window; }

    QWidget* latestShowingOtherThan(const QWidget* gone) const
    {
        for (auto each = windows_.rbegin(); each != windows_.rend(); ++each)
            if (*each && each->data() != gone && shows(**each))
                return each->data();
        return nullptr;
    }

    QWidget* latestVisible() const // minimised or not
    {
        for (auto each = windows_.rbegin(); each != windows_.rend(); ++each)
            if (*each && (*each)->isVisible())
                return each->data();
        return nullptr;
    }

private:
    void makeLatest(QWidget& window)
    {
        std::erase_if(windows_, [&](const QPointer<QWidget>& each) { return !each || each == &window; });
        windows_.emplace_back(&window);
    }

    std::vector<QPointer<QWidget>> windows_;
    QPointer<QWidget> keyboard_;
};

class ModalInFront : public QObject {
public:
    explicit ModalInFront(QCoreApplication& application)
        : QObject(&application)
    {
        watchDesktop(*this, {.userPressed = [this](bool button) { userPressedAnywhere(button); },
                             .stackingChanged = [this] { stackingChanged(); },
                             .activeWindowChanged = [this](WId active) {
                                 if (active == 0)
                                     return;
                                 const bool toAnotherProgram = !widgetOf(active);
                                 if (toAnotherProgram)
                                     front_.keyboardLeft();
                                 else
                                     programWindowHeldActive(active);
                                 userWorksInAnotherProgram(toAnotherProgram ? active : 0);
                             },
                             .windowMapped = [this](WId mapped) { windowOnTheScreen(mapped); }});
        keysPaused_.setInterval(KeysPauseCheckedEvery);
        connect(&keysPaused_, &QTimer::timeout, this, [this] { handOverOnceTheKeysPause(); });
    }

    QWidget* windowWorkedInLast() const { return working_.latestVisible(); }

    // A window already showing that the program brings forward by itself waits for the user, unless the user works
    // in it; brought forward for the user, it waits no longer. A window that shows anew is decided on as it shows.
    void bringingForward(QWidget& window)
    {
        if (!window.isVisible())
            return;
        if (!showsByItself())
            stopWaiting(window);
        else if (!window.isActiveWindow() && !isWaiting(window))
            startWaiting(window);
        hearPressesWhileNeeded();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            sinceKeyPressed_.restart();
        if (isUserInput(event->type()))
            userActed(*watched);
        else if (event->type() == QEvent::Expose && watched->isWindowType())
            windowExposed(*static_cast<QWindow*>(watched));
        if (!watched->isWidgetType() || !isFramedWindow(*static_cast<QWidget*>(watched)))
            return false;
        QWidget& window = *static_cast<QWidget*>(watched);
        if (event->type() == BroughtForward::type()) {
            const auto& told = static_cast<const BroughtForward&>(*event);
            if (told.fromMinimised)
                comingBack_.emplace_back(&window);
            windowBroughtForward(window, told.fromAnotherWorkspace);
            return true;
        }
        switch (event->type()) {
        case QEvent::Show:
            if (!event->spontaneous()) // spontaneous: back from minimised, not opened
                windowShowing(window);
            break;
        case QEvent::Hide: windowHidden(window, !event->spontaneous()); break; // spontaneous: minimised
        case QEvent::WindowActivate: windowActivated(window); break;
        case QEvent::WindowStateChange:
            if (staysOnTopByItsOwnFlags(window))
                matchFloatingWindowsToStayOnTopOnes(); // minimised or shown again
            else if (isModal(window) && window.isMinimized())
                programWindowHeldActive(windowHeldActive());
            break;
        default: break;
        }
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::WindowStateChange)
            hearPressesWhileNeeded();
        return false;
    }

private:
    struct Opened {
        QPointer<QWidget> window;
        QPointer<QWidget> by; // the window the user worked in, or the modal window it opened under
    };

    // The show event comes before the window reaches the window system, so the state is in place when it maps.
    void windowShowing(QWidget& window)
    {
        stopWaiting(window);
        if (showsByItself())
            startWaiting(window);
        appearing_.emplace_back(&window);
        if (isModal(window)) {
            const bool onTop = anotherWindowStaysOnTop(window);
            if ((onTop || staysOnTopByItsOwnFlags(window)) && window.windowModality() == Qt::ApplicationModal)
                belongToTheWholeProgram(window);
            openers_.push_back({&window, openerOf(window)});
            setStaysOnTop(window, onTop && !userInAnotherProgram_);
            front_.want(window);
            return;
        }
        QWidget* modal = newestModal();
        setStaysOnTop(window, staysOnTopByItsOwnFlags(window));
        if (staysOnTopByItsOwnFlags(window)) {
            appearedOnTop_.emplace_back(&window);
            matchFloatingWindowsToStayOnTopOnes();
            toKeepAbove_.emplace_back(&window);
        } else if (modal && blockedBy(window, *modal)) {
            openedUnder_.push_back({&window, modal});
            setStaysOnTop(window, staysOnTop(*modal));
        } else {
            working_.opened(window);
        }
        if (!modal && handingBack())
            front_.want(window);
    }

    // A window the program brings forward takes over any wish for another window to be in front (the keyboard on
    // its way back, or a window shown straight after a box), which would otherwise take the front back from it.
    // While another window the program brought back from minimised is not on the screen again (one the same
    // command brought), it is wished in front as well: the window manager may map and activate that one later,
    // above it. While a modal window shows, that one keeps the front.
    void windowBroughtForward(QWidget& window, bool fromAnotherWorkspace)
    {
        front_.broughtForward(window);
        if (newestModal())
            return;
        if (!staysOnTopByItsOwnFlags(window))
            working_.opened(window);
        std::erase_if(comingBack_, [](const QPointer<QWidget>& each) { return !each || !each->isVisible(); });
        const bool anotherComingBack = std::ranges::any_of(comingBack_, [&](const QPointer<QWidget>& each) {
            return each != &window && !(each->windowHandle() && each->windowHandle()->isExposed());
        });
        // One brought from another workspace is asked for again once it has mapped on the user's: a window manager
        // may not give it the keyboard of its own accord, and the program's first request came while it was away.
        if (front_.wanted() || anotherComingBack || fromAnotherWorkspace)
            front_.want(window);
    }

    // A window manager gives the keyboard on its own rules once a window goes, often to the topmost window left:
    // a stay-on-top one. The keyboard goes back to the window the user worked in instead: a box's opener, or
    // when that has gone too, or an ordinary window with the keyboard closed, the window worked in before.
    // A modal window minimised on its own still waits for its answer: it keeps its layer, its opener and the windows
    // opened under it, and comes back with the window it blocks.
    void windowHidden(QWidget& window, bool closed)
    {
        if (isModal(window) && !closed)
            return;
        std::erase(appearing_, &window);
        turnedAwayFrom(window);
        std::erase(appearedOnTop_, &window);
        if (closed)
            std::erase_if(waiting_, [&](const Waiting& each) { return !each.window || each.window == &window; });
        releaseWindowsOpenedUnder(window);
        if (staysOnTopByItsOwnFlags(window))
            matchFloatingWindowsToStayOnTopOnes();
        if (!isModal(window)) {
            if (closed && heldTheKeyboard(window))
                handBackTo(working_.latestShowingOtherThan(&window));
            return;
        }
        setStaysOnTop(window, false);
        QWidget* opener = takeOpener(window);
        if (opener && shows(*opener))
            handBackTo(opener);
        else
            handBackTo(closed ? working_.latestShowingOtherThan(&window) : nullptr);
    }

    // A window the program shows next, while the keyboard is on its way back, takes the wish over.
    void handBackTo(QWidget* window)
    {
        QWidget* modal = newestModal();
        if (window && !(modal && blockedBy(*window, *modal))) {
            handedBackTo_ = window;
            front_.want(*window);
        } else if (modal) {
            front_.want(*modal);
        }
    }

    bool heldTheKeyboard(const QWidget& window) const
    {
        return front_.wanted() == &window || working_.heldTheKeyboardLast(window);
    }

    void windowActivated(QWidget& window)
    {
        backInTheProgramOnceHeldActive();
        if (isWaiting(window) && keepsTheKeyboard(&window))
            stopWaiting(window); // the keyboard reached it all the same
        if (!contains(appearedOnTop_, window))
            working_.activated(window);
        QWidget* modal = newestModal();
        if (modal && blockedBy(window, *modal))
            callModalForward(*modal);
        else
            front_.windowActivated(window);
    }

    // The keyboard reached a window of the program, or one came back on the screen: the user is back in the program
    // once the window manager holds one of its windows active. A window manager may make it so without a change the
    // program hears of: the window it names active may already have been named so before (a box it restores).
    void backInTheProgramOnceHeldActive()
    {
        if (userInAnotherProgram_ && widgetOf(windowHeldActive()))
            userWorksInAnotherProgram(0);
    }

    // The window manager holds a window of the program active: it made it so, or it still does as a modal window is
    // minimised (giving the keyboard on to the window beneath). While a modal window is minimised the toolkit takes no
    // keyboard for a window it blocks: the window manager's word is all there is of the user's pick.
    void programWindowHeldActive(WId active)
    {
        QWidget* window = widgetOf(active);
        QWidget* modal = newestModal();
        if (window && modal && modal->isMinimized() && blockedBy(*window, *modal))
            callModalForward(*modal);
    }

    // A modal window minimised on its own comes back with the window it blocks.
    void callModalForward(QWidget& modal)
    {
        if (modal.isMinimized())
            bringForward(modal);
        front_.want(modal);
    }

    // The first exposure after a show: the window manager has mapped and stacked the window. So too when a
    // window comes back after it left the screen while shown (minimised, or a box gone with the minimised
    // program).
    void windowExposed(const QWindow& native)
    {
        QWidget* window = widgetOf(native);
        if (!window)
            return;
        if (!native.isExposed()) {
            if (window->isVisible() && isFramedWindow(*window) && !contains(appearing_, *window))
                appearing_.emplace_back(window);
            return;
        }
        std::erase(comingBack_, window);
        const bool userTurnedAway = turnedAwayFrom(*window);
        if (std::erase(appearing_, window) == 0)
            return;
        backInTheProgramOnceHeldActive();
        // A box given the stay-on-top state while minimised had it written where the window manager reads it only
        // as it takes a window on: it is asked again now that the box is back.
        if (isModal(*window) && staysOnTop(*window))
            keepAboveOtherPrograms(native);
        if (isModal(*window) && userInAnotherProgram_)
            belongAsTheUserWorks(*window, windowHeldActive()); // the toolkit wrote its own choice as it mapped it
        QWidget* modal = newestModal();
        if (modal && !userTurnedAway && (window == modal || blockedBy(*window, *modal) || staysOnTop(*window)))
            front_.want(*modal);
        else
            front_.windowMapped();
    }

    // The X server put a window on the screen that the toolkit will tell of only later, after the presses that came
    // meanwhile.
    void windowOnTheScreen(WId mapped)
    {
        QWidget* window = widgetOf(mapped);
        if (!window || !contains(appearing_, *window))
            return;
        std::erase_if(onTheScreen_, [&](const OnTheScreen& each) { return !each.window || each.window == window; });
        onTheScreen_.push_back({window});
    }

    // Whether the user pressed elsewhere after the window came on the screen, which the toolkit tells only now; it is
    // told once.
    bool turnedAwayFrom(const QWidget& window)
    {
        bool turnedAway = false;
        std::erase_if(onTheScreen_, [&](const OnTheScreen& each) {
            if (each.window != &window)
                return !each.window;
            turnedAway = each.userTurnedAway;
            return true;
        });
        return turnedAway;
    }

    // A press that went to no window of the program: a button on another program's window, the desktop or the task
    // bar, or a key typed while another program holds the keyboard.
    static bool pressedElsewhere(bool button)
    {
        return button ? programWindowUnderPointer() == nullptr : !programHoldsTheKeyboard();
    }

    // Whatever the user does from here on is the user's choice, not the window manager's.
    void userPressedAnywhere(bool button)
    {
        if (!onTheScreen_.empty() && pressedElsewhere(button))
            for (OnTheScreen& each : onTheScreen_)
                each.userTurnedAway = true;
        front_.userPressed(button ? windowPickedByPointer() : nullptr);
        restacksLeft_ = MostRestacks;
        if (button)
            handOverToThePressedWindow();
        else
            sinceKeyPressed_.restart();
    }

    // A press on a window that waits for the user (its title bar too), or on a window of the program a waiting box
    // blocks, gives that one the keyboard.
    void handOverToThePressedWindow()
    {
        const QWindow* native = programWindowUnderPointer();
        QWidget* pressed = native ? widgetOf(*native) : nullptr;
        if (!pressed)
            return;
        QWidget* modal = newestModal();
        QWidget* waiting = isWaiting(*pressed) ? pressed
                           : modal && isWaiting(*modal) && blockedBy(*pressed, *modal) ? modal
                                                                                       : nullptr;
        if (!waiting)
            return;
        const ActingFor user(Caller::User);
        stopWaiting(*waiting);
        front_.want(*waiting);
    }

    bool isWaiting(const QWidget& window) const
    {
        return std::ranges::any_of(waiting_, [&](const Waiting& each) { return each.window == &window; });
    }

    void startWaiting(QWidget& window)
    {
        setWaitsForTheUser(window, true);
        waiting_.push_back({&window, {}});
        waiting_.back().since.start();
        keysPaused_.start();
    }

    void stopWaiting(QWidget& window)
    {
        if (waitsForTheUser(window))
            setWaitsForTheUser(window, false);
        std::erase_if(waiting_, [&](const Waiting& each) { return !each.window || each.window == &window; });
    }

    // The keyboard stays where the user types. A window that waits takes it from another window of the program once
    // it has shown for a moment and the user's keys (wherever they went) have paused as long: a key meant for that
    // other window never answers it. From another program it takes the keyboard only at the user's press.
    void handOverOnceTheKeysPause()
    {
        std::erase_if(waiting_, [](const Waiting& each) { return !each.window || !each.window->isVisible(); });
        if (waiting_.empty()) {
            keysPaused_.stop();
            hearPressesWhileNeeded();
            return;
        }
        if (!programHoldsTheKeyboard() || (sinceKeyPressed_.isValid() && sinceKeyPressed_.elapsed() < KeysPause))
            return;
        QPointer<QWidget> handedOver;
        std::erase_if(waiting_, [&](const Waiting& each) {
            if (each.since.elapsed() < KeysPause || !shows(*each.window))
                return false;
            setWaitsForTheUser(*each.window, false);
            handedOver = each.window;
            return true;
        });
        if (handedOver)
            front_.want(*handedOver);
    }

    // The window of the program under the pointer, when the user may work in it.
    static QWidget* windowPickedByPointer()
    {
        const QWindow* native = programWindowUnderPointer();
        QWidget* window = native ? widgetOf(*native) : nullptr;
        if (!window || !isFramedWindow(*window) || !shows(*window))
            return nullptr;
        const QWidget* modal = newestModal();
        return modal && blockedBy(*window, *modal) ? nullptr : window;
    }

    // The presses are heard while they end a wish or the late answers to one, or may let a modal window that
    // stays on top be raised again; the X server wakes the program for none of them otherwise.
    void hearPressesWhileNeeded() { hearPresses(front_.awaitsTheUser() || aModalWindowStaysOnTop() || !waiting_.empty()); }

    static bool aModalWindowStaysOnTop()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::ranges::any_of(windows, [](const QWidget* window) {
            return window->isVisible() && isModal(*window) && isFramedWindow(*window) && staysOnTop(*window);
        });
    }

    void userActed(QObject& target)
    {
        front_.settle();
        if (!target.isWidgetType())
            return;
        QWidget* window = static_cast<QWidget&>(target).window();
        std::erase(appearedOnTop_, window);
        if (isWaiting(*window)) {
            stopWaiting(*window);
            front_.want(*window);
        }
        if (window == QApplication::activeWindow())
            working_.activated(*window);
    }

    // The window the user works in; a stay-on-top window that took the keyboard as it appeared is not one.
    QWidget* workingWindow() const
    {
        QWidget* window = working_.latestShowingOtherThan(nullptr);
        return window ? window : QApplication::activeWindow();
    }

    // A modal window that shows while another one is on its way to the front (two shown at once) opened over that
    // one, which lies beneath it and waits for its answer too: the keyboard goes back to it, not to the window the
    // user worked in beneath both.
    QWidget* openerOf(const QWidget& modal) const
    {
        QWidget* coming = front_.wanted();
        if (coming && coming != &modal && isModal(*coming) && shows(*coming))
            return coming;
        return workingWindow();
    }

    // The keyboard is on its way back to a closed modal window's opener.
    bool handingBack() const { return front_.wanted() && front_.wanted() == handedBackTo_; }

    // Every shown modal window stays on top exactly while a window of the program does so by its own flags and the
    // user works in the program; a window opened under a modal one takes that one's state.
    void matchFloatingWindowsToStayOnTopOnes()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && isModal(*window) && isFramedWindow(*window))
                setStaysOnTop(*window, anotherWindowStaysOnTop(*window) && !userInAnotherProgram_);
        for (const Opened& opened : openedUnder_)
            if (opened.window && opened.by)
                setStaysOnTop(*opened.window, staysOnTop(*opened.by));
    }

    // The window manager gave the keyboard to another program's window (picked), or back to one of the program's (0).
    // A modal window stays on top above a stay-on-top window of the program to be in front of the program's windows,
    // not of the program the user picked: while the user works there it gives the state up, and it belongs to an
    // ordinary window of the program instead of the whole program, which a window manager may keep it above,
    // stay-on-top window and all. Back in the program, it takes both again and comes to the front.
    void userWorksInAnotherProgram(WId picked)
    {
        const bool another = picked != 0;
        if (userInAnotherProgram_ == another)
            return;
        userInAnotherProgram_ = another;
        matchFloatingWindowsToStayOnTopOnes();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && isModal(*window) && isFramedWindow(*window) && window->windowHandle()
                && window->windowHandle()->isExposed())
                belongAsTheUserWorks(*window, picked);
        QWidget* modal = newestModal();
        if (!another && modal && shows(*modal) && staysOnTop(*modal)) {
            raiseWindowsOpenedUnder(*modal);
            modal->raise();
        }
    }

    // Only a modal window that belongs to the whole program for the stay-on-top window it stays above (see
    // windowShowing) changes owner; one that blocks one window belongs to that one all along. A window manager may
    // raise the window with its owner, or leave it at the top of the layer it gave up: both go beneath the window of
    // the program picked again.
    void belongAsTheUserWorks(const QWidget& modal, WId picked) const
    {
        const QWindow* native = modal.windowHandle();
        if (!native || staysOnTopByItsOwnFlags(modal) || !anotherWindowStaysOnTop(modal))
            return;
        const QWindow* owner = native->transientParent();
        if (modal.windowModality() == Qt::ApplicationModal) {
            if (owner)
                return;
            const QWidget* ordinary = picked ? ordinaryOwnerOf(modal) : nullptr;
            owner = ordinary ? ordinary->windowHandle() : nullptr;
            belongTo(*native, owner);
        }
        if (!picked)
            return;
        if (owner)
            placeBeneath(*owner, picked);
        placeBeneath(*native, picked);
    }

    // The window the modal one was opened from, else the one worked in last, when that does not stay on top.
    const QWidget* ordinaryOwnerOf(const QWidget& modal) const
    {
        const auto ordinary = [&](const QWidget* window) {
            return window && window != &modal && shows(*window) && !staysOnTop(*window) && window->windowHandle();
        };
        const auto opened = std::ranges::find_if(openers_, [&](const Opened& each) { return each.window == &modal; });
        if (opened != openers_.end() && ordinary(opened->by))
            return opened->by;
        const QWidget* worked = working_.latestShowingOtherThan(&modal);
        return ordinary(worked) ? worked : nullptr;
    }

    // A window opened under a modal one loses its state once either of them goes.
    void releaseWindowsOpenedUnder(const QWidget& gone)
    {
        std::erase_if(openedUnder_, [&](const Opened& opened) {
            const bool released = opened.window == &gone || opened.by == &gone || !opened.by;
            if (released && opened.window)
                setStaysOnTop(*opened.window, false);
            return released || !opened.window;
        });
    }

    QWidget* takeOpener(const QWidget& modal)
    {
        QPointer<QWidget> opener;
        std::erase_if(openers_, [&](const Opened& opened) {
            if (opened.window == &modal)
                opener = opened.by;
            return !opened.window || opened.window == &modal;
        });
        return opener;
    }

    // The windows shown under a modal window come back to the front with it, above a stay-on-top window the
    // user raised meanwhile.
    void raiseWindowsOpenedUnder(const QWidget& modal) const
    {
        for (const Opened& opened : openedUnder_)
            if (opened.by == &modal && opened.window && shows(*opened.window))
                opened.window->raise();
    }

    // The window manager restacked the windows, as the user raised or moved one: a modal window that stays on top
    // goes back above the program's other stay-on-top windows, with the windows opened under it beneath it,
    // once one of those lies above them. Checked once the restacks of the moment have come in.
    void stackingChanged()
    {
        if (restackQueued_)
            return;
        restackQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            restackQueued_ = false;
            keepAboveOnceManaged();
            QWidget* modal = newestModal();
            if (!modal || !shows(*modal) || !staysOnTop(*modal) || restacksLeft_ <= 0 || keptAboveAsWanted(*modal))
                return;
            --restacksLeft_;
            raiseWindowsOpenedUnder(*modal);
            modal->raise();
        });
    }

    // A window manager reads the states a window asks for as it takes the window on, and a stay-on-top window shown
    // again after it was hidden minimised can be taken on again, or still be held, before the toolkit writes them:
    // once the window manager lists a stay-on-top window that showed, it is asked to keep it on top.
    void keepAboveOnceManaged()
    {
        const QList<WId> order = stackingOrder();
        std::erase_if(toKeepAbove_, [&](const QPointer<QWidget>& window) {
            if (!window || !window->isVisible())
                return true;
            if (!order.contains(window->windowHandle()->winId()))
                return false;
            keepAboveOtherPrograms(*window->windowHandle());
            return true;
        });
    }

    // The modal window lies above the windows opened under it, and those above the program's other stay-on-top
    // windows, in the window manager's stacking.
    bool keptAboveAsWanted(const QWidget& modal) const
    {
        const QList<WId> order = stackingOrder();
        const auto place = [&](const QWidget& window) { return order.indexOf(window.windowHandle()->winId()); };
        qsizetype lowestKept = place(modal);
        qsizetype highestOpenedUnder = -1;
        for (const Opened& opened : openedUnder_) {
            if (opened.by != &modal || !opened.window || !shows(*opened.window))
                continue;
            const qsizetype at = place(*opened.window);
            if (at < 0)
                continue;
            lowestKept = std::min(lowestKept, at);
            highestOpenedUnder = std::max(highestOpenedUnder, at);
        }
        if (highestOpenedUnder > place(modal))
            return false;
        return std::ranges::none_of(QApplication::topLevelWidgets(), [&](const QWidget* window) {
            return shows(*window) && isFramedWindow(*window) && staysOnTopByItsOwnFlags(*window) && window != &modal
                   && window->windowHandle() && place(*window) > lowestKept;
        });
    }

    static constexpr int MostRestacks = 4; // between two presses of the user, should the window manager not follow
    static constexpr int KeysPause = 1000;  // ms
    static constexpr int KeysPauseCheckedEvery = 100; // ms

    struct Waiting {
        QPointer<QWidget> window;
        QElapsedTimer since; // shown by itself
    };

    FrontRequest front_{this, [this](const QWidget& wanted) { raiseWindowsOpenedUnder(wanted); },
                        [this] { hearPressesWhileNeeded(); }};
    std::vector<Opened> openers_;
    std::vector<Opened> openedUnder_;           // shown while a modal window blocked them
    struct OnTheScreen {
        QPointer<QWidget> window;
        bool userTurnedAway = false; // pressed elsewhere since
    };

    std::vector<QPointer<QWidget>> appearing_;  // shown, not yet mapped
    std::vector<OnTheScreen> onTheScreen_;      // of those, the ones the X server mapped, not yet told by the toolkit
    std::vector<QPointer<QWidget>> appearedOnTop_; // stay-on-top windows that showed, not yet chosen by the user
    std::vector<QPointer<QWidget>> comingBack_;    // brought forward from minimised, not yet on the screen again
    std::vector<QPointer<QWidget>> toKeepAbove_;   // stay-on-top windows that showed, not yet listed by the window manager
    WorkingWindows working_;
    QPointer<QWidget> handedBackTo_;
    std::vector<Waiting> waiting_; // shown or brought forward by itself, waiting for the user to take the keyboard
    QElapsedTimer sinceKeyPressed_; // anywhere, as far as the program hears
    QTimer keysPaused_;
    int restacksLeft_ = MostRestacks;
    bool restackQueued_ = false;
    bool userInAnotherProgram_ = false; // another program's window holds the keyboard
};

} // namespace

namespace {
QPointer<ModalInFront> installed;
} // namespace

void keepModalWindowsInFront(QCoreApplication& application)
{
    installed = new ModalInFront(application);
    application.installEventFilter(installed);
}

void bringProgramForward(QWidget& mainWindow)
{
    QWidget* workedIn = installed ? installed->windowWorkedInLast() : nullptr;
    bringForward(mainWindow);
    if (workedIn && workedIn != &mainWindow)
        bringForward(*workedIn);
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &mainWindow)
        bringForward(*modal);
}

void bringForward(QWidget& window)
{
    // Only the minimised state goes: a maximised window stays so. A window hidden while minimised keeps that state
    // and would map minimised again: it loses it before it maps, so that it maps as it is to be shown.
    const auto restored = [&window] { window.setWindowState(window.windowState() & ~Qt::WindowMinimized); };
    const bool wasMinimised = window.isMinimized();
    if (installed)
        installed->bringingForward(window); // before it is restored: the window manager may give it the keyboard then
    if (!window.isVisible() && wasMinimised)
        restored();
    const bool fromAnotherWorkspace = window.isVisible() && window.windowHandle()
                                      && moveToTheCurrentWorkspace(*window.windowHandle());
    window.show();
    if (window.isMinimized())
        restored();
    window.raise();
    if (!waitsForTheUser(window))
        window.activateWindow();
    BroughtForward told(fromAnotherWorkspace, wasMinimised);
    QCoreApplication::sendEvent(&window, &told);
}

} // namespace platform::ui
