#include "kestrum/core/forms/FormPositions.h"

#include "kestrum/core/forms/TFormMain.h"
#include "platform/Registry.h"

#include <QWidget>

void ReadFormPositions(QWidget* form, const QString& prefix)
{
    platform::Registry registry;
    if (!registry.openKeyReadOnly(QString::fromLatin1(TFormMain::PositionsKey)))
        return;
    const auto stored = [&](const char* name) { return registry.valueExists(prefix + QString::fromLatin1(name)); };
    const auto read = [&](const char* name, int current) {
        return registry.readInteger(prefix + QString::fromLatin1(name), current);
    };
    if (stored("Left") || stored("Top"))
        form->move(read("Left", form->x()), read("Top", form->y()));
    if (!stored("Width") && !stored("Height"))
        return;
    // A window never sized yet has Qt's placeholder size until it is first shown; a value left out keeps the
    // size the window's layout gives it instead.
    if (!form->testAttribute(Qt::WA_Resized))
        form->adjustSize();
    form->resize(read("Width", form->width()), read("Height", form->height()));
}

void WriteFormPositions(const QWidget* form, const QString& prefix, StoredPlace what)
{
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
