#pragma once
// A window of another program, for tests on an X server with a window manager (see on-desktop): a client of
// the X server of its own, as a second program is, whose window the window manager may keep above the others.
// It takes the keyboard as it maps, as a program's new window does, and counts the keys typed into it. Gone with
// the object.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace testing_env {

class OtherProgramWindow {
public:
    OtherProgramWindow(const QString& title, const QRect& place, bool staysOnTop)
        : connection_(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const uint32_t backgroundAndEvents[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, int16_t(place.x()), int16_t(place.y()),
                          uint16_t(place.width()), uint16_t(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, backgroundAndEvents);
        const QByteArray name = title.toUtf8();
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(name.size()), name.constData());
        // Placed where the user put it, as a program that remembers its place asks.
        uint32_t placed[18] = {1 | 2 /* USPosition, USSize */, uint32_t(place.x()), uint32_t(place.y()),
                               uint32_t(place.width()), uint32_t(place.height())};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                            32, 18, placed);
        const uint32_t takesInput[] = {1 /* InputHint */, 1};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 2, takesInput);
        if (staysOnTop) {
            const xcb_atom_t above = atom("_NET_WM_STATE_ABOVE");
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &above);
        }
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }

    ~OtherProgramWindow() { xcb_disconnect(connection_); }

    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;

    WId id() const { return window_; }

    // The keys pressed in the window so far, as the X server delivered them to it.
    int keysTyped()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & ~0x80) == XCB_KEY_PRESS)
                ++keysTyped_;
            std::free(event);
        }
        return keysTyped_;
    }

    // The window's inside on the screen, where the window manager placed it; empty while it has not.
    QRect inside() const
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window_), nullptr);
        xcb_translate_coordinates_reply_t* place =
            xcb_translate_coordinates_reply(connection_, xcb_translate_coordinates(connection_, window_, root, 0, 0), nullptr);
        const QRect found = size && place ? QRect(place->dst_x, place->dst_y, size->width, size->height) : QRect();
        std::free(size);
        std::free(place);
        return found;
    }

    // A point on the title bar the window manager gives it (the top of its frame, _NET_FRAME_EXTENTS); a point just
    // above its inside while the window manager has told none.
    QPoint onTitleBar()
    {
        xcb_get_property_reply_t* extents = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, false, window_, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
            nullptr);
        int top = 4;
        if (extents && extents->format == 32 && xcb_get_property_value_length(extents) >= 16)
            top = int(static_cast<const uint32_t*>(xcb_get_property_value(extents))[2]);
        std::free(extents);
        const QRect place = inside();
        return {place.left() + place.width() / 3, place.top() - std::max(top / 2, 1)};
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, false, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    int keysTyped_ = 0;
};

} // namespace testing_env
