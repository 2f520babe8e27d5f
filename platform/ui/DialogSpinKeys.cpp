/*
 * Filters a dialog number box's key presses: Enter and Escape become clicks on OK and Cancel, and
 * printable non-digit characters are swallowed.
 */
#include "platform/ui/DialogSpinKeys.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QKeyEvent>

namespace platform::ui {

bool filterDialogSpinKey(QAbstractSpinBox* box, const QEvent* event, QAbstractButton* ok, QAbstractButton* cancel)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (ok->isEnabled()) {
            box->interpretText();
            ok->click();
        }
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        cancel->click();
        return true;
    }
    const QString typed = key->text();
    // Keys whose text is empty (arrows) or a control character below space (backspace) return
    // false and reach the box; a letter such as "a" is swallowed.
    return !typed.isEmpty() && typed.at(0) >= u' ' && !typed.at(0).isDigit();
}

} // namespace platform::ui
