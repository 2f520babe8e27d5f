/*
 * Sets up and tears down the shared fixture for Tollin's form tests, so each test starts with no
 * stored settings, a fake tray, fake sound sinks, scripted message answers and a frozen clock.
 * SetUp routes the program's tray, sound and message hooks into fixture fields that tests then
 * inspect. TearDown frees every window before removing those hooks.
 */
#include "TollinFormsFixture.h"

#include "TestEnvironment.h"
#include "platform/DayTime.h"
#include "platform/Registry.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFile>

namespace tollin_testing {

int SoundLog::count(const QString& what) const
{
    // Counts log entries by the text after the first colon, so "2:beep" counts for "beep".
    int n = 0;
    for (const QString& entry : entries)
        n += entry.section(u':', 1) == what;
    return n;
}

void TollinFormsTest::SetUp()
{
    platform::Registry().deleteKey("\\Software\\Corvane");
    tollin::setTrayFactoryForTesting([this] {
        auto fake = std::make_unique<FakeTray>(trayAvailable);
        tray = fake.get();
        return fake;
    });
    platform::ui::setSoundSinkFactoryForTesting([this] {
        // Numbers each sink in creation order and keeps a raw pointer so tests can reach sinks the
        // program owns.
        auto sink = std::make_unique<FakeSink>(sounds, ++sounds.made);
        sinks.push_back(sink.get());
        return sink;
    });
    // Logs every message as "caption: text" and returns whatever `answer` holds at that moment.
    tollin::setMessageAnswererForTesting([this](const QString& text, const QString& caption, int) {
        messages << caption + ": " + text;
        return answer;
    });
    pinClock(2025, 3, 15, 9, 0, 30);
}

void TollinFormsTest::TearDown()
{
    // Windows are destroyed before the hooks are cleared, so none can reach a cleared hook.
    // Flushing deferred deletes frees reminders that delete themselves on close.
    main.reset();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->testAttribute(Qt::WA_DeleteOnClose))
            window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tollin::setTrayFactoryForTesting({});
    platform::ui::setSoundSinkFactoryForTesting({});
    tollin::setMessageAnswererForTesting({});
    platform::ui::setDialogAnswererForTesting({});
    platform::setClockForTesting({});
    platform::Registry().deleteKey("\\Software\\Corvane");
}

void TollinFormsTest::writeSettings(const QByteArray& sections)
{
    QFile file(folder.path() + "/Tollin.ess");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Prepends the header section, so callers pass only the sections that follow it.
    file.write("[General]\r\nESS Version=1\r\n" + sections);
}

QByteArray TollinFormsTest::settingsBytes() const
{
    QFile file(folder.path() + "/Tollin.ess");
    // Returns empty bytes when the settings file was never written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

tollin::TFormMain& TollinFormsTest::makeMainWindow()
{
    main = std::make_unique<tollin::TFormMain>(folder.path());
    main->ListViewEventsEnter();
    return *main;
}

void TollinFormsTest::pinClock(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const double now = platform::encodeDateTime({year, month, day, hour, minute, second, msec});
    // Every read of the clock returns this one instant until TearDown clears the hook.
    platform::setClockForTesting([now] { return now; });
}

} // namespace tollin_testing
