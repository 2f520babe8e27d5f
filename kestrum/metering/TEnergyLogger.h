#pragma once
// The energy logger: a logger that reads a bus of energy meters. One global instance, EnergyLogger, made
// after the logger model and deleted last. While the main window is in energy mode its replies come here
// instead of to the logger dispatcher, and several main-window commands take their energy-logger form.

#include <cstdint>

class TEnergyLogger {
public:
    TEnergyLogger() = default;
    TEnergyLogger(const TEnergyLogger&) = delete;
    TEnergyLogger& operator=(const TEnergyLogger&) = delete;

    // The reply dispatcher of energy mode: shared letters go to the logger model's decoders, energy letters
    // are handled here; the result goes into the comms window's status word.
    void DispatchReply(const uint8_t* data, uint8_t commandByte, char letter, int count);
    void OnConnected();      // the first exchange of an energy-logger contact ended well
    void LoadMulticubeInfo(); // an identification reply of kind 'E': enter energy mode
    void StartDownload(const uint8_t* identification, int count);
    void RequestReadings();  // 'p' for every meter with a selected parameter
    void ShowMeterSetup();
    void ShowMeterReadings();
    void SaveSetupFile();    // the open setup file under the core's setup folder and name
    bool SendSetupFile();    // true when the setup's records were queued
    void SaveLoggerIni();    // the logger's file, named by its serial number, in the logger-files folder
    void EnableForLogStatus();

    uint8_t MeterCount = 0; // meters on the connected logger's bus
};

extern TEnergyLogger* EnergyLogger;
