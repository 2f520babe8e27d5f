// INI files travel between machines (logger caches, graph setups, schedules, meter files). Whatever a file
// holds, reading it never crashes, and adding one value to it and saving keeps every value it had.

#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

using Content = std::map<std::pair<QString, QString>, QString>;

Content contentOf(const platform::IniFile& ini)
{
    Content content;
    for (const QString& section : ini.sections())
        for (const QString& key : ini.keys(section))
            content.emplace(std::make_pair(section.toLower(), key.toLower()), ini.readString(section, key));
    return content;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.path() + "/fuzz.ini";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    Content expected;
    {
        platform::IniFile ini(path);
        expected = contentOf(ini);
        ini.writeString("Fuzz Added", "Key", "value");
        if (!ini.updateFile())
            std::abort();
    }
    expected[{"fuzz added", "key"}] = "value";
    const platform::IniFile reloaded(path);
    if (contentOf(reloaded) != expected)
        std::abort();
    return 0;
}
