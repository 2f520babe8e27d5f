#include "platform/ui/DesktopWatch.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QSet>
#include <QGuiApplication>
#include <QObject>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

namespace platform::ui {
namespace {

xcb_connection_t* xConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atomNamed(xcb_connection_t* connection, std::string_view name)
{
    const Owned<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, false, uint16_t(name.size()), name.data()), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The program has one connection to the X server, so each atom is asked for once.
xcb_atom_t clientListStacking(xcb_connection_t* connection)
{
    static const xcb_atom_t atom = atomNamed(connection, "_NET_CLIENT_LIST_STACKING");
    return atom;
}

xcb_atom_t activeWindow(xcb_connection_t* connection)
{
    static const xcb_atom_t atom = atomNamed(connection, "_NET_ACTIVE_WINDOW");
    return atom;
}

// The windows that take the keyboard only directly.
QSet<xcb_window_t>& keyboardKeptAway()
{
    static QSet<xcb_window_t> windows;
    return windows;
}

// The windows a property of the root window names.
QList<WId> rootWindowsIn(xcb_connection_t* connection, xcb_atom_t property)
{
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, false, rootWindow(connection), property, XCB_ATOM_WINDOW, 0, 4096),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    QList<WId> named;
    for (int each = 0; each < xcb_get_property_value_length(reply.get()) / 4; ++each)
        named << WId(windows[each]);
    return named;
}

// Raw events reach every client that asks for them on the root window, whichever window the press goes to and
// whatever grab the window manager holds. An empty mask asks for none.
void selectUserPresses(xcb_connection_t* connection, bool select)
{
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } presses{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
              select ? XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS : 0u};
    xcb_input_xi_select_events(connection, rootWindow(connection), 1, &presses.head);
    xcb_flush(connection);
}

bool hasInputExtension(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    return input && input->present;
}

// The root window's property changes, kept with whatever else the program's toolkit watches there.
void selectRootPropertyChanges(xcb_connection_t* connection)
{
    const xcb_window_t root = rootWindow(connection);
    const Owned<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr), &std::free);
    if (!attributes || (attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE))
        return;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
}

// Server times wrap around: a time counts as later when it lies less than half the range ahead.
bool laterThan(xcb_timestamp_t time, xcb_timestamp_t than) { return int32_t(time - than) > 0; }

// Every event the X server sent before the reply has reached the connection by the time the reply does.
void roundTrip(xcb_connection_t* connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// A connection of its own that hears the user's presses as they happen: the program's own connection holds them in
// its queue behind the events that came before, while the program is busy, and tells of them only as it gets to them.
class PressProbe {
public:
    static PressProbe& instance()
    {
        static PressProbe probe;
        return probe;
    }

    PressProbe(const PressProbe&) = delete;
    PressProbe& operator=(const PressProbe&) = delete;
    ~PressProbe() { xcb_disconnect(connection_); }

    void hear(bool hear)
    {
        if (!usable())
            return;
        selectUserPresses(connection_, hear);
        roundTrip(connection_);
        takePresses();
        if (!hear)
            latest_.reset();
    }

    // The time of the user's latest press while heard, up to this moment.
    std::optional<xcb_timestamp_t> latestPress()
    {
        if (!usable())
            return std::nullopt;
        roundTrip(connection_);
        takePresses();
        return latest_;
    }

    // The presses that have reached the connection so far.
    void takePresses()
    {
        if (!usable())
            return;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const Owned<xcb_generic_event_t> owned(event, &std::free);
            const auto& generic = *reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if ((event->response_type & ~0x80) != XCB_GE_GENERIC || generic.extension != inputExtension_
                || (generic.event_type != XCB_INPUT_RAW_KEY_PRESS && generic.event_type != XCB_INPUT_RAW_BUTTON_PRESS))
                continue;
            const xcb_timestamp_t time = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event)->time;
            if (!latest_ || laterThan(time, *latest_))
                latest_ = time;
        }
    }

private:
    PressProbe()
        : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_) || !hasInputExtension(connection_))
            return;
        // Raw events reach every client that asks for them, grabs or not, from the input extension's version 2.1 on.
        const Owned<xcb_input_xi_query_version_reply_t> version(
            xcb_input_xi_query_version_reply(connection_, xcb_input_xi_query_version(connection_, 2, 2), nullptr), &std::free);
        if (version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1)))
            inputExtension_ = xcb_get_extension_data(connection_, &xcb_input_id)->major_opcode;
    }

    bool usable() const { return inputExtension_ != 0 && !xcb_connection_has_error(connection_); }

    xcb_connection_t* connection_;
    uint8_t inputExtension_ = 0;
    std::optional<xcb_timestamp_t> latest_;
};

