#include "tollin/forms/TollinWindows.h"

#include "tollin/engine/Messages.h"
#include "platform/HelpFile.h"
#include "platform/ui/TextRoom.h"

#include <QApplication>
#include <QMessageBox>

namespace tollin {
namespace {

int showBox(const QString& text, const QString& caption, int flags)
{
    QMessageBox box(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon((flags & MB_ICONERROR) == MB_ICONERROR         ? QMessageBox::Critical
                 : (flags & MB_ICONQUESTION) == MB_ICONQUESTION ? QMessageBox::Question
                                                                : QMessageBox::NoIcon);
    const int buttons = flags & MB_BUTTONS;
    box.setStandardButtons(buttons == MB_YESNO         ? QMessageBox::Yes | QMessageBox::No
                           : buttons == MB_RETRYCANCEL ? QMessageBox::Retry | QMessageBox::Cancel
                                                       : QMessageBox::Ok);
    platform::ui::fitCaption(box);
    const int pressed = box.exec();
    switch (buttons) {
    case MB_YESNO: return pressed == QMessageBox::Yes ? IDYES : IDNO;
    case MB_RETRYCANCEL: return pressed == QMessageBox::Retry ? IDRETRY : IDCANCEL;
    default: return IDOK;
    }
}

} // namespace

void installMessageBoxes() { setMessagePresenter(showBox); }

void showHelp(int context)
{
    const QString helpFile = QStringLiteral("Tollin.hlp");
    if (platform::openHelpFile(helpFile, context) == platform::HelpResult::Missing)
        showError(QStringLiteral("The help file %1 is missing.").arg(helpFile));
}

} // namespace tollin
