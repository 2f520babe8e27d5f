#pragma once
// A reminder on top of every window: the event's name and message, with the system beep or a sound file,
// once or every 2 seconds until it is closed. Each reminder has no owner, its own sound and its own timer,
// and is freed when it closes.

#include "platform/ui/SoundSink.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tollin {

class TFormReminder : public QWidget {
    Q_OBJECT
public:
    TFormReminder();
    ~TFormReminder() override;

    QLabel* Image;
    QLabel* Title;
    QPlainTextEdit* MemoMessage;
    QPushButton* Button1;
    QTimer* TimerBeep;
    bool PlayFile = false;

    void ShowReminder(bool soundAlarm, bool repeatAlarm, const QString& soundFile);
    bool OpenSoundFile(const QString& file);
    void SoundAlarm();

    void Button1Click();
    void TimerBeepTimer();

protected:
    void closeEvent(QCloseEvent* event) override; // the close box stops a repeating sound, as OK does

private:
    void MediaPlayerFailed();

    std::unique_ptr<platform::ui::SoundSink> MediaPlayer1;
};

} // namespace tollin
