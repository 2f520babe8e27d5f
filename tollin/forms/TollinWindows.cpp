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
    if ((flags & MB_YESNO) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        platform::ui::fitCaption(box);
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    platform::ui::fitCaption(box);
    box.exec();
    return IDOK;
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