std::optional<xcb_timestamp_t>& latestPressHeard()
{
    static std::optional<xcb_timestamp_t> latest;
    return latest;
}

void pressHeard(xcb_timestamp_t time)
{
    if (!latestPressHeard() || laterThan(time, *latestPressHeard()))
        latestPressHeard() = time;
}

class DesktopWatch : public QObject, public QAbstractNativeEventFilter {
public:
    DesktopWatch(QObject& context, xcb_connection_t* connection, DesktopEvents events)
        : QObject(&context)
        , events_(std::move(events))
        , connection_(connection)
    {
        if (hasInputExtension(connection))
            inputExtension_ = xcb_get_extension_data(connection, &xcb_input_id)->major_opcode;
        selectRootPropertyChanges(connection);
        xcb_flush(connection);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // The application may be going already, and its filters with it.
    ~DesktopWatch() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & ~0x80) {
        case XCB_KEY_PRESS: pressHeard(reinterpret_cast<const xcb_key_press_event_t*>(event)->time); return false;
        case XCB_BUTTON_PRESS: pressHeard(reinterpret_cast<const xcb_button_press_event_t*>(event)->time); return false;
        case XCB_GE_GENERIC: return userPress(*reinterpret_cast<const xcb_ge_generic_event_t*>(event));
        case XCB_PROPERTY_NOTIFY: rootPropertyChanged(reinterpret_cast<const xcb_property_notify_event_t&>(*event)); return false;
        case XCB_MAP_NOTIFY: windowMapped(reinterpret_cast<const xcb_map_notify_event_t&>(*event)); return false;
        case XCB_CLIENT_MESSAGE: return activationKeptAway(reinterpret_cast<const xcb_client_message_event_t&>(*event));
        default: return false;
        }
    }

private:
    // The raw events are this watch's alone: the toolkit asked for none. The toolkit's own presses on the program's
    // windows are passed on, noted as heard: the toolkit may act on one before the raw news of it comes.
    bool userPress(const xcb_ge_generic_event_t& event)
    {
        if (inputExtension_ == 0 || event.extension != inputExtension_)
            return false;
        if (event.event_type == XCB_INPUT_BUTTON_PRESS || event.event_type == XCB_INPUT_KEY_PRESS) {
            pressHeard(reinterpret_cast<const xcb_input_button_press_event_t&>(event).time);
            return false;
        }
        if (event.event_type != XCB_INPUT_RAW_KEY_PRESS && event.event_type != XCB_INPUT_RAW_BUTTON_PRESS)
            return false;
        pressHeard(reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event).time);
        PressProbe::instance().takePresses(); // those up to this one, so that they do not pile up while nothing asks
        events_.userPressed(event.event_type == XCB_INPUT_RAW_BUTTON_PRESS);
        return true;
    }

    bool activationKeptAway(const xcb_client_message_event_t& event) const
    {
        return event.type == activeWindow(connection_) && keyboardKeptAway().contains(event.window);
    }

    void rootPropertyChanged(const xcb_property_notify_event_t& event)
    {
        if (event.window != rootWindow(connection_) || event.atom == XCB_ATOM_NONE)
            return;
        if (event.atom == clientListStacking(connection_))
            events_.stackingChanged();
        else if (event.atom == activeWindow(connection_)) {
            const QList<WId> active = rootWindowsIn(connection_, event.atom);
            events_.activeWindowChanged(active.isEmpty() ? 0 : active.first());
        }
    }

    // The program's own windows tell of their mapping; a notice on another window (a parent's of its children) is not
    // of one.
    void windowMapped(const xcb_map_notify_event_t& event) const
    {
        if (event.event == event.window)
            events_.windowMapped(WId(event.window));
    }

    DesktopEvents events_;
    xcb_connection_t* connection_;
    uint8_t inputExtension_ = 0;
};

} // namespace

void watchDesktop(QObject& context, DesktopEvents events)
{
    if (xcb_connection_t* connection = xConnection())
        new DesktopWatch(context, connection, std::move(events));
}

