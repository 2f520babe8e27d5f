/*
 * Builds the start-up splash window. splashPicture paints the program title on a plain coloured
 * pixmap, and the constructor puts it in a label at the window's corner. FormCreate then sizes the
 * window to the picture and centres it on the primary screen.
 */
#include "TSplash.h"

#include "TFormMain.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

TSplash* Splash = nullptr;

namespace {

constexpr QSize PictureSize(420, 180);

// The program's title on its colours.
QPixmap splashPicture()
{
    QPixmap picture(PictureSize);
    picture.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromLatin1(TFormMain::Title));
    return picture;
}

} // namespace

TSplash::TSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , Image1(new QLabel(this))
{
    Image1->setPixmap(splashPicture());
    Image1->move(0, 0);
    FormCreate();
}

void TSplash::FormCreate()
{
    // The size comes from the pixmap, so the window follows any picture. Centring uses rect, so it
    // must come after setFixedSize.
    const QSize size = Image1->pixmap().size();
    Image1->resize(size);
    setFixedSize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}
