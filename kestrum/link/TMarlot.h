#pragma once
// The program's picture of the one logger it talks to, or of the logger type opened for offline work. One
// global instance, MarlotModel. Everything runs on the main thread except the calls marked "any thread",
// which the comms thread makes.
//
// The reply decoders, the configuration read sequence and command senders, and the configuration cache and
// software alarms are further members of this class, in their own source files.

#include "AlarmProgramStruct.h"
#include "AwakeDeadline.h"
#include "CommsStatus.h"
#include "RangeInfoStruct.h"
#include "TransmitterStruct.h"
#include "channelmodel.h"

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class MarlotHost;
class MarlotReplyHost;
class ReplyBytes;
class QTimer;

class TMarlot {
public:
    TMarlot();
    ~TMarlot();
    TMarlot(const TMarlot&) = delete;
    TMarlot& operator=(const TMarlot&) = delete;

    // The windows and the link around the model; null leaves the calls that need them undone.
    void SetHost(MarlotHost* host) { Host = host; }

    // Timers. The refresh timer runs on the main thread; the comms thread restarts it through
    // RestartRefreshTimer. The awake state is a deadline the comms thread may test and move directly.
    std::unique_ptr<QTimer> RefreshTimer;
    void RestartRefreshTimer();       // any thread
    void RestartAwakeTimer();         // any thread
    void StopAwakeTimer();            // any thread
    bool IsAwake() const { return AwakeTimer.isRunning(); } // any thread
    void SetAwakeInterval(int ms);
    void AwakeTimerTimer();
    void RefreshTimerTimer();

    void QueueCommand(char letter, int dataLength, const uint8_t* data, bool flush);
    void RequestStatus();

    void ResetModel();
    void AllocTables();
    void FreeTables();
    void CountUsedChannels();
    double EffectiveInterval() const;
    int32_t AlarmUnsetValue() const;

    // Fixed-width texts exchanged with the logger; an apostrophe on the wire is the degree sign here.
    static void CopyReplyText(int length, char* destination, const char* source, bool apostropheToDegree);
    static void CopyCommandText(int length, char* destination, const char* source);
    static int FourDigitYear(int year);
    static int TwoDigitYear(int year);
    static bool ParseTimeField(const char* text, double& result); // "HH:MM:SS"
    static bool ParseDateField(const char* text, double& result); // "DD/MM/YY"

    // Reading conversions. The Range... forms use only their arguments; the channel forms read the range
    // table. RangeRawToValue is another name for DoubleValueInRange.
    double DoubleValueInRange(const RangeInfoStruct& range, uint16_t raw) const;
    double RangeRawToValue(const RangeInfoStruct& range, uint16_t raw) const { return DoubleValueInRange(range, raw); }
    double RawToValue(const channelmodel& channel, uint16_t raw, bool useHardwareRange) const;
    int ValueToRaw(const channelmodel& channel, float value, bool useHardwareRange) const;
    double ChannelMaxValue(const channelmodel& channel, bool useHardwareRange) const;
    double ChannelMinValue(const channelmodel& channel, bool useHardwareRange) const;
    QString RangeReadingToText(const RangeInfoStruct& range, uint16_t raw) const;
    QString ReadingToText(const channelmodel& channel, uint16_t raw, bool useHardwareRange) const;
    QString RangeSpanText(const RangeInfoStruct& range) const;
    QString EURangeSpanText(uint8_t euDecimal, uint16_t euSpan, int16_t euMin) const;
    QString RangeTypeName(int typeCode) const;

    // Reply decoders. Each is given the reply's data bytes after the letter and their count, the command's
    // first data byte where it needs it, reads nothing past the count, and returns a CommsStatus value. A
    // reply too short for its layout stores nothing and gives TooFewBytes (a channel-information reply
    // BadChannelInfo); a channel, range or program number the tables do not hold is ignored.
    void SetReplyHost(MarlotReplyHost* host) { ReplyHost = host; }
    CommsStatus DecodeStatus(const uint8_t* data, int count);
    CommsStatus DecodeMemory(const uint8_t* data, int count, bool realReply);
    CommsStatus DecodeRealTime(const uint8_t* data, int count);
    CommsStatus DecodeStartTime(const uint8_t* data, int count);
    CommsStatus DecodeRealDate(const uint8_t* data, int count);
    CommsStatus DecodeStartDate(const uint8_t* data, int count);
    CommsStatus DecodeSampleInterval(const uint8_t* data, int count);
    CommsStatus DecodeLogInterval(const uint8_t* data, int count);
    CommsStatus DecodeVoltages(const uint8_t* data, int count);
    CommsStatus DecodeStartLogging(const uint8_t* data, int count);
    CommsStatus DecodeStopLogging(const uint8_t* data, int count);
    CommsStatus DecodeClearMemory(const uint8_t* data, int count);
    CommsStatus DecodeResetPulseAck(const uint8_t* data, int count);
    CommsStatus DecodeAck(const uint8_t* data, int count);
    CommsStatus DecodeSampleIntervalAck(const uint8_t* data, int count);
    CommsStatus DecodeIdentification(const uint8_t* data, int count);
    CommsStatus DecodeRunText(const uint8_t* data, int count);
    CommsStatus DecodeRunHeader(const uint8_t* data, int count);
    CommsStatus DecodeDataBlock(const uint8_t* data, int count);
    CommsStatus DecodeMeterReadings(const uint8_t* data, int count);
    CommsStatus DecodeScanWindow(const uint8_t* data, int count);
    CommsStatus DecodeSleep();
    CommsStatus DecodeErrorReply();
    CommsStatus DecodeCReply() { return CommsResult::Success; }
    CommsStatus DecodeTReply() { return CommsResult::Success; }
    CommsStatus DecodeBracketReply() { return CommsResult::Success; }

