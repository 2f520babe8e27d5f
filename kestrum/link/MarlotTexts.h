#pragma once
// Texts of the string table, by id, for the logger model and its conversions.

#include <QString>

QString marlotText(int id);
