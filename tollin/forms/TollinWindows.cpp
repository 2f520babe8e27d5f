#include "tollin/forms/TollinWindows.h"

#include "tollin/engine/Messages.h"
#include "tollin/forms/TFormMain.h"
#include "tollin/forms/TFormReminder.h"
#include "platform/HelpFile.h"
#include "platform/ui/TextRoom.h"

#include <QApplication>
#include <QMessageBox>

namespace tollin {
namespace {

// The window a box belongs to: the dialog open, else the window with the keyboard, else Tollin's main window
// while it shows (the keyboard may be on its way between windows); none while Tollin is in the notification area.
// A reminder is none of them: it blocks no window, and the user may work in another while it shows.
QWidget* owner()
{
    for (QWidget* window : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (window && !qobject_cast<TFormReminder*>(window))
            return window;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<TFormMain*>(window) && window->isVisible())
            return window;
    return nullptr;
}

int showBox(const QString& text, const QString& caption, int flags)
{
    QMessageBox box(owner());
    // The box blocks the window it belongs to, not the whole program: the icon in the notification area still
    // restores Tollin and ends it.
    box.setWindowModality(Qt::WindowModal);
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
