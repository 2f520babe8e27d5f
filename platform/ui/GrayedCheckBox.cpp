#include "platform/ui/GrayedCheckBox.h"

namespace platform::ui {

void GrayedCheckBox::showState(Qt::CheckState state)
{
    // QCheckBox would switch the third state on by itself when asked to show it.
    setCheckState(state == Qt::PartiallyChecked && !allowGrayed() ? Qt::Unchecked : state);
}

} // namespace platform::ui
