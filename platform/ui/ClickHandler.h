#pragma once
// Click handlers for check boxes and radio buttons that run whenever the state changes, whether a user
// clicked or code set it, so that setting a box in code has the same effect as clicking it. Connect a
// handler either here or to clicked(), never both.

#include <QCheckBox>
#include <QMetaObject>
#include <QRadioButton>
#include <functional>

namespace platform::ui {

// Runs on every change of the box's state. The handler lives as long as context.
QMetaObject::Connection onClick(QCheckBox* box, QObject* context, std::function<void()> handler);
// Runs when the button becomes checked (not when another button of its group takes the check from it).
QMetaObject::Connection onClick(QRadioButton* button, QObject* context, std::function<void()> handler);

template <class Button, class Receiver>
QMetaObject::Connection onClick(Button* button, Receiver* receiver, void (Receiver::*handler)())
{
    return onClick(button, static_cast<QObject*>(receiver), std::function<void()>([receiver, handler] { (receiver->*handler)(); }));
}

} // namespace platform::ui
