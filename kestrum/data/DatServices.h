#pragma once
// What the DAT model takes from the application's services: texts of the string table and its error box.

#include <QString>

QString datText(int id);
// The model's own error box: error icon, the given caption, shown even during an automated contact.
void showDatErrorBox(const QString& text, const QString& caption);
