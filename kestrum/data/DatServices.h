#pragma once
// What the DAT model takes from the application's services besides the string table: its error box.

#include <QString>

// The model's own error box: error icon, the given caption, shown even during an automated contact.
void showDatErrorBox(const QString& text, const QString& caption);
