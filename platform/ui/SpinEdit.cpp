/*
 * Overrides the QSpinBox checks so that an out-of-range number stays in the field as Intermediate
 * instead of being refused. fixup, which Qt calls on such text when editing ends, clamps it into
 * the range. Both parse the text with the widget's locale after removing the prefix, the suffix
 * and blanks.
 */
#include "platform/ui/SpinEdit.h"

#include <limits>

namespace platform::ui {

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent) {}

void SpinEdit::setLimits(int minValue, int maxValue)
{
    if (minValue == maxValue)
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    else
        setRange(minValue, maxValue);
}

QValidator::State SpinEdit::validate(QString& text, int& pos) const
{
    qlonglong number = 0;
    // Example: with a range of 1 to 10, typing 25 parses and lies outside the range, so it stays
    // as Intermediate.
    if (parseTyped(text, number) && (number < minimum() || number > maximum()))
        return QValidator::Intermediate;
    if (typedDigits(text) == u"-" || typedDigits(text) == u"+") // a sign that may lead out of the range
        return QValidator::Intermediate;
    return QSpinBox::validate(text, pos);
}

void SpinEdit::fixup(QString& text) const
{
    qlonglong number = minimum();
    parseTyped(text, number);
    // Clamping in qlonglong keeps a number past the int range from wrapping, so 99999999999
    // becomes the maximum.
    text = prefix() + textFromValue(int(std::clamp<qlonglong>(number, minimum(), maximum()))) + suffix();
}

QStringView SpinEdit::typedDigits(const QString& text) const
{
    QStringView digits(text);
    if (digits.startsWith(prefix()))
        digits = digits.mid(prefix().size());
    if (!suffix().isEmpty() && digits.endsWith(suffix()))
        digits.chop(suffix().size());
    return digits.trimmed();
}

bool SpinEdit::parseTyped(const QString& text, qlonglong& number) const
{
    bool ok = false;
    const qlonglong parsed = locale().toLongLong(typedDigits(text), &ok);
    if (ok)
        number = parsed;
    return ok;
}

} // namespace platform::ui