void hearPresses(bool hear)
{
    static bool heard = false;
    xcb_connection_t* connection = xConnection();
    if (!connection || hear == heard || !hasInputExtension(connection))
        return;
    heard = hear;
    // The probe hears no press the program will not: it starts after the program and stops before it.
    if (!hear)
        PressProbe::instance().hear(false);
    selectUserPresses(connection, hear);
    if (hear) {
        roundTrip(connection);
        PressProbe::instance().hear(true);
    }
}

bool userPressedUnheard()
{
    if (!xConnection())
        return false;
    const std::optional<xcb_timestamp_t> latest = PressProbe::instance().latestPress();
    return latest && (!latestPressHeard() || laterThan(*latest, *latestPressHeard()));
}

namespace {

// The child of the root window that holds the window: the window manager's frame around it, or the window itself.
xcb_window_t topLevelOf(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_window_t root = rootWindow(connection);
    for (;;) {
        const Owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr),
                                                 &std::free);
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

} // namespace

QWindow* programWindowUnderPointer()
{
    xcb_connection_t* connection = xConnection();
    if (!connection)
        return nullptr;
    const Owned<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, rootWindow(connection)), nullptr), &std::free);
    if (!pointer || pointer->child == XCB_WINDOW_NONE)
        return nullptr;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const auto found = std::ranges::find_if(windows, [&](QWindow* window) {
        return window->isVisible() && window->handle() && topLevelOf(connection, xcb_window_t(window->winId())) == pointer->child;
    });
    return found == windows.end() ? nullptr : *found;
}

WId windowHeldActive()
{
    xcb_connection_t* connection = xConnection();
    const QList<WId> active = connection ? rootWindowsIn(connection, activeWindow(connection)) : QList<WId>();
    return active.isEmpty() ? 0 : active.first();
}

void giveKeyboardTo(const QWindow& window)
{
    xcb_connection_t* connection = xConnection();
    if (!connection)
        return;
    // The keyboard may be there already while the toolkit holds another window active: it took the window manager's
    // offer of the keyboard for that one as done, and the X server refused it, the user's click on this one being
    // newer. Taken away for a moment, the keyboard comes back with the news the toolkit needs.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, XCB_WINDOW_NONE, XCB_CURRENT_TIME);
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window.winId()), XCB_CURRENT_TIME);
    xcb_flush(connection);
}

QList<WId> stackingOrder()
{
    xcb_connection_t* connection = xConnection();
    return connection ? rootWindowsIn(connection, clientListStacking(connection)) : QList<WId>();
}

namespace {

xcb_atom_t windowState(xcb_connection_t* connection)
{
    static const xcb_atom_t atom = atomNamed(connection, "_NET_WM_STATE");
    return atom;
}

// The states of the windows taken off the screen (above the others, modal): a window manager that lets go of a
// window removes them, and the toolkit, that never saw the window go, does not set them again.
QHash<xcb_window_t, QList<xcb_atom_t>>& statesTakenOff()
{
    static QHash<xcb_window_t, QList<xcb_atom_t>> states;
    return states;
}

QList<xcb_atom_t> statesOf(xcb_connection_t* connection, xcb_window_t window)
{
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, false, window, windowState(connection), XCB_ATOM_ATOM, 0, 64),
                               nullptr),
        &std::free);
    QList<xcb_atom_t> states;
    if (!reply || reply->format != 32)
        return states;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    for (int each = 0; each < xcb_get_property_value_length(reply.get()) / 4; ++each)
        states << atoms[each];
    return states;
}

// A number a window manager keeps in a property of a window (the root window's for the whole desktop).
std::optional<uint32_t> cardinalOf(xcb_connection_t* connection, xcb_window_t window, std::string_view name)
{
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, false, window, atomNamed(connection, name), XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

constexpr uint32_t FromAnApplication = 1; // the source of a request to the window manager

// A request about a window it manages, sent to the window manager as a message on the root window.
void askTheWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t request,
                         std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(connection, false, rootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace

// A window that leaves the screen tells the window manager with a synthetic unmap notice on the root window as
// well, so that it lets go of the window whether or not it framed it.
void takeOffTheScreen(const QWindow& window)
{
    xcb_connection_t* connection = xConnection();
    if (!connection)
        return;
    const auto native = xcb_window_t(window.winId());
    statesTakenOff().insert(native, statesOf(connection, native));
    xcb_unmap_window(connection, native);
    xcb_unmap_notify_event_t notice{};
    notice.response_type = XCB_UNMAP_NOTIFY;
    notice.event = rootWindow(connection);
    notice.window = native;
    xcb_send_event(connection, false, rootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&notice));
    xcb_flush(connection);
}

void putBackOnTheScreen(const QWindow& window)
{
    xcb_connection_t* connection = xConnection();
    if (!connection)
        return;
    const auto native = xcb_window_t(window.winId());
    // Whether it stays on top may have changed meanwhile, as the windows it stays above went and came back. The
    // window manager may have hidden it already, with the window it belongs to, as it was taken off: it comes back
    // shown all the same.
    QList<xcb_atom_t> states = statesTakenOff().take(native);
    const xcb_atom_t above = atomNamed(connection, "_NET_WM_STATE_ABOVE");
    states.removeAll(above);
    states.removeAll(atomNamed(connection, "_NET_WM_STATE_HIDDEN"));
    if (window.flags().testFlag(Qt::WindowStaysOnTopHint))
        states << above;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, native, windowState(connection), XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.constData());
    xcb_map_window(connection, native);
    xcb_flush(connection);
}

