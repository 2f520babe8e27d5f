#pragma once
// Exit handlers: a handler runs when the keyboard focus leaves a control, or a panel (the focus going from a
// control inside it to one outside it), for another control of the same window. Focus going to another window
// (a message box, a menu) and coming back is no exit, so a box an exit handler shows causes no second exit.
// When the focus leaves several nested controls at once, their handlers run innermost first; a handler that
// moves the focus elsewhere (back into its control, say) ends the exit there and the outer handlers do not run.
// A focus move made by a handler never starts another exit. A click that moved the focus and had it put back
// goes no further: the control clicked is not pressed, so a button does not act on an entry just refused.
// Buttons that discard the entries or ask for help are the exception: their click always acts, after the
// refusal's message. Enter in a dialog clicks its default button with the focus still in the box; the focus
// goes to that button first, so the box's exit runs (and may refuse) before the button acts, as for a click.

#include <QObject>
#include <functional>
#include <initializer_list>

class QAbstractButton;
class QWidget;

namespace platform::ui {

// The handler lives as long as both the control and context.
void onExit(QWidget* control, QObject* context, std::function<void()> handler);

template <class Receiver>
void onExit(QWidget* control, Receiver* receiver, void (Receiver::*handler)())
{
    onExit(control, static_cast<QObject*>(receiver), std::function<void()>([receiver, handler] { (receiver->*handler)(); }));
}

// Cancel, a window's close button, Help: a left click on one of these acts even when the exit it caused was
// refused, so such a window can always be left by the mouse.
void actsDespiteRefusedExits(std::initializer_list<QAbstractButton*> buttons);

} // namespace platform::ui
