#include "TEnergyLogger.h"

#include "kestrum/core/PendingCommands.h"

TEnergyLogger* EnergyLogger = nullptr;

// Energy loggers come with their own windows in a later part of the program; until then each operation says
// that they are not available.

namespace {
void reportEnergyLoggersNotAvailable() { reportNotAvailable(QStringLiteral("Energy loggers")); }
} // namespace

void TEnergyLogger::DispatchReply(const uint8_t*, uint8_t, char, int) { reportEnergyLoggersNotAvailable(); }

void TEnergyLogger::OnConnected() { reportEnergyLoggersNotAvailable(); }

void TEnergyLogger::LoadMulticubeInfo() { reportEnergyLoggersNotAvailable(); }

void TEnergyLogger::StartDownload(const uint8_t*, int) { reportEnergyLoggersNotAvailable(); }

void TEnergyLogger::RequestReadings() { reportEnergyLoggersNotAvailable(); }

void TEnergyLogger::ShowMeterSetup() { reportEnergyLoggersNotAvailable(); }

void TEnergyLogger::ShowMeterReadings() { reportEnergyLoggersNotAvailable(); }

void TEnergyLogger::SaveSetupFile() { reportEnergyLoggersNotAvailable(); }

bool TEnergyLogger::SendSetupFile()
{
    reportEnergyLoggersNotAvailable();
    return false;
}

void TEnergyLogger::SaveLoggerIni() { reportEnergyLoggersNotAvailable(); }

void TEnergyLogger::EnableForLogStatus() { reportEnergyLoggersNotAvailable(); }
