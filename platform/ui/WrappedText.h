#pragma once
// A window laid out around word-wrapped labels keeps them whole at its minimum size. A window's layout leaves
// the heights that depend on the width out of the window's minimum size, so such a window could be shrunk
// until its wrapped lines are cut; here its minimum height becomes the height its layout needs at its minimum
// width (at any greater width the lines need no more).

class QWidget;

namespace platform::ui {

// Call once the window's layout holds its controls and their texts.
void holdWrappedTextWhole(QWidget& window);

} // namespace platform::ui
