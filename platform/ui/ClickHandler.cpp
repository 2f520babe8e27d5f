#include "platform/ui/ClickHandler.h"

namespace platform::ui {

QMetaObject::Connection onClick(QCheckBox* box, QObject* context, std::function<void()> handler)
{
    return QObject::connect(box, &QCheckBox::stateChanged, context, [handler = std::move(handler)](int) { handler(); });
}

QMetaObject::Connection onClick(QRadioButton* button, QObject* context, std::function<void()> handler)
{
    return QObject::connect(button, &QRadioButton::toggled, context, [handler = std::move(handler)](bool checked) {
        if (checked)
            handler();
    });
}

} // namespace platform::ui
