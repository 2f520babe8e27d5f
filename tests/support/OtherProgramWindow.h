#pragma once
// A window of another program, for tests on an X server with a window manager (see on-desktop): a client of
// the X server of its own, as a second program is, whose window the window manager may keep above the others.
// It takes the keyboard as it maps, as a program's new window does. Gone with the object.

#include <QRect>
#include <QString>
#include <QWindow>

#include <xcb/xcb.h>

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
        const uint32_t background = screen->white_pixel;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, int16_t(place.x()), int16_t(place.y()),
                          uint16_t(place.width()), uint16_t(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        const QByteArray name = title.toUtf8();
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(name.size()), name.constData());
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
};

} // namespace testing_env
