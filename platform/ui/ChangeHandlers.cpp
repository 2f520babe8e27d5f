#include "platform/ui/ChangeHandlers.h"

namespace platform::ui {

QMetaObject::Connection onUserChoice(QComboBox* box, QObject* context, std::function<void()> handler)
{
    return QObject::connect(box, &QComboBox::activated, context, [handler = std::move(handler)](int) { handler(); });
}

QMetaObject::Connection onChange(QLineEdit* box, QObject* context, std::function<void()> handler)
{
    return QObject::connect(box, &QLineEdit::textChanged, context, [handler = std::move(handler)](const QString&) { handler(); });
}

void chooseItem(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace platform::ui
