#pragma once

class QLineEdit;

// A box that shows "*" for each character typed; maxLength 0 leaves the length free.
void makePasswordBox(QLineEdit* edit, int maxLength = 0);
