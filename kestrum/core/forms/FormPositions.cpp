#include "kestrum/core/forms/FormPositions.h"

#include "kestrum/core/forms/TFormMain.h"
#include "platform/Registry.h"
#include "platform/ui/WholeOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// A place kept from an earlier run may lie where no screen is now, such as on a screen since taken away.
bool onAScreen(const QRect& place)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* screen) { return screen->availableGeometry().intersects(place); });
}

} // namespace

void ReadFormPositions(QWidget* form, const QString& prefix)
{
    platform::Registry registry;
    if (!registry.openKeyReadOnly(QString::fromLatin1(TFormMain::PositionsKey)))
        return;
    const auto stored = [&](const char* name) { return registry.valueExists(prefix + QString::fromLatin1(name)); };
    const auto read = [&](const char* name, int current) {
        return registry.readInteger(prefix + QString::fromLatin1(name), current);
    };
    if (stored("Width") || stored("Height")) {
        // A window never sized yet has Qt's placeholder size until it is first shown; a value left out keeps the
        // size the window's layout gives it instead.
        if (!form->testAttribute(Qt::WA_Resized))
            form->adjustSize();
        form->resize(read("Width", form->width()), read("Height", form->height()));
    }
    const QPoint place(read("Left", form->x()), read("Top", form->y()));
    if ((stored("Left") || stored("Top")) && onAScreen(QRect(place, form->size())))
        form->move(place);
}

void WriteFormPositions(const QWidget* form, const QString& prefix, StoredPlace what)
{
    if (!platform::ui::wasShown(*form))
        return;
    platform::Registry registry;
    if (!registry.openKey(QString::fromLatin1(TFormMain::PositionsKey), true))
        return;
    registry.writeInteger(prefix + QStringLiteral("Top"), form->y());
    registry.writeInteger(prefix + QStringLiteral("Left"), form->x());
    if (what == StoredPlace::PlaceOnly)
        return;
    registry.writeInteger(prefix + QStringLiteral("Height"), form->height());
    registry.writeInteger(prefix + QStringLiteral("Width"), form->width());
}
