#pragma once
// Room for text in controls laid out for another font: a box as wide as the widest value it takes, and a
// pixel width from a window's design widened to what the controls' texts need.

#include <QString>
#include <initializer_list>

class QComboBox;
class QLineEdit;
class QWidget;

namespace platform::ui {

// The box keeps at least the width that shows `widest` whole, with its frame, margins and the cursor.
void fitBoxTo(QLineEdit* box, const QString& widest);
// The same for the text field of an editable combo box, beside its arrow.
void fitBoxTo(QComboBox* box, const QString& widest);

// The larger of a designed width and the widest size hint of the controls.
int widthForAll(int designed, std::initializer_list<const QWidget*> controls);

} // namespace platform::ui
