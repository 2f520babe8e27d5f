#pragma once
// Alt and a letter goes first to the window's own controls and only then to its menu bar, as it does on the
// system the program's captions were written for: a step of a wizard whose button shares its letter with a
// menu ("&Configure Communications..." and "&Contact") acts on the button. A button so chosen is clicked, a
// label's letter moves the focus to its buddy. When no control, or more than one, carries the letter, the
// toolkit's own handling applies.

#include <QObject>

class QWidget;

namespace platform::ui {

class MnemonicPrecedence : public QObject {
    Q_OBJECT
public:
    // Watches the window's key presses for as long as the window lives.
    static void install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MnemonicPrecedence(QWidget* window);
    QWidget* controlFor(const QEvent* event) const;

    QWidget* window_;
};

} // namespace platform::ui
