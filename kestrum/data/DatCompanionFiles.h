#pragma once
// The two small files looked up by a logger's serial text: "<serial>.cfg" in the logger-files folder gives
// the logger's name, "<serial>.dcm" in the data folder names the channels, one name per line.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace datcompanion {

// The logger-files folder belongs to the application core, above this library; the core installs its source
// at start-up. Until then the program folder, the core's own default, stands in.
void setLoggerFilesFolderSource(std::function<QString()> source);
QString loggerFilesFolder();

enum class CfgMatch { Missing, ExactName, OtherLetterCase };
// Looks for "<serial>.cfg"; on an exact match reads section "General", value "Name" (fallback when absent).
CfgMatch readLoggerName(const QString& serial, const QString& fallback, QString& name);

// The lines of "<serial>.dcm" in the folder of the Settings value "DataFilePath"; nothing when the value or
// the file is missing.
std::optional<QStringList> readChannelNameLines(const QString& serial);

} // namespace datcompanion
