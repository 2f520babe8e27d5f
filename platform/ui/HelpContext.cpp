#include "platform/ui/HelpContext.h"

#include <QVariant>
#include <QWidget>

namespace platform::ui {

namespace {
constexpr const char* HelpContextProperty = "helpContext";
}

void setHelpContext(QWidget* widget, int context) { widget->setProperty(HelpContextProperty, context); }

int helpContext(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const int context = w->property(HelpContextProperty).toInt();
        if (context != 0)
            return context;
    }
    return 0;
}

} // namespace platform::ui
