#include "platform/ui/EditMask.h"

#include "platform/DayTime.h"

#include <QLineEdit>

namespace platform::ui {

namespace {

// Characters with a meaning of their own in a Qt input mask; as literals they are escaped.
const QString QtMaskSpecials = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");

QString literal(QChar c) { return QtMaskSpecials.contains(c) ? QStringLiteral("\\") + c : QString(c); }

} // namespace

QString qtInputMask(QStringView editMask)
{
    // The fields after the mask: whether literals are saved, then the blank character.
    QStringView mask = editMask;
    QChar blank = u'_';
    const qsizetype lastField = editMask.lastIndexOf(u';');
    if (lastField > 0 && editMask.left(lastField).count(u';') >= 1 && editMask.at(lastField - 1) != u'\\') {
        if (lastField + 1 < editMask.size())
            blank = editMask.at(lastField + 1);
        mask = editMask.left(editMask.left(lastField).lastIndexOf(u';'));
    }
    QString qt;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == u'\\' && i + 1 < mask.size())
            qt += literal(mask.at(++i));
        else if (c == u'0')
            qt += u'9';
        else if (c == u'9')
            qt += u'0';
        else if (c == u':')
            qt += literal(platform::timeSeparator());
        else
            qt += literal(c);
    }
    return qt + u';' + blank;
}

void setEditMask(QLineEdit* edit, QStringView editMask) { edit->setInputMask(qtInputMask(editMask)); }

QString maskedText(const QLineEdit* edit) { return edit->displayText(); }

} // namespace platform::ui
