#pragma once
// Drives the next modal window of a type through its real widgets, as a user would: a zero-time timer waits
// until the window is the active modal widget (its own event loop runs by then) and hands it to the test's
// function, which types into it and clicks its buttons. A window that does not come within a few thousand
// passes of the event loop is not waited for.

#include <QApplication>
#include <QTimer>
#include <functional>

namespace testing_env {

template <class Window>
void driveNextModal(std::function<void(Window&)> drive, int passesLeft = 5000)
{
    QTimer::singleShot(0, [drive = std::move(drive), passesLeft]() mutable {
        if (auto* window = qobject_cast<Window*>(QApplication::activeModalWidget()))
            drive(*window);
        else if (passesLeft > 0)
            driveNextModal<Window>(std::move(drive), passesLeft - 1);
    });
}

} // namespace testing_env
