#pragma once
// Edit masks as the windows state them: "mask;save literals;blank", where '0' is a required digit, '9' an
// optional one, '\' makes the next character a literal, ':' stands for the locale's time separator and every
// other character is a literal. Qt's input masks swap the two digit characters, so the mask is translated.
// The text is read as the window shows it, literals in place and unfilled positions as the blank character,
// so every character keeps its place (the 8th of "00:00:05.5" is the seconds). Only masks that keep their
// literals are used.

#include <QString>
#include <QStringView>

class QLineEdit;

namespace platform::ui {

QString qtInputMask(QStringView editMask);
void setEditMask(QLineEdit* edit, QStringView editMask);
QString maskedText(const QLineEdit* edit);

} // namespace platform::ui
