/*
 * Reads the notes file beside a source one note at a time and hands each note to the reading lines
 * as they go by. open derives the notes path, resets the state and loads the first note.
 * appendDueNote writes the loaded note once a line's elapsed seconds reach its time, then reads
 * the next one, so notes are used in file order, at most one per line. loaded_ gates both the
 * heading and the column: the first note that cannot be parsed leaves it false, and no later
 * comment is written.
 */
#include "palix1000/NotesColumn.h"

#include "palix1000/LineText.h"

#include <charconv>

namespace palix {
namespace {

// Caps the bytes gathered before the comma, so a damaged file with no comma is not read whole into
// memory.
constexpr qint64 MaxTimeFieldLength = 64;

// The seconds before the comma, read with '.' whatever the process's locale; leading blanks are skipped.
bool parseSeconds(const QByteArray& field, double& seconds)
{
    const char* begin = field.constData();
    const char* end = begin + field.size();
    while (begin != end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    // from_chars reads the "C" number syntax and stops at the first byte it cannot use, so "12.5 "
    // gives 12.5 and anything after the number is ignored.
    return std::from_chars(begin, end, seconds).ec == std::errc();
}

} // namespace

std::string NotesColumn::notesPath(const std::string& sourcePath)
{
    const std::size_t slash = sourcePath.rfind('/');
    const std::size_t dot = sourcePath.rfind('.');
    // A dot only counts as an extension when it comes after the last slash: "/data/run.dat" gives
    // "/data/run.not", but "/data.old/run" gives "/data.old/run.not".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? sourcePath.substr(0, dot) : sourcePath) + ".not";
}

void NotesColumn::open(const std::string& sourcePath)
{
    // The path bytes go through decodeName to become the QFile name; with no file or an unreadable
    // one, loaded_ stays false and no comment column appears.
    file_.setFileName(QFile::decodeName(notesPath(sourcePath).c_str()));
    seconds_ = -1.0;
    loaded_ = false;
    if (file_.open(QIODevice::ReadOnly))
        readNote();
}

void NotesColumn::readNote()
{
    // Cleared first, so any early return below ends the comments for the rest of the export.
    loaded_ = false;
    QByteArray timeField;
    char c = 0;
    while (true) {
        if (!file_.getChar(&c) || timeField.size() > MaxTimeFieldLength)
            return;
        if (c == ',')
            break;
        timeField += c;
    }
    // The byte after the comma is skipped without being checked.
    if (!parseSeconds(timeField, seconds_) || !file_.getChar(&c)) // the blank after the comma
        return;
    text_.clear();
    while (true) {
        if (!file_.getChar(&c))
            return; // a last note without its line feed is not complete
        if (c == '\n')
            break;
        // Text past MaxTextLength is dropped, but the rest of the line is still read so the next
        // note starts on its own line.
        if (text_.size() < MaxTextLength)
            text_ += c;
    }
    if (!text_.empty() && text_.back() == '\r')
        text_.pop_back();
    loaded_ = true;
}

void NotesColumn::appendHeadings(std::string& firstLine, std::string& secondLine, char separator) const
{
    if (!loaded_)
        return;
    LineText::appendQuotedField(firstLine, separator, "Comment");
    LineText::appendQuotedField(secondLine, separator, "");
}

void NotesColumn::appendDueNote(std::string& out, char separator, double elapsedSeconds)
{
    // A note at 30 s with lines at 20 s and 40 s goes on the 40 s line; a second note also at 30 s
    // goes on the line after that.
    if (!loaded_ || seconds_ > elapsedSeconds)
        return;
    LineText::appendQuotedField(out, separator, text_);
    readNote();
}

} // namespace palix
