// A window's kept place: stored only for a window that was shown, and used only where a screen is now.

#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/forms/TFormMain.h"
#include "platform/Registry.h"
#include "TestEnvironment.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString PositionsKey = QString::fromLatin1(TFormMain::PositionsKey);

void store(const QString& prefix, QPoint place)
{
    platform::Registry registry;
    ASSERT_TRUE(registry.openKey(PositionsKey, true));
    registry.writeInteger(prefix + QStringLiteral("Left"), place.x());
    registry.writeInteger(prefix + QStringLiteral("Top"), place.y());
}

QPoint stored(const QString& prefix)
{
    platform::Registry registry;
    if (!registry.openKeyReadOnly(PositionsKey))
        return {};
    return {registry.readInteger(prefix + QStringLiteral("Left"), -1),
            registry.readInteger(prefix + QStringLiteral("Top"), -1)};
}

// Qt gives a window never shown a placeholder place and size; storing those would open it in the screen's corner
// at the next start.
TEST(FormPositionsTest, OnlyAWindowThatWasShownStoresItsPlace)
{
    const QPoint earlier(120, 90);
    for (const bool shown : {false, true}) {
        const QString prefix = shown ? QStringLiteral("ShownForm") : QStringLiteral("NeverShownForm");
        store(prefix, earlier);
        {
            QWidget window;
            window.setWindowTitle(prefix);
            ReadFormPositions(&window, prefix);
            if (shown) {
                testing_env::showWindow(window);
                window.move(earlier + QPoint(30, 40));
                window.hide();
            }
            WriteFormPositions(&window, prefix);
        }
        EXPECT_EQ(stored(prefix), shown ? earlier + QPoint(30, 40) : earlier) << prefix.toStdString();
    }
}

TEST(FormPositionsTest, APlaceWhereNoScreenIsNowIsNotUsed)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString prefix = QStringLiteral("FarForm");
    store(prefix, screen.bottomRight() + QPoint(2000, 2000));
    QWidget window;
    ReadFormPositions(&window, prefix);
    EXPECT_FALSE(window.testAttribute(Qt::WA_Moved)) << "placed at " << window.x() << "," << window.y();

    store(prefix, screen.topLeft() + QPoint(40, 30));
    ReadFormPositions(&window, prefix);
    EXPECT_EQ(window.pos(), screen.topLeft() + QPoint(40, 30));
}

} // namespace
