#pragma once
// Sounds: the system beep and one sound file played through the media player. Each owner (a reminder, an
// alarm) makes its own sink, so stopping one never silences another. Opening a file can fail at once (no
// such file) or later, once the player has looked at it; a late failure is reported by failed(). Tests put a
// recording fake in place of every sink made.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace platform::ui {

class SoundSink : public QObject {
    Q_OBJECT
public:
    virtual void beep() = 0;                     // the system's asterisk beep
    virtual bool outputPresent() const = 0;      // at least one audio output device
    virtual bool open(const QString& file) = 0;  // false when the file cannot be opened
    virtual void play() = 0;                     // the open file from its start, without waiting

signals:
    void failed(); // the open file turned out unplayable
};

std::unique_ptr<SoundSink> makeSoundSink();
void beep(); // through a sink of its own
void setSoundSinkFactoryForTesting(std::function<std::unique_ptr<SoundSink>()> factory); // empty restores

} // namespace platform::ui
