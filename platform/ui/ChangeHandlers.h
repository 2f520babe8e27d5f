#pragma once
// Change handlers with the program's meaning: a drop-down list's handler runs when a user chooses an item
// (not when code sets the item shown), an edit box's handler runs on every change of its text, typed or set
// by code. The handler lives as long as context.

#include <QComboBox>
#include <QLineEdit>
#include <functional>

namespace platform::ui {

QMetaObject::Connection onUserChoice(QComboBox* box, QObject* context, std::function<void()> handler);
QMetaObject::Connection onChange(QLineEdit* box, QObject* context, std::function<void()> handler);

template <class Control, class Receiver>
QMetaObject::Connection onUserChoice(Control* box, Receiver* receiver, void (Receiver::*handler)())
{
    return onUserChoice(box, static_cast<QObject*>(receiver), std::function<void()>([receiver, handler] { (receiver->*handler)(); }));
}

template <class Control, class Receiver>
QMetaObject::Connection onChange(Control* box, Receiver* receiver, void (Receiver::*handler)())
{
    return onChange(box, static_cast<QObject*>(receiver), std::function<void()>([receiver, handler] { (receiver->*handler)(); }));
}

// Chooses an item as a user does, so that the choice handler runs (for tests and for keyboard shortcuts).
void chooseItem(QComboBox* box, int index);

} // namespace platform::ui
