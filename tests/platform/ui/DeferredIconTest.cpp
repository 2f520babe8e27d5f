/*
 * Tests deferred icons, whose pictures come from a maker function that runs only when a pixmap or
 * sizes are first asked for. It also tests that the standard-icon form gives the same picture as
 * the style.
 */
#include "platform/ui/DeferredIcon.h"

#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <gtest/gtest.h>

using platform::ui::deferredIcon;

// The pictures are made once, when first asked for, and shared by every copy of the icon.
TEST(DeferredIcon, MakesItsPicturesOnceWhenFirstAskedFor)
{
    int made = 0;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    const QIcon icon = deferredIcon([&] {
        ++made;
        return QIcon(red);
    });
    QPushButton button(icon, "Go");
    (void)button.sizeHint();
    EXPECT_FALSE(button.icon().isNull());
    EXPECT_EQ(made, 0);

    const QIcon copy = button.icon();
    EXPECT_EQ(copy.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
    // The copy's pixmap and the original's availableSizes were both answered by one making, so
    // copies share the pictures.
    EXPECT_EQ(made, 1);
}

TEST(DeferredIcon, StandardPictureIsTheStyles)
{
    QPushButton button;
    const QIcon icon = platform::ui::deferredStandardIcon(&button, QStyle::SP_DialogApplyButton);
    const QImage expected = button.style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32).toImage();
    EXPECT_EQ(icon.pixmap(32, 32).toImage(), expected);
}
