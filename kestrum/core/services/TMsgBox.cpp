#include "TMsgBox.h"

#include "kestrum/core/services/TLangs.h"
#include "platform/SettingsWriteFailure.h"
#include "platform/ui/TextRoom.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

using namespace MsgBoxStyle;

TMsgBox* MsgBox = nullptr;

namespace {

TMsgBox::Answerer& answerer()
{
    static TMsgBox::Answerer instance;
    return instance;
}

struct BoxButton {
    QMessageBox::StandardButton button;
    int result;
};

std::vector<BoxButton> buttonsFor(int flags)
{
    switch (flags & 0xF) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default: return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon iconFor(int flags)
{
    switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// A box closed without a button (Escape, the close box) counts as its Cancel, or as OK for a lone OK.
int closedResult(const std::vector<BoxButton>& buttons)
{
    for (const BoxButton& entry : buttons)
        if (entry.result == IDCANCEL)
            return IDCANCEL;
    return buttons.size() == 1 ? buttons.front().result : IDCANCEL;
}

} // namespace

// A settings write the user confirmed that fails asks in the program's box of the moment, shown also while
// Automated is chosen, for it answers the user's own action.
TMsgBox::TMsgBox()
{
    settingswrite::setProgramBox([](const QString& text, int flags) { return MsgBox->ShowAlways(text, flags); },
                                 [] { return MsgBox && MsgBox->nobodyAnswers(); });
}

void TMsgBox::setAnswererForTesting(Answerer answerer_) { answerer() = std::move(answerer_); }

int TMsgBox::showBox(const QString& text, int flags, const QString& caption)
{
    flags &= 0xFFFF;
    if (answerer())
        return answerer()(text, caption, flags);

    QMessageBox box(iconFor(flags), caption, QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    const std::vector<BoxButton> buttons = buttonsFor(flags);
    for (const BoxButton& entry : buttons)
        box.addButton(entry.button);
    const std::size_t defaultIndex = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons[defaultIndex].button);
    platform::ui::fitCaption(box);
    box.exec();
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const BoxButton& entry : buttons)
        if (entry.button == pressed)
            return entry.result;
    return closedResult(buttons);
}

// A failure that shows no box is still told where the user of an automated contact looks.
int TMsgBox::answerUnshown(const QString& text, int flags)
{
    const int icon = flags & 0xF0;
    if (!context_ || (icon != MB_ICONERROR && icon != MB_ICONWARNING))
        return IDOK;
    if (context_->systemClosing() && !context_->unattended())
        qWarning("%s", qPrintable(text));
    else
        context_->tellUnattended(text);
    return IDOK;
}

int TMsgBox::Show(const QString& text, int flags)
{
    if (automatedSelected() || nobodyAnswers())
        return answerUnshown(text, flags);
    return showBox(text, flags);
}

int TMsgBox::ShowAlways(const QString& text, int flags)
{
    return nobodyAnswers() ? answerUnshown(text, flags) : showBox(text, flags);
}

int TMsgBox::ShowAlways(const QString& text, const QString& caption, int flags)
{
    return nobodyAnswers() ? answerUnshown(text, flags) : showBox(text, flags, caption);
}

int TMsgBox::ShowUsersWork(const QString& text, int flags)
{
    return context_ && context_->systemClosing() ? answerUnshown(text, flags) : showBox(text, flags);
}

// The box runs a nested message loop in which timer ticks would still fire, so the two timers that send
// requests to the logger are held while it is up.
int TMsgBox::ShowPausingTimers(const QString& text, int flags)
{
    if (automatedSelected() || nobodyAnswers())
        return answerUnshown(text, flags);
    if (context_) {
        context_->stopRefreshTimer();
        context_->stopMeterTimer();
    }
    const int result = showBox(text, flags);
    if (context_) {
        if (context_->loggerConnected())
            context_->startRefreshTimer();
        if (context_->meteringActive())
            context_->startMeterTimer();
    }
    return result;
}

int TMsgBox::ConfirmExit() { return Show(Langs->GetText(319), MB_ICONQUESTION | MB_YESNO); }
