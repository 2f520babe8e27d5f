/*
 * The default sink beeps through QApplication and plays a file through a QMediaPlayer and
 * QAudioOutput pair, created at the first open of a readable file. Player errors are forwarded as
 * failed(). makeSoundSink returns a new sink on every call, taken from the test factory when one
 * is set. beep() makes a sink just for one beep.
 */
#include "platform/ui/SoundSink.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace platform::ui {
namespace {

// The player is made only once a file is opened: a sink that only beeps never starts the media back end.
class MediaSoundSink : public SoundSink {
public:
    void beep() override { QApplication::beep(); }

    bool outputPresent() const override { return !QMediaDevices::audioOutputs().isEmpty(); }

    bool open(const QString& file) override
    {
        const QFileInfo info(file);
        // A missing or unreadable file fails here, before any player exists.
        if (!info.isFile() || !info.isReadable())
            return false;
        if (!player_) {
            player_ = std::make_unique<QMediaPlayer>();
            output_ = std::make_unique<QAudioOutput>();
            // output_ is declared before player_, so the player is destroyed before the output it
            // plays through.
            player_->setAudioOutput(output_.get());
            connect(player_.get(), &QMediaPlayer::errorOccurred, this, &SoundSink::failed);
        }
        player_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
        // Only an error already set when setSource returns is seen here.
        return player_->error() == QMediaPlayer::NoError;
    }

    void play() override
    {
        if (!player_)
            return;
        // Rewinding first makes a second play() start the sound again from the beginning.
        player_->setPosition(0);
        player_->play();
    }

private:
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
};

std::function<std::unique_ptr<SoundSink>()>& factoryOverride()
{
    static std::function<std::unique_ptr<SoundSink>()> factory;
    return factory;
}

} // namespace

std::unique_ptr<SoundSink> makeSoundSink()
{
    if (factoryOverride())
        return factoryOverride()();
    return std::make_unique<MediaSoundSink>();
}

void beep() { makeSoundSink()->beep(); }

void setSoundSinkFactoryForTesting(std::function<std::unique_ptr<SoundSink>()> factory)
{
    factoryOverride() = std::move(factory);
}

} // namespace platform::ui
