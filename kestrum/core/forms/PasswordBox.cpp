/*
 * Turns an existing line edit into a masked password field, optionally capping its length.
 */
#include "PasswordBox.h"

#include <QLineEdit>

void makePasswordBox(QLineEdit* edit, int maxLength)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
}
