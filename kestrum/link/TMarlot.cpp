/*
 * Holds the model's construction, its stored preferences, its two timers and the shared text,
 * clock-field and reading helpers. The constructor connects RefreshTimer and AwakeExpiry to their
 * handlers, reads the registry values over the defaults and resets the model; the destructor
 * writes the values back. Starts and stops that may come from the comms thread go through
 * onTimerThread, which posts them to the timer's own thread, while the AwakeTimer deadline moves
 * at once on the caller's thread. When the refresh timer fires, it stops itself and queues a
 * status request unless the host holds refresh back. The reading conversions pass the model's
 * range table to the readings functions.
 */
#include "TMarlot.h"

#include "MarlotHost.h"
#include "kestrum/core/services/TLangs.h"
#include "ReadingConversions.h"
#include "platform/DayTime.h"
#include "platform/Registry.h"

#include <QThread>
#include <QTimer>
#include <algorithm>

TMarlot* MarlotModel = nullptr;

namespace {

constexpr int AsleepTextId = 120;
constexpr int UnknownTextId = 972;
constexpr int AwakeStatusPanel = 2;
constexpr int WarningIcon = 0x30;
constexpr unsigned char DegreeSign = 176;
// FirstRange after a reset, before any range is known.
constexpr uint8_t NoRangeKnown = 100;
constexpr int32_t UnsetLevelAlarmType1 = 0xFFFF;
constexpr int32_t UnsetLevel = 0xFFA3;
// When the expiry timer fires a moment before the deadline, look again this much later.
constexpr int AwakeRecheckMs = 20;

// Two decimal digits at text[at] and text[at + 1].
bool readDigitPair(const char* text, int at, int& value)
{
    // The '\0' ending a short text fails the first test, so text[at + 1] is read only when
    // text[at] is a digit.
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!isDigit(text[at]) || !isDigit(text[at + 1]))
        return false;
    // With "12:34:56" and at 3, value becomes 34.
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return true;
}

} // namespace

TMarlot::TMarlot()
    : RefreshTimer(std::make_unique<QTimer>()), AwakeExpiry(std::make_unique<QTimer>())
{
    // Set before ReadRegistryValues, so a missing key or an unreadable store keeps this default.
    RefreshTimer->setInterval(MarlotSettings::DefaultRefreshTimerMs);
    // The timer is also the context object, so the lambda runs on the timer's thread and is
    // disconnected when the timer is destroyed.
    QObject::connect(RefreshTimer.get(), &QTimer::timeout, RefreshTimer.get(), [this] { RefreshTimerTimer(); });
    AwakeExpiry->setSingleShot(true);
    // Precise timing keeps the expiry near the deadline; AwakeTimerTimer still rechecks in case it
    // fires a moment early.
    AwakeExpiry->setTimerType(Qt::PreciseTimer);
    QObject::connect(AwakeExpiry.get(), &QTimer::timeout, AwakeExpiry.get(), [this] { AwakeTimerTimer(); });
    ReadRegistryValues();
    ResetModel();
    FindingMemorySize = 0;
    SetupModified = 0;
}

TMarlot::~TMarlot()
{
    // Runs while RefreshTimer is still alive, because members are destroyed only after this body,
    // so its interval can be stored.
    WriteRegistryValues();
}

void TMarlot::ReadRegistryValues()
{
    using namespace MarlotSettings;
    platform::Registry registry;
    if (!registry.openKeyReadOnly(Key))
        return; // the initial values are the defaults
    Network = registry.readBool("Network", DefaultNetwork);
    // The interval is stored in milliseconds, as QTimer uses it.
    RefreshTimer->setInterval(registry.readInteger("RefreshTimer", DefaultRefreshTimerMs));
    CheckBatVolts = registry.readBool("CheckBatVolts", DefaultCheckBatVolts);
    BatWarningLevel = float(registry.readFloat("BatWarningLevel", DefaultBatWarningLevel));
}

void TMarlot::WriteRegistryValues() const
{
    platform::Registry registry;
    // A key that cannot be opened leaves the stored values unchanged and reports nothing.
    if (!registry.openKey(MarlotSettings::Key, true))
        return;
    registry.writeBool("Network", Network);
    registry.writeInteger("RefreshTimer", RefreshTimer->interval());
    registry.writeFloat("BatWarningLevel", BatWarningLevel);
    registry.writeBool("CheckBatVolts", CheckBatVolts);
    registry.closeKey(); // the preferences tell a store that cannot be written; at exit nobody is told
}

void TMarlot::onTimerThread(QTimer* timer, std::function<void()> fn)
{
    // A QTimer must be started and stopped from its own thread. From any other thread, fn is
    // queued to that thread's event loop and runs later, so the caller must not expect the timer's
    // state to have changed on return.
    if (QThread::currentThread() == timer->thread())
        fn();
    else
        QMetaObject::invokeMethod(timer, std::move(fn), Qt::QueuedConnection);
}