    CommsStatus DecodeChannelInfo(const uint8_t* data, int channel, int count);
    void SetChannelIdent(int channel, const char* text, int length);
    CommsStatus DecodeEURange(const uint8_t* data, int channel, int count);
    CommsStatus DecodeHardwareRanges(const uint8_t* data, int channel, int count);
    CommsStatus DecodeRangeInfo(const uint8_t* data, int count);
    CommsStatus ApplyChannelRange(const uint8_t* data, int channel, int count);
    CommsStatus DecodeAlarmAck();
    CommsStatus DecodeAlarmDetails(const uint8_t* data, int number, int count);
    CommsStatus DecodeTransmitterStatus(const uint8_t* data, int count);
    void RequestTransmitterStatus();

    // The configuration read chain (one step per real memory reply, driven by the comms window's task word)
    // and the command senders.
    void CheckCfgCache();
    CommsStatus DispatchTaskStep(const uint8_t* data, int count);
    void RequestBasicRangeInfo();
    void ProbeAlarmInfo();
    void RequestRestOfAlarmInfo();
    void RequestEUHWRangesInfo();
    void RequestRestOfRangeInfo();
    void RequestUpdatedChannelInfo();
    void RequestUpdatedAlarmPrograms();
    // From the edit-channel dialog's working copy (WorkingCopy, which must be set).
    void SendChannelSetup();
    // The alarm edit window's 20 programs; those marked Changed are sent.
    void SendAlarmPrograms(const std::array<AlarmProgramStruct, AlarmProgramCount>& programs);
    void SetLoggerClock();
    void SetLoggerClockAndRefresh();
    void SendBrenlowTable();
    // The four-coefficient table of SendBrenlowTable: 255 values, and the first whole temperature it covers.
    struct BrenlowTable {
        std::array<uint16_t, 255> values{};
        int start = 0;
    };
    BrenlowTable ComputeBrenlowTable() const;
    // The edit-channel dialog's 125 channel records once it has filled them; null after AllocTables.
    channelmodel* WorkingCopy = nullptr;

    // The configuration cache (<MarlotsPath>/<serial number>.cfg) and the software-alarm file
    // (<SetupPath>/<serial number>.das).
    struct CfgChecksums {
        uint8_t chanAdd = 0, chanXor = 0, rangeAdd = 0, rangeXor = 0;
    };
    QString CfgFilePath() const; // empty when no cache file bears the serial number (letter case counts)
    QString DasFilePath() const;
    bool FirmwareMatches();
    bool CfgChecksumsMatch() const;
    bool LoadCfgCache(int level); // 0 names, 1 channels, ranges and alarms, 2 also the offline state
    bool SaveCfgCache(); // false when nothing was written; the first failure of a contact is told
    bool CfgWriteFailureTold = false;
    // The cache at the end of a contact: written only when this contact's configuration was read whole (by the
    // read chain or from the cache), so a read that failed part way leaves the last good cache as it was.
    void SaveCfgCacheIfWhole();
    bool ConfigurationWhole = false; // the channels, ranges and alarms of this contact are all known
    CfgChecksums ComputeCfgChecksums();
    void LoadDasFile();
    void ClampDasAlarms();
    bool SaveDasFile();           // false, after a message, when the file could not be written

