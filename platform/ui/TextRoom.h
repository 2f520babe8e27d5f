#pragma once
// Room for text in controls laid out for another font: a box as wide as the widest value it takes, a pixel
// width from a window's design widened to what the controls' texts need, and a message box as wide as the
// window manager's title bar needs for its caption.

#include <QString>
#include <initializer_list>

class QComboBox;
class QLineEdit;
class QMessageBox;
class QWidget;

namespace platform::ui {

// The box keeps at least the width that shows `widest` whole, with its frame, margins and the cursor, but no more
// than half the screen: a longer text scrolls.
void fitBoxTo(QLineEdit* box, const QString& widest);
// The same for the text field of an editable combo box, beside its arrow.
void fitBoxTo(QComboBox* box, const QString& widest);

// Call when the box is complete, just before it is shown: its caption stays whole in the title bar.
void fitCaption(QMessageBox& box);

// The larger of a designed width and the widest size hint of the controls.
int widthForAll(int designed, std::initializer_list<const QWidget*> controls);

} // namespace platform::ui
