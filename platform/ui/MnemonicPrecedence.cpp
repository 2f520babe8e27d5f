/*
 * An application-wide event filter, tied to one window, finds which of that window's buttons or
 * buddied labels carries the pressed Alt+letter. It claims the shortcut override so the menu bar
 * never sees the key, then acts on the key press that follows by clicking the button or focusing
 * the label's buddy.
 */
#include "MnemonicPrecedence.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>

namespace platform::ui {
namespace {

QKeySequence mnemonicOf(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return QKeySequence::mnemonic(button->text());
    // A label counts only when it has a buddy, as its letter does nothing but move the focus
    // there.
    if (const auto* label = qobject_cast<const QLabel*>(control); label && label->buddy())
        return QKeySequence::mnemonic(label->text());
    return {};
}

bool usable(const QWidget* control)
{
    const auto* label = qobject_cast<const QLabel*>(control);
    // For a label, the buddy must be enabled and visible, while the label itself must still be
    // visible.
    const QWidget* target = label ? label->buddy() : control;
    return control->isVisible() && target && target->isEnabled() && target->isVisible();
}

void activate(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->buddy()->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // controlFor returns only controls mnemonicOf matched, so anything that is not a label here is
    // a button.
    auto* button = static_cast<QAbstractButton*>(control);
    button->setFocus(Qt::ShortcutFocusReason);
    button->animateClick();
}

} // namespace

MnemonicPrecedence::MnemonicPrecedence(QWidget* window) : QObject(window), window_(window) {}

void MnemonicPrecedence::install(QWidget* window)
{
    // Parented to the window, the filter is deleted with it.
    qApp->installEventFilter(new MnemonicPrecedence(window));
}

// The only control of the window that carries the pressed Alt+letter, or null.
QWidget* MnemonicPrecedence::controlFor(const QEvent* event) const
{
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Only Alt on its own matches: Alt+Shift+C or Ctrl+Alt+C leave the key to the toolkit.
    if (key->modifiers() != Qt::AltModifier || key->key() < Qt::Key_A || key->key() > Qt::Key_Z)
        return nullptr;
    const QKeySequence pressed(key->key() | Qt::AltModifier);
    QWidget* found = nullptr;
    for (QWidget* control : window_->findChildren<QWidget*>()) {
        if (!usable(control) || mnemonicOf(control) != pressed)
            continue;
        // A second usable match returns null at once, however many controls follow.
        if (found)
            return nullptr;
        found = control;
    }
    return found;
}

// Claiming the key in its shortcut override keeps it from the menu bar; the key press that follows then
// reaches the focused widget, and this filter acts on it there.
bool MnemonicPrecedence::eventFilter(QObject* watched, QEvent* event)
{
    const bool override = event->type() == QEvent::ShortcutOverride;
    if (!override && event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter sees every object's events, so those of other windows pass untouched.
    if (!widget || widget->window() != window_)
        return false;
    QWidget* control = controlFor(event);
    if (!control)
        return false;
    if (override) {
        event->accept();
        return true;
    }
    activate(control);
    return true;
}

} // namespace platform::ui
