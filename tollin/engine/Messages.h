#pragma once
// Tollin's message boxes: fixed English texts under Tollin's own captions. The engine has no widgets, so the
// program installs the box that shows them; tests answer them instead.

#include <QString>
#include <functional>

namespace tollin {

inline const QString TollinCaption = QStringLiteral("Corvane Tollin");
inline const QString TollinErrorCaption = QStringLiteral("Corvane Tollin Error");

// Style flags and results as the standard message box has them.
constexpr int MB_OK = 0x0;
constexpr int MB_YESNO = 0x4;
constexpr int MB_RETRYCANCEL = 0x5;
constexpr int MB_BUTTONS = 0xF; // the bits that choose the buttons
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDRETRY = 4;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

using MessagePresenter = std::function<int(const QString& text, const QString& caption, int flags)>;

int showMessage(const QString& text, const QString& caption, int flags);
void showError(const QString& text); // "Corvane Tollin Error", the error icon, OK
int askError(const QString& text, int flags); // "Corvane Tollin Error" with the given buttons and icon

void setMessagePresenter(MessagePresenter presenter);        // the program's box
void setMessageAnswererForTesting(MessagePresenter answerer); // wins over the box; empty restores

} // namespace tollin
