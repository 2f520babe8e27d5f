/*
 * Routes modal dialogs through one process-wide answerer: while it is empty, the dialog runs its
 * own event loop, and once set, the function answers the dialog instead.
 */
#include "platform/ui/ModalDialog.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>

namespace platform::ui {

namespace {
std::function<int(QDialog&)>& modalAnswerer()
{
    // A function-local static, empty until tests set it.
    static std::function<int(QDialog&)> answerer;
    return answerer;
}
} // namespace

int execModal(QDialog& dialog)
{
    if (!modalAnswerer())
        return dialog.exec();
    dialog.show();
    const int result = modalAnswerer()(dialog);
    // done() closes the dialog and records the result, as exec() would have on return.
    dialog.done(result);
    return result;
}

// Rejecting one dialog may close another, so each is held by a guarded pointer.
void rejectOpenDialogs()
{
    // Collected first, because rejecting one dialog may close others while the list is walked.
    QList<QPointer<QDialog>> open;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible() && dialog->isModal())
            open.append(dialog);
    }
    for (const QPointer<QDialog>& dialog : open) {
        if (dialog)
            dialog->reject();
    }
}

void setModalAnswererForTesting(std::function<int(QDialog&)> answerer) { modalAnswerer() = std::move(answerer); }

} // namespace platform::ui
