#pragma once
// The comment column: notes kept beside the DAT file (the source's name with the extension "not"), one per line
// of the form "<seconds since the run's start>, <text>" ending in LF (a CR before it is dropped). A note goes on
// the first reading line at or after its time, at most one note per line. A notes file that is missing or
// damaged never fails the export: the comments stop where the file stops making sense.

#include <QFile>
#include <string>

namespace palix {

class NotesColumn {
public:
    static constexpr int MaxTextLength = 1000;

    // Opens the notes file of this source when there is one and reads its first note.
    void open(const std::string& sourcePath);
    bool noteLoaded() const { return loaded_; }

    void appendHeadings(std::string& firstLine, std::string& secondLine, char separator) const;
    // Appends the loaded note when it is due at this line and loads the next one.
    void appendDueNote(std::string& out, char separator, double elapsedSeconds);

    static std::string notesPath(const std::string& sourcePath);

private:
    void readNote();

    QFile file_;
    bool loaded_ = false;
    double seconds_ = -1.0;
    std::string text_;
};

} // namespace palix
