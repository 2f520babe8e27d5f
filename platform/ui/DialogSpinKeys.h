#pragma once
// The keys of a number box in a settings dialog: Enter presses OK (only while OK is enabled, so the key is no
// way round a disabled OK) once the typed number has been taken, brought into the box's range; Escape presses
// Cancel; of the typed characters only digits reach the box (backspace and the editing keys type nothing and
// pass).

class QAbstractButton;
class QAbstractSpinBox;
class QEvent;

namespace platform::ui {

// True when the event was handled here and must not reach the box.
bool filterDialogSpinKey(QAbstractSpinBox* box, const QEvent* event, QAbstractButton* ok, QAbstractButton* cancel);

} // namespace platform::ui
