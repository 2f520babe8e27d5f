#include "tollin/forms/TFormReminder.h"

#include "platform/ui/ModalInFront.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace tollin {

TFormReminder::TFormReminder()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint),
      Image(new QLabel(this)), Title(new QLabel(this)), MemoMessage(new QPlainTextEdit(this)),
      Button1(new QPushButton(QStringLiteral("OK"), this)), TimerBeep(new QTimer(this)),
      MediaPlayer1(platform::ui::makeSoundSink())
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Modal to no window, it blocks none; as a modal window of the program it comes in front of Tollin's dialogs and
    // boxes with the keyboard, and hands the keyboard back to the one the user worked in as it closes. A window of
    // its own, not a dialog: a window manager holds a modal dialog of no window modal to every window of the
    // program, and would keep the keyboard from them while the reminder shows.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Corvane Tollin Reminder"));
    resize(298, 210);
    Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(64, 64));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    Title->setFont(titleFont);
    Title->setAlignment(Qt::AlignCenter);
    Title->setWordWrap(true);
    MemoMessage->setReadOnly(true);
    MemoMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoMessage->setBackgroundRole(QPalette::Window);
    Button1->setDefault(true);
    Button1->setFocus();
    TimerBeep->setInterval(2000);

    auto* top = new QHBoxLayout;
    top->addWidget(Image);
    top->addWidget(Title, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MemoMessage, 1);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);

    connect(Button1, &QPushButton::clicked, this, &TFormReminder::Button1Click);
    connect(TimerBeep, &QTimer::timeout, this, &TFormReminder::TimerBeepTimer);
    connect(MediaPlayer1.get(), &platform::ui::SoundSink::failed, this, &TFormReminder::MediaPlayerFailed);
}

TFormReminder::~TFormReminder() = default;

void TFormReminder::ShowReminder(bool soundAlarm, bool repeatAlarm, const QString& soundFile)
{
    platform::ui::bringForward(*this);
    PlayFile = false;
    if (!soundAlarm)
        return;
    if (QFileInfo::exists(soundFile) && MediaPlayer1->outputPresent() && OpenSoundFile(soundFile))
        PlayFile = true;
    if (repeatAlarm)
        TimerBeep->start();
    SoundAlarm();
}

bool TFormReminder::OpenSoundFile(const QString& file) { return MediaPlayer1->open(file); }

void TFormReminder::SoundAlarm()
{
    if (PlayFile)
        MediaPlayer1->play();
    else
        MediaPlayer1->beep();
}

// The next sound follows 2 seconds after this one started.
void TFormReminder::TimerBeepTimer()
{
    TimerBeep->stop();
    SoundAlarm();
    TimerBeep->start();
}

void TFormReminder::Button1Click()
{
    TimerBeep->stop();
    close();
}

void TFormReminder::closeEvent(QCloseEvent* event)
{
    TimerBeep->stop();
    QWidget::closeEvent(event);
}

// A file the player could not play after all: the beep stands in for the sound that was lost, and for the
// repeats.
void TFormReminder::MediaPlayerFailed()
{
    if (!PlayFile)
        return;
    PlayFile = false;
    SoundAlarm();
}

} // namespace tollin
