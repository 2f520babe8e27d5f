#include "platform/ui/ModalDialog.h"

#include <QDialog>

namespace platform::ui {

namespace {
std::function<int(QDialog&)>& modalAnswerer()
{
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
    dialog.done(result);
    return result;
}

void setModalAnswererForTesting(std::function<int(QDialog&)> answerer) { modalAnswerer() = std::move(answerer); }

} // namespace platform::ui