    uint8_t SetupModified = 0;
    uint8_t FindingMemorySize = 0;
    std::atomic<char> LogStatus{0}; // '0' Reset, '1' Not Logging, '2' Waiting to log, '3' Logging, '4' Offline
    char MemMode = 0;               // '0' Hold, '1' Continuous
    char ExtTrig = 0;               // '0' Off, '1' Records, '2' Runs, '3' Alarm Records, '4' Alarm Runs
    char LogMode = 0;               // '0' Interval, '1' Average, '2' Event, '3' Int+Event, '4' Ave+Event
    int32_t TotalMemory = 0;        // readings
    int32_t MemoryInUse = 0;
    int32_t SensorOn = 0;
    uint8_t DateFormat = 0;
    double RealTime = 0, StartTime = 0, RealDate = 0, StartDate = 0;
    double ScanInt = 0, LogInt = 0; // fractions of a day
    int32_t MemoryUsed = 0;
    int32_t DownloadLength = 0;
    int32_t MemoryFree = 0;
    int32_t RunLength = 0;
    uint8_t NoChannels = 0;
    uint8_t NoTransmitters = 0;
    uint8_t UsedChans = 0;
    uint8_t LastRange = 0;          // highest range index within any channel's hardware limits
    uint8_t FirstRange = 0;         // lowest such index
    uint8_t RunCount = 0;
    float BatVolts = 0;
    float BatWarningLevel = 6;
    uint8_t CheckBatVolts = 0;
    float ExtSupp = 0;
    char SerialNo[12] = {};
    std::atomic<uint32_t> NetworkAddress{0};
    char RunText[44] = {};
    float Firmware = 0;
    std::atomic<uint8_t> Network{0};
    uint8_t ButtonsEnabled = 0;
    uint8_t IdentsEdited = 0;
    uint8_t AlarmsAvailable = 0;
    uint8_t AlarmType = 0;          // 0 software, 1 start and stop, 2 start only, 3 flags and delay, 5 programs, 6 log period
    int32_t FastDigits = 0;
    int32_t FastLogging = 0;
    QString Name;
    std::atomic<int32_t> MultiBlockState{0}; // 0 untested, 1 testing, 2 multi-block, 3 single-block
    uint8_t FirmwareMatch = 0;
    uint8_t ChecksumMatch = 0;
    uint8_t CfgAddChecksum = 0;
    uint8_t CfgXorChecksum = 0;
    uint8_t ExtendedIdent = 0;
    int32_t SpecialMode = 0;        // 0 none, 1 daily scan window, 2 four-coefficient table
    int32_t ScanStartHour = 0;
    int32_t ScanStopHour = 0;
    double CoeffA = 0, CoeffB = 0, CoeffC = 0, CoeffD = 0;
    std::unique_ptr<channelmodel[]> Channels;         // NoChannels records, or null
    std::unique_ptr<TransmitterStruct[]> Transmitters; // NoChannels records, or null
    RangeTable Ranges;
    std::array<AlarmProgramStruct, AlarmProgramCount> AlarmPrograms;

    // Registry values, read at construction and written at destruction (and by the preferences' OK).
    void WriteRegistryValues() const;

private:
    void ReadRegistryValues();

    // Runs fn on the thread of the timer: at once from that thread, else posted to it.
    static void onTimerThread(QTimer* timer, std::function<void()> fn);

    MarlotHost* Host = nullptr;

    // Shared by the reply decoders.
    using ClockFieldParser = bool (*)(const char* text, double& result);
    MarlotReplyHost& Replies() const;
    bool ChannelExists(int channel) const;
    void ShowReplyMessage(const QString& text, int flags);
    void QueueStatusRecord(int memoryThousands);
    CommsStatus DecodeClockField(const uint8_t* data, int count, ClockFieldParser parse, double& field,
                                 const int (&textIds)[2]);
    void ReportBadClockField(const int (&textIds)[2]);
    CommsStatus DecodeActionReply(const uint8_t* data, int count, int failureTextId);
    void DecodeExtendedIdentification(const ReplyBytes& reply);
    void StoreChannelRange(channelmodel& channel, uint8_t range, const ReplyBytes& record);
    void StoreEURangeRecord(channelmodel& channel, const ReplyBytes& record);
    void DecodeChannelAlarm(const ReplyBytes& reply, int channel);
    void DecodeAlarmProgram(const ReplyBytes& reply, int number);

    // Shared by the configuration chain and the senders.
    void QueueTaskTrigger(uint8_t task);
    void QueueChannelCommand(char letter, int channel);
    void QueueEURangeSetting(int channel, const channelmodel& copy);
    void QueueRangeSetting(int channel, const channelmodel& copy);
    void QueueChannelAlarm(int channel, const channelmodel& copy);
    void QueueAlarmProgram(int number, const AlarmProgramStruct& program);
    void AdoptSoftwareAlarms(channelmodel& channel, const channelmodel& copy);
    void EndSettingsBatch(bool alarmsSent, uint8_t task);
    void FinishConfigurationRead();
    void FinishFromCache();
    void QueueClock(double date, double time);
    bool RangeWithinSomeChannel(int range) const;
    int LastKnownRange() const;
    std::array<bool, AlarmProgramCount> ProgramsSent{};

    // Shared by the caches.
    bool RangeIndexUsable(int range) const;
    MarlotReplyHost* ReplyHost = nullptr;
    AwakeDeadline AwakeTimer;
    std::unique_ptr<QTimer> AwakeExpiry; // shows "asleep" when the awake deadline passes
};

extern TMarlot* MarlotModel;

// Values of the model's registry key and their defaults.
namespace MarlotSettings {
inline const QString Key = QStringLiteral("\\Software\\Corvane\\Kestrum\\Settings");
constexpr bool DefaultNetwork = false;
constexpr int DefaultRefreshTimerMs = 30000;
constexpr bool DefaultCheckBatVolts = false;
constexpr double DefaultBatWarningLevel = 6.0;
} // namespace MarlotSettings
