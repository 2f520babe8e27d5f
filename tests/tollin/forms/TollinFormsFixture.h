#pragma once
// Tollin's windows offscreen: a fake notification area and fake sounds, the clock pinned, message boxes
// answered, and the program folder in a fresh temporary folder.

#include "tollin/engine/Messages.h"
#include "tollin/forms/TFormMain.h"
#include "tollin/forms/TrayIcon.h"
#include "platform/ui/SoundSink.h"
#include "TestEnvironment.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tollin_testing {

class FakeTray : public tollin::TrayIcon {
public:
    explicit FakeTray(bool isAvailable) : isAvailable_(isAvailable) {}
    bool available() const override { return isAvailable_; }
    void add(const QIcon&, const QString& tip) override { this->tip = tip; }
    void remove() override { tip.clear(); }
    QString tip;

private:
    bool isAvailable_;
};

// Every sink made writes "<its number>:beep", "<n>:open <file>" and "<n>:play" to one shared log.
struct SoundLog {
    QStringList entries;
    bool outputPresent = true;
    bool opens = true;
    int made = 0;
    int count(const QString& what) const;
};

class FakeSink : public platform::ui::SoundSink {
public:
    FakeSink(SoundLog& log, int number) : log_(log), number_(number) {}
    void beep() override { record("beep"); }
    bool outputPresent() const override { return log_.outputPresent; }
    bool open(const QString& file) override
    {
        record("open " + file);
        return log_.opens;
    }
    void play() override { record("play"); }
    void fail() { emit failed(); }

private:
    void record(const QString& what) { log_.entries << QString::number(number_) + ":" + what; }
    SoundLog& log_;
    int number_;
};

class TollinFormsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes Tollin.ess with the given event sections (after the [General] section).
    void writeSettings(const QByteArray& sections);
    QByteArray settingsBytes() const;
    tollin::TFormMain& makeMainWindow(); // as Tollin starts: shown when it has no event, else in the tray
    void pinClock(int year, int month, int day, int hour, int minute, int second, int msec = 0);

    QTemporaryDir folder{testing_env::tempDir() + "/tollin-XXXXXX"};
    std::unique_ptr<tollin::TFormMain> main;
    FakeTray* tray = nullptr;
    bool trayAvailable = true;
    SoundLog sounds;
    std::vector<FakeSink*> sinks; // the sinks made, owned by their windows
    QStringList messages;       // "<caption>: <text>"
    int answer = tollin::IDYES;
};

} // namespace tollin_testing