void letTakeTheKeyboard(const QWindow& window, bool takes)
{
    xcb_connection_t* connection = xConnection();
    if (!connection || !window.handle())
        return;
    const auto native = xcb_window_t(window.winId());
    if (takes)
        keyboardKeptAway().remove(native);
    else
        keyboardKeptAway().insert(native);
    const xcb_atom_t protocols = atomNamed(connection, "WM_PROTOCOLS");
    const xcb_atom_t takeFocus = atomNamed(connection, "WM_TAKE_FOCUS");
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, false, native, protocols, XCB_ATOM_ATOM, 0, 32), nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    QList<xcb_atom_t> kept(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
    if (kept.contains(takeFocus) == takes)
        return;
    if (takes)
        kept << takeFocus;
    else
        kept.removeAll(takeFocus);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, native, protocols, XCB_ATOM_ATOM, 32, uint32_t(kept.size()),
                        kept.constData());
    xcb_flush(connection);
}

bool moveToTheCurrentWorkspace(const QWindow& window)
{
    xcb_connection_t* connection = xConnection();
    if (!connection)
        return false;
    constexpr uint32_t OnEveryWorkspace = 0xFFFFFFFF;
    const auto native = xcb_window_t(window.winId());
    const std::optional<uint32_t> current = cardinalOf(connection, rootWindow(connection), "_NET_CURRENT_DESKTOP");
    const std::optional<uint32_t> own = cardinalOf(connection, native, "_NET_WM_DESKTOP");
    if (!current || !own || *own == *current || *own == OnEveryWorkspace)
        return false;
    askTheWindowManager(connection, native, atomNamed(connection, "_NET_WM_DESKTOP"), {*current, FromAnApplication});
    return true;
}

void keepAboveOtherPrograms(const QWindow& window)
{
    xcb_connection_t* connection = xConnection();
    if (!connection)
        return;
    constexpr uint32_t Add = 1;
    askTheWindowManager(connection, xcb_window_t(window.winId()), windowState(connection),
                        {Add, atomNamed(connection, "_NET_WM_STATE_ABOVE"), XCB_ATOM_NONE, FromAnApplication});
}

namespace {

xcb_window_t clientLeaderOf(xcb_connection_t* connection, xcb_window_t window)
{
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, false, window, atomNamed(connection, "WM_CLIENT_LEADER"),
                                                XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

void belongTo(const QWindow& window, const QWindow* owner)
{
    xcb_connection_t* connection = xConnection();
    if (!connection || !window.handle())
        return;
    const auto native = xcb_window_t(window.winId());
    const xcb_window_t to = owner && owner->handle() ? xcb_window_t(owner->winId()) : clientLeaderOf(connection, native);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, native, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &to);
    xcb_flush(connection);
}

// The request a program sends for a window whose sibling the window manager framed apart: the configure request
// itself, sent to the root window as the window manager would get it.
void placeBeneath(const QWindow& window, WId sibling)
{
    xcb_connection_t* connection = xConnection();
    if (!connection || !window.handle())
        return;
    xcb_configure_request_event_t request{};
    request.response_type = XCB_CONFIGURE_REQUEST;
    request.stack_mode = XCB_STACK_MODE_BELOW;
    request.parent = rootWindow(connection);
    request.window = xcb_window_t(window.winId());
    request.sibling = xcb_window_t(sibling);
    request.value_mask = XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE;
    xcb_send_event(connection, false, rootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
}

} // namespace platform::ui
