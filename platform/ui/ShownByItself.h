#pragma once
// Whom a window the program shows now answers: the user, or nobody, the program showing it by itself.
// - What the program does while it handles the user's input (a key or mouse button on one of its windows, its tray
//   icon included, or the window manager's close button) answers the user.
// - What it does while it handles its own events (a timer, a socket, a queued call) answers the user unless the
//   program works by itself then, as it says through setWorksByItself (an unattended contact).
// - A scope marks what is done within it, whatever led there: a request of another program or a scheduled event is
//   the program's own, a plain second start by the user is the user calling.
// The innermost of these decides. A window shown by itself waits for the user (see ModalInFront): it comes in
// front, but the keyboard stays where the user works.

#include <functional>

class QEvent;

namespace platform::ui {

enum class Caller { User, Program };

class ActingFor {
public:
    explicit ActingFor(Caller caller);
    ~ActingFor();
    ActingFor(const ActingFor&) = delete;
    ActingFor& operator=(const ActingFor&) = delete;
};

// Told by the application object around the delivery of each event: the user's input and the program's own events
// mark what is done meanwhile, the others (a paint, a show) leave it to the one they came within.
class EventOrigin {
public:
    explicit EventOrigin(const QEvent& event);
    ~EventOrigin();
    EventOrigin(const EventOrigin&) = delete;
    EventOrigin& operator=(const EventOrigin&) = delete;

private:
    bool marked_;
};

// The program's own work that goes on with nobody at the screen; none when empty.
void setWorksByItself(std::function<bool()> unattended);

bool showsByItself();

} // namespace platform::ui