void TMarlot::RestartRefreshTimer()
{
    QTimer* timer = RefreshTimer.get();
    // start() without an argument restarts the countdown at the current interval.
    onTimerThread(timer, [timer] { timer->start(); });
}

void TMarlot::RestartAwakeTimer()
{
    // The deadline moves here, so IsAwake answers true at once even before the posted QTimer start
    // has run.
    AwakeTimer.restart();
    QTimer* timer = AwakeExpiry.get();
    // Taken now, so the posted start uses the interval in force at the time of the call.
    const int intervalMs = AwakeTimer.intervalMs();
    onTimerThread(timer, [timer, intervalMs] { timer->start(intervalMs); });
}

void TMarlot::StopAwakeTimer()
{
    AwakeTimer.stop();
    QTimer* timer = AwakeExpiry.get();
    onTimerThread(timer, [timer] { timer->stop(); });
}

void TMarlot::SetAwakeInterval(int ms)
{
    AwakeTimer.setIntervalMs(ms);
}

void TMarlot::AwakeTimerTimer()
{
    if (AwakeTimer.isRunning()) {
        // Restarted from the comms thread after this timer was armed; its own restart is on the way.
        AwakeExpiry->start(AwakeRecheckMs);
        return;
    }
    // The deadline has passed: stopping it makes IsAwake false before panel 2 shows the asleep
    // text.
    AwakeTimer.stop();
    if (Host)
        Host->showPanel(AwakeStatusPanel, langText(AsleepTextId));
}

void TMarlot::RefreshTimerTimer()
{
    // The timer is not stopped here, so it asks again after one full interval.
    if (Host && Host->refreshHeldBack())
        return; // stays enabled and asks again at its next tick
    // Stopped so that no second request is queued while this one is outstanding;
    // RestartRefreshTimer starts it again.
    RefreshTimer->stop();
    RequestStatus();
}

void TMarlot::QueueCommand(char letter, int dataLength, const uint8_t* data, bool flush)
{
    if (!Host)
        return;
    // The record length counts three bytes more than the data, so a command without data gives 3,
    // the shortest record the link accepts.
    Host->bufferCommand(dataLength + 3, letter, data);
    if (flush)
        Host->flushCommands();
}

void TMarlot::RequestStatus()
{
    // Both records carry no data, and only the second asks for a flush, so both are queued before
    // the flush.
    QueueCommand('O', 0, nullptr, false);
    QueueCommand('X', 0, nullptr, true);
}

void TMarlot::ResetModel()
{
    for (RangeInfoStruct& range : Ranges) {
        range.Type = 0;
        range.Decimal = 0;
        range.Span = 0;
        range.Min = 0;
        range.MaxVal = 0;
        range.Units[0] = '\0';
        range.Read = 0;
    }
    AlarmPrograms.fill(AlarmProgramStruct{});
    NoChannels = 0;
    LastRange = 0;
    // With FirstRange 100 and LastRange 0, the loops from FirstRange to LastKnownRange() (here 0)
    // run no times until ranges are known.
    FirstRange = NoRangeKnown;
    Name = langText(UnknownTextId);
    TotalMemory = 0;
    SerialNo[0] = '\0';
    IdentsEdited = 0;
    AlarmsAvailable = 0;
    AlarmType = 0;
    FastDigits = 0;
    FastLogging = 0;
    MultiBlockState = 0;
    FindingMemorySize = 0;
    MemoryInUse = 0;
    MemoryUsed = 0;
    MemoryFree = 0;
}

void TMarlot::AllocTables()
{
    // Clamped before both arrays are sized, so Channels and Transmitters each hold exactly
    // NoChannels value-initialised records, and the old tables are released.
    NoChannels = std::min<uint8_t>(NoChannels, MaxChannels);
    Channels = std::make_unique<channelmodel[]>(NoChannels);
    Transmitters = std::make_unique<TransmitterStruct[]>(NoChannels);
    WorkingCopy = nullptr; // the edit-channel dialog has not filled its records for these tables
    // The fresh tables hold nothing yet, so SaveCfgCacheIfWhole will not write until the
    // configuration is read again.
    ConfigurationWhole = false;
}

void TMarlot::FreeTables()
{
    Channels.reset();
    Transmitters.reset();
}

void TMarlot::CountUsedChannels()
{
    UsedChans = 0;
    if (!Channels)
        return;
    // A channel counts as used when its Range is not 0, e.g. ranges 0, 3, 0, 5 give 2.
    UsedChans = uint8_t(std::count_if(Channels.get(), Channels.get() + NoChannels,
                                      [](const channelmodel& channel) { return channel.Range != 0; }));
}

