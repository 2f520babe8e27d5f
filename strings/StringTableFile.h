#pragma once
// A string-table file ("Lexen.dll", "Lexfr.dll", "Lexde.dll", "Energy.dll"): texts by string id, data only.
//
// Layout, little-endian:
//   "KSTB"            4 bytes
//   format version    uint16, 1
//   reserved          uint16, 0
//   entry count       uint32
//   entries           each: id uint16 (1 or above, ascending), length uint16, then that many bytes of
//                     Windows-1252 text
// The file ends with the last entry. Anything else is a damaged file and does not load.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace strings {

struct StringTableEntry {
    int id;
    QString text;
};

class StringTableFile {
public:
    // Why a load failed, as the system's library loader numbers it.
    enum LoadError {
        NoError = 0,
        AccessDenied = 5,       // the file exists but cannot be read
        ModuleNotFound = 126,   // no such file
        BadFormat = 193,        // not a string-table file, or a damaged one
    };

    bool load(const QString& path);   // false with loadError() set; a failed load leaves the table empty
    bool parse(QByteArrayView bytes); // the same from bytes in memory
    LoadError loadError() const { return loadError_; }

    QString text(int id) const; // empty when the table has no such id

    // The bytes of a table file holding the entries; ids must ascend and fit in 16 bits, texts in 65535
    // bytes. Characters with no Windows-1252 byte become '?'.
    static QByteArray serialise(const std::vector<StringTableEntry>& entries);

private:
    bool fail(LoadError error);

    std::vector<QString> textsById_; // index = id; empty for ids the file does not hold
    LoadError loadError_ = NoError;
};

} // namespace strings
