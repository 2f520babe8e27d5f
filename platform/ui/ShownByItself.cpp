/*
 * Keeps one stack of origins, shared by ActingFor and EventOrigin: each pushes an entry when it is
 * built and pops it when it is destroyed, so the scopes must nest. showsByItself reads only the
 * top entry. When the stack is empty or an own event is on top, it asks the callback given to
 * setWorksByItself, and an empty callback counts as false.
 */
#include "platform/ui/ShownByItself.h"

#include <QEvent>

#include <utility>
#include <vector>

namespace platform::ui {
namespace {

enum class Origin { User, Program, OwnEvent };

// Only the main thread shows windows.
std::vector<Origin>& origins()
{
    static std::vector<Origin> stack;
    return stack;
}

std::function<bool()>& worksByItself()
{
    static std::function<bool()> unattended;
    return unattended;
}

bool programWorksByItself() { return worksByItself() && worksByItself()(); }

bool isUserInput(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Shortcut: return true;
    // A close the program asks for itself is not spontaneous, so it leaves the decision to the
    // enclosing scope.
    case QEvent::Close: return event.spontaneous(); // the window manager's close button
    default: return false;
    }
}

bool isOwnEvent(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::Timer:
    case QEvent::SockAct:
    case QEvent::SockClose:
    case QEvent::MetaCall: return true;
    default: return false;
    }
}

} // namespace

ActingFor::ActingFor(Caller caller) { origins().push_back(caller == Caller::User ? Origin::User : Origin::Program); }

ActingFor::~ActingFor() { origins().pop_back(); }

// marked_ records whether this object pushed an entry, so the destructor pops only its own.
EventOrigin::EventOrigin(const QEvent& event) : marked_(isUserInput(event) || isOwnEvent(event))
{
    if (marked_)
        origins().push_back(isUserInput(event) ? Origin::User : Origin::OwnEvent);
}

EventOrigin::~EventOrigin()
{
    if (marked_)
        origins().pop_back();
}

void setWorksByItself(std::function<bool()> unattended) { worksByItself() = std::move(unattended); }

bool showsByItself()
{
    if (origins().empty())
        return programWorksByItself();
    switch (origins().back()) {
    case Origin::User: return false;
    case Origin::Program: return true;
    case Origin::OwnEvent: return programWorksByItself();
    }
    // Reached only by a value outside the enum.
    return false;
}

} // namespace platform::ui
