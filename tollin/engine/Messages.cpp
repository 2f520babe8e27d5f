/*
 * Sends each box to the testing answerer when one is set, otherwise to the program's presenter,
 * and otherwise logs it and answers OK. Both are function-local statics, so each is built on first
 * use.
 */
#include "tollin/engine/Messages.h"

#include <QDebug>

namespace tollin {
namespace {

MessagePresenter& presenter()
{
    static MessagePresenter box;
    return box;
}

MessagePresenter& answerer()
{
    static MessagePresenter testAnswerer;
    return testAnswerer;
}

} // namespace

int showMessage(const QString& text, const QString& caption, int flags)
{
    // A std::function tests true only when it holds a target.
    if (answerer())
        return answerer()(text, caption, flags);
    if (presenter())
        return presenter()(text, caption, flags);
    qWarning().noquote() << caption << ":" << text; // no window to show it in
    return IDOK;
}

void showError(const QString& text) { askError(text, MB_OK | MB_ICONERROR); }

int askError(const QString& text, int flags) { return showMessage(text, TollinErrorCaption, flags); }

void setMessagePresenter(MessagePresenter box) { presenter() = std::move(box); }

void setMessageAnswererForTesting(MessagePresenter testAnswerer) { answerer() = std::move(testAnswerer); }

} // namespace tollin
