// Build step: writes Kestrum's English string table as a string-table file ("Lexen.dll").
// Usage: make_string_table <output file>

#include "strings/EnglishStrings.h"
#include "strings/StringTableFile.h"

#include <QSaveFile>
#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_string_table <output file>\n");
        // Exit code 2 means wrong usage; 1 means the table could not be written.
        return 2;
    }
    std::vector<strings::StringTableEntry> entries;
    // The ids come from the table's entries, and each text comes from englishText for that id.
    for (const strings::StringEntry& entry : strings::englishStrings())
        entries.push_back({entry.id, strings::englishText(entry.id)});
    const QByteArray bytes = strings::StringTableFile::serialise(entries);
    // serialise returns an empty array only when it refuses an entry, since a table it writes
    // always holds its header.
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "make_string_table: the table cannot be written in the file format\n");
        return 1;
    }
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    // QSaveFile replaces the output only on commit, so a failed write leaves any earlier file as
    // it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "make_string_table: cannot write %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
