#include "platform/ui/WindowPlace.h"

#include "platform/Registry.h"
#include "platform/ui/WholeOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform::ui {
namespace {

// A place kept from an earlier run may lie where no screen is now, such as on a screen since taken away.
bool onAScreen(const QRect& place)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* screen) { return screen->availableGeometry().intersects(place); });
}

} // namespace

void readWindowPlace(QWidget& window, const QString& key, const QString& prefix)
{
    Registry registry;
    if (!registry.openKeyReadOnly(key))
        return;
    const auto stored = [&](const char* name) { return registry.valueExists(prefix + QString::fromLatin1(name)); };
    const auto read = [&](const char* name, int current) {
        return registry.readInteger(prefix + QString::fromLatin1(name), current);
    };
    if (stored("Width") || stored("Height")) {
        // A window never sized yet has Qt's placeholder size until it is first shown; a value left out keeps the
        // size the window's layout gives it instead.
        if (!window.testAttribute(Qt::WA_Resized))
            window.adjustSize();
        window.resize(read("Width", window.width()), read("Height", window.height()));
    }
    const QPoint place(read("Left", window.x()), read("Top", window.y()));
    if ((stored("Left") || stored("Top")) && onAScreen(QRect(place, window.size())))
        window.move(place);
}

void writeWindowPlace(const QWidget& window, const QString& key, const QString& prefix, StoredPlace what)
{
    if (!wasShown(window))
        return;
    Registry registry;
    if (!registry.openKey(key, true))
        return;
    registry.writeInteger(prefix + QStringLiteral("Top"), window.y());
    registry.writeInteger(prefix + QStringLiteral("Left"), window.x());
    if (what == StoredPlace::PlaceOnly)
        return;
    registry.writeInteger(prefix + QStringLiteral("Height"), window.height());
    registry.writeInteger(prefix + QStringLiteral("Width"), window.width());
}

} // namespace platform::ui
