#pragma once
// A spin edit that lets a user type a number outside its range and brings it into the range when the
// typing ends (Enter or leaving the field), where a plain spin box would refuse the keys or drop the text.
// Text that is no number becomes the minimum.

#include <QSpinBox>

namespace platform::ui {

class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    // The range as the form states it: a minimum equal to the maximum leaves the value unlimited.
    void setLimits(int minValue, int maxValue);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;

private:
    QStringView typedDigits(const QString& text) const; // without prefix, suffix and blanks
    bool parseTyped(const QString& text, qlonglong& number) const;
};

} // namespace platform::ui
