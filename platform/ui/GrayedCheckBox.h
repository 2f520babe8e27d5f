#pragma once
// A check box whose third, grayed state stands for a selection that differs. Whether the box may show that
// state is switched on and off by code; while it may, a user's clicks go unchecked, grayed, checked.

#include <QCheckBox>

namespace platform::ui {

class GrayedCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

    void setAllowGrayed(bool allowed) { setTristate(allowed); }
    bool allowGrayed() const { return isTristate(); }
    bool isGrayed() const { return checkState() == Qt::PartiallyChecked; }

    // The grayed state shows only while it is allowed; otherwise the box is unchecked.
    void showState(Qt::CheckState state);
};

} // namespace platform::ui
