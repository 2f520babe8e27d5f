#pragma once
// Showing a window modally through one seam, so that tests answer it: while an answerer is set, the dialog is
// shown without its own event loop, the answerer fills it in as a user would and returns the result, and the
// dialog is then closed with that result.

#include <functional>

class QDialog;

namespace platform::ui {

int execModal(QDialog& dialog); // the dialog's result

// Closes every modal dialog that is up as its Cancel would, boxes included, which ends their event loops.
void rejectOpenDialogs();

// Tests answer modal dialogs; an empty function restores them.
void setModalAnswererForTesting(std::function<int(QDialog&)> answerer);

} // namespace platform::ui
