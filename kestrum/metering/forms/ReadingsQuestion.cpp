#include "ReadingsQuestion.h"

#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TMsgBox.h"

#include <QScopedValueRollback>
#include <QString>
#include <utility>

namespace {

const QString UnsavedReadingsQuestion =
    QStringLiteral("The online graph holds readings that have not been saved. Do you want to save them?");

// The exit is decided, by the user or by the system.
bool programEnding() { return Core && Core->Activity.isEndDecided(); }

} // namespace

ReadingsQuestion::ReadingsQuestion(Asker ask, Saver save, QObject* parent)
    : QObject(parent)
    , ask_(std::move(ask))
    , save_(std::move(save))
{
}

// Those waiting for the question hear of its end once its asker has the answer.
ReadingsQuestion::Outcome ReadingsQuestion::Ask(bool cancellable)
{
    if (programEnding())
        return Outcome::LetGo;
    Outcome outcome;
    {
        const QScopedValueRollback open(open_, true);
        outcome = AskUntilAnswered(cancellable);
    }
    QMetaObject::invokeMethod(this, &ReadingsQuestion::ReleaseContactEnd, Qt::QueuedConnection);
    return outcome;
}

ReadingsQuestion::Outcome ReadingsQuestion::AskUntilAnswered(bool cancellable)
{
    const int buttons = cancellable ? MsgBoxStyle::MB_YESNOCANCEL : MsgBoxStyle::MB_YESNO;
    for (;;) {
        const int answer = ask_(UnsavedReadingsQuestion, MsgBoxStyle::MB_ICONQUESTION | buttons);
        if (answer == MsgBoxStyle::IDYES && save_())
            return Outcome::Saved;
        if (answer == MsgBoxStyle::IDNO || programEnding())
            return Outcome::LetGo;
        if (cancellable)
            return Outcome::Kept;
        // Only a Yes whose save failed asks again: a box that answered without being shown would otherwise
        // be asked forever.
        if (answer != MsgBoxStyle::IDYES)
            return Outcome::LetGo;
    }
}

bool ReadingsQuestion::HoldContactEnd(std::function<void()> goIdle)
{
    if (!open_)
        return false;
    if (!contactEnd_)
        contactEnd_ = std::move(goIdle);
    return true;
}

// A question asked again before this ran keeps the contact's end for its own close.
void ReadingsQuestion::ReleaseContactEnd()
{
    if (open_)
        return;
    if (const std::function<void()> goIdle = std::exchange(contactEnd_, {}))
        goIdle();
    emit Closed();
}
