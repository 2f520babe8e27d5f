// The notes file beside a DAT file is outside input: whatever it holds, the comment column reads it without
// crashing, each comment stays within its length, and reading always comes to an end.

#include "palix1000/NotesColumn.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const std::string source = QFile::encodeName(folder.path()).toStdString() + "/run.dat";
    QFile notes(QFile::decodeName(palix::NotesColumn::notesPath(source).c_str()));
    if (!notes.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    notes.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    notes.close();

    palix::NotesColumn column;
    column.open(source);
    for (std::size_t line = 0; column.noteLoaded(); ++line) {
        if (line > size)
            std::abort(); // every note consumes at least its comma
        std::string out;
        column.appendDueNote(out, ',', std::numeric_limits<double>::infinity());
        if (out.size() > palix::NotesColumn::MaxTextLength + 3)
            std::abort();
    }
    return 0;
}
