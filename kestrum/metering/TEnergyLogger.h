#pragma once
// The energy logger: a logger that reads a bus of energy meters. One global instance, EnergyLogger, made
// after the logger model and deleted last. While the main window is in energy mode its replies come here
// instead of to the logger dispatcher, and several main-window commands take their energy-logger form.

#include "MultStruct.h"
#include "kestrum/link/CommsStatus.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class EnergyLoggerHost;
namespace platform {
class IniFile;
}
class MarlotReplyHost;
class ReplyDispatcher;
class TMarlot;

class TEnergyLogger {
public:
    TEnergyLogger();
    TEnergyLogger(const TEnergyLogger&) = delete;
    TEnergyLogger& operator=(const TEnergyLogger&) = delete;

    ~TEnergyLogger();

    // The logger model whose shared decoders energy mode uses, the program around that model's decoders (for
    // the composite status) and the program around this one. Until attached, replies go nowhere.
    void Attach(TMarlot& model, MarlotReplyHost& replyHost, EnergyLoggerHost& host);

    // The reply dispatcher of energy mode: shared letters go to the logger model's decoders, energy letters
    // are handled here. Returns the new comms status word; replies that write none return statusNow.
    CommsStatus DispatchReply(const uint8_t* data, uint8_t commandByte, char letter, int count,
                              CommsStatus statusNow);
    void OnConnected();       // the first exchange of an energy-logger contact ended well
    void LoadMulticubeInfo(); // an identification reply of kind 'E': enter energy mode
    // The download window expects a header: the identification with one record per meter, then the run.
    void StartDownload(const uint8_t* identification, int count);
    void RequestMeterConfigs();             // 'c' for every meter in use
    void SendParameterSelection(int meter); // 's' with the meter's selection masks
    void RequestReadings();  // 'p' for every meter with a selected parameter
    void ClearMeters() { MeterCount = 0; }
    void SetLoggerName(const QString& name); // 'y' with the name in 20 bytes
    int BytesPerScan() const;
    int FindMeter(int address) const; // the last meter in use with this address, -1 when none
    void ShowMeterSetup();
    void ShowMeterReadings();
    bool SaveSetupFile();    // the open setup file; false when it could not be written
    bool SendSetupFile();    // true when the setup's records were queued
    void SaveLoggerIni();    // the logger's file, named by its serial number, in the logger-files folder
    void SaveMeterNames();
    void EnableForLogStatus();
    QString LoggerIniPath() const;

    std::array<MultStruct, MaxMeters> Meters;
    std::array<ChanStruct, ParameterCount> Params;
    uint8_t MeterCount = 0; // meters on the connected logger's bus
    bool ParamInfoPending = true;

private:
    CommsStatus DecodeMeterConfig(const uint8_t* data, int meter, int count);
    CommsStatus DecodeMeterProbe(const uint8_t* data, int count);
    CommsStatus DecodeCommErrors(const uint8_t* data, int count);
    CommsStatus DecodeReadings(const uint8_t* data, int meter, int count);
    CommsStatus DecodeLoggerName(const uint8_t* data, int count);
    CommsStatus DecodeIdentification(const uint8_t* data, int count);
    void ResetMeters();
    bool ReadMulticubeInfo();
    void ReadMeterNames();
    QString StoredMeterName(int address, int position) const;
    void WriteLoggerName();
    void UpdateLoggerIni(platform::IniFile& ini);
    void RefuseSetup(const QString& reason);
    void RequestStatus(); // 'O' and 'X'

    QByteArray SetupFileBytes() const;
    float ScaledReading(const MultStruct& meter, int parameter, uint32_t raw) const;
    int ReadingsWidth(const MultStruct& meter) const;
    int LastMeterAsked() const;
    void SetMeterCount(int count);

    TMarlot* Model = nullptr;
    std::unique_ptr<ReplyDispatcher> Dispatcher;
    EnergyLoggerHost* Host = nullptr;
};

extern TEnergyLogger* EnergyLogger;
