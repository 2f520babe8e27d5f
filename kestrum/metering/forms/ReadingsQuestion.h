#pragma once
// The question asked before the online graph's unsaved readings are dropped, and everything that depends on it:
// whether it is open, the contact's end that waits for its answer, and the end of the program. Once the program
// is ending nobody may be there to answer, and every box of a program whose message loop is ending returns at
// once without an answer: the question is then not asked, and an open one lets the readings go when its box
// returns, so that asking again can never keep the program from ending.

#include <QObject>
#include <functional>

class QString;

class ReadingsQuestion : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Saved, // Yes, and the save wrote the readings
        LetGo, // No, or the program is ending
        Kept,  // Cancel, or a save that was cancelled or failed, where the action can be called off
    };
    using Asker = std::function<int(const QString& text, int flags)>;
    using Saver = std::function<bool()>; // true once the readings are written

    ReadingsQuestion(Asker ask, Saver save, QObject* parent = nullptr);

    // Yes runs the save. Where the action can be called off the question offers Cancel; where it cannot (the
    // line failed) it comes back until the readings are saved or let go.
    Outcome Ask(bool cancellable);
    bool IsOpen() const { return open_; }

    // The contact ended while the question is open: going idle would take away what the answer needs, so it
    // runs once the question has closed and its asker has the answer, however often it is asked for. False
    // when the question is not open, and nothing waits.
    bool HoldContactEnd(std::function<void()> goIdle);
    // The contact's end waits: an asker that was about to end the contact leaves that to it.
    bool HoldsContactEnd() const { return bool(contactEnd_); }

signals:
    void Closed();

private:
    Outcome AskUntilAnswered(bool cancellable);
    void ReleaseContactEnd();

    Asker ask_;
    Saver save_;
    bool open_ = false;
    std::function<void()> contactEnd_;
};
