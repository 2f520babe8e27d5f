#pragma once
// Files and the logger speak single-byte Windows-1252 text (the degree sign is 0xB0). Convert at the edges.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace platform {

QString fromCp1252(QByteArrayView bytes);
QString fromCp1252(std::string_view bytes);
// Characters with no Windows-1252 byte become '?'.
QByteArray toCp1252(QStringView text);
std::string toCp1252String(QStringView text);

} // namespace platform