double TMarlot::EffectiveInterval() const
{
    // ScanInt wins whenever it is positive; both values are fractions of a day.
    return ScanInt > 0 ? ScanInt : LogInt;
}

int32_t TMarlot::AlarmUnsetValue() const
{
    return AlarmType == 1 ? UnsetLevelAlarmType1 : UnsetLevel;
}

void TMarlot::CopyReplyText(int length, char* destination, const char* source, bool apostropheToDegree)
{
    // The destination needs length + 1 bytes. end follows the last non-space character, so
    // trailing spaces are cut: "AB C  " with length 6 gives "AB C", and an all-space field gives
    // "". A converted degree sign counts as text.
    int end = 0;
    for (int i = 0; i < length; ++i) {
        const char c = apostropheToDegree && source[i] == '\'' ? char(DegreeSign) : source[i];
        destination[i] = c;
        if (c != ' ')
            end = i + 1;
    }
    destination[end] = '\0';
}

void TMarlot::CopyCommandText(int length, char* destination, const char* source)
{
    // Writes exactly length bytes with no terminator. Everything from the first '\0' on is padded
    // with spaces, so "mV" with length 6 gives "mV" followed by four spaces, and the degree sign
    // goes back to an apostrophe.
    bool ended = false;
    for (int i = 0; i < length; ++i) {
        ended = ended || source[i] == '\0';
        if (ended)
            destination[i] = ' ';
        else
            destination[i] = static_cast<unsigned char>(source[i]) == DegreeSign ? '\'' : source[i];
    }
}

int TMarlot::FourDigitYear(int year)
{
    // Pivot at 90: 90 gives 2090 and 91 gives 1991.
    return year <= 90 ? 2000 + year : 1900 + year;
}

int TMarlot::TwoDigitYear(int year)
{
    // Values under 100 pass unchanged; others keep their last two digits, so 123 gives 23.
    return year < 100 ? year : year % 100;
}

bool TMarlot::ParseTimeField(const char* text, double& result)
{
    int hour, minute, second;
    // Digits are read at offsets 0, 3 and 6; the separators between them are not checked.
    if (!readDigitPair(text, 0, hour) || !readDigitPair(text, 3, minute) || !readDigitPair(text, 6, second))
        return false;
    // The platform encoder decides whether the three numbers form a valid time.
    return platform::tryEncodeTime(hour, minute, second, 0, result);
}

bool TMarlot::ParseDateField(const char* text, double& result)
{
    int day, month, year;
    if (!readDigitPair(text, 0, day) || !readDigitPair(text, 3, month) || !readDigitPair(text, 6, year))
        return false;
    // The two-digit year goes through FourDigitYear, so "01/02/03" gives day 1, month 2, year
    // 2003.
    return platform::tryEncodeDate(FourDigitYear(year), month, day, result);
}

double TMarlot::DoubleValueInRange(const RangeInfoStruct& range, uint16_t raw) const
{
    // An empty result shows the warning when there is a host and gives 0.0 either way.
    if (auto value = readings::rangeRawToValue(range, raw))
        return *value;
    if (Host)
        Host->showPausingTimers(
            QStringLiteral("An Unexpected error (Problem in DoubleValueInRange) has occured. Please contact your vendor."),
            WarningIcon);
    return 0.0;
}

double TMarlot::RawToValue(const channelmodel& channel, uint16_t raw, bool useHardwareRange) const
{
    return readings::rawToValue(channel, Ranges, raw, useHardwareRange);
}

int TMarlot::ValueToRaw(const channelmodel& channel, float value, bool useHardwareRange) const
{
    return readings::valueToRaw(channel, Ranges, value, useHardwareRange);
}

double TMarlot::ChannelMaxValue(const channelmodel& channel, bool useHardwareRange) const
{
    return readings::channelMaxValue(channel, Ranges, useHardwareRange);
}

double TMarlot::ChannelMinValue(const channelmodel& channel, bool useHardwareRange) const
{
    return readings::channelMinValue(channel, Ranges, useHardwareRange);
}

QString TMarlot::RangeReadingToText(const RangeInfoStruct& range, uint16_t raw) const
{
    return readings::rangeReadingToText(range, raw);
}

QString TMarlot::ReadingToText(const channelmodel& channel, uint16_t raw, bool useHardwareRange) const
{
    return readings::readingToText(channel, Ranges, raw, useHardwareRange);
}

QString TMarlot::RangeSpanText(const RangeInfoStruct& range) const
{
    return readings::rangeSpanText(range);
}

QString TMarlot::EURangeSpanText(uint8_t euDecimal, uint16_t euSpan, int16_t euMin) const
{
    return readings::euRangeSpanText(euDecimal, euSpan, euMin);
}

QString TMarlot::RangeTypeName(int typeCode) const
{
    return readings::rangeTypeName(typeCode);
}
