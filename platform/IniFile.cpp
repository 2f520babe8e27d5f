/*
 * Holds the whole INI file in memory as a vector of Line records, each keeping its raw bytes and
 * line end beside the parsed kind, name and value. Reads search this vector. Writes replace one
 * line or insert new ones. updateFile joins bytes and endings again, so untouched lines are
 * written back byte for byte. Lookups take the first header of a section, compared
 * case-insensitively, and end it at the next header of any name. Every edit sets changed, which
 * the destructor checks to save.
 */
#include "platform/IniFile.h"

#include "platform/Cp1252.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QSaveFile>
#include <limits>
#include <optional>
#include <vector>

namespace platform {
namespace {

const QByteArray LineEnd = "\r\n";

// One line of the file as read (its bytes and its own line end are written back unchanged unless the line
// is edited), with what it means.
struct Line {
    enum Kind { Other, Section, Entry } kind = Other;
    QByteArray bytes;  // without the line end
    QByteArray ending; // "\r\n", "\n" or "" for a last line without one
    QString name;      // the section or key name, trimmed
    QString value;     // an entry's value, trimmed
};

Line parseLine(QByteArray bytes, QByteArray ending, bool firstLine)
{
    Line line{Line::Other, std::move(bytes), std::move(ending), {}, {}};
    QByteArray content = line.bytes;
    // The UTF-8 byte-order mark is skipped only for parsing; line.bytes keeps it, so it is written
    // back.
    if (firstLine && content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    const QString text = fromCp1252(content).trimmed();
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        line.kind = Line::Section;
        // A header without ']' takes the rest of the line as its name: "[Main" gives "Main".
        line.name = text.mid(1, close < 0 ? -1 : close - 1).trimmed();
        return line;
    }
    if (text.startsWith(u';'))
        return line;
    const qsizetype equals = text.indexOf(u'=');
    // A line with no '=' stays Other and is only carried through.
    if (equals <= 0)
        return line;
    line.kind = Line::Entry;
    line.name = text.left(equals).trimmed();
    line.value = text.mid(equals + 1).trimmed();
    return line.name.isEmpty() ? Line{Line::Other, line.bytes, line.ending, {}, {}} : line;
}

std::vector<Line> parseFile(const QByteArray& data)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype newline = data.indexOf('\n', start);
        const qsizetype end = newline < 0 ? data.size() : newline;
        // Only a '\r' directly before '\n' counts as part of the line end; a '\r' elsewhere stays
        // in the content.
        const bool crlf = newline > start && data[newline - 1] == '\r';
        const qsizetype contentEnd = crlf ? end - 1 : end;
        // A last line without '\n' gets an empty ending, so the file is not given a line end it
        // never had.
        const QByteArray ending = newline < 0 ? QByteArray() : crlf ? LineEnd : QByteArray("\n");
        lines.push_back(parseLine(data.mid(start, contentEnd - start), ending, lines.empty()));
        // Data ending in '\n' yields no extra empty line after it.
        start = newline < 0 ? data.size() : newline + 1;
    }
    return lines;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Quotes around a whole value are dropped when it is read.
QString unquoted(const QString& value)
{
    // "'abc'" and "\"abc\"" give abc; a value whose two ends differ, such as "\"abc'", is kept
    // whole.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// A value cannot span lines: a line break in it would start a new entry.
QString singleLine(QString value)
{
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

std::optional<qlonglong> parseInteger(const QString& text)
{
    bool ok = false;
    qlonglong number = 0;
    // "0x1F" reads as 31. A bare "0x" is parsed as decimal and fails. Anything outside the int
    // range also fails, so readInteger uses its fallback rather than cutting the number down.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        number = text.mid(2).toLongLong(&ok, 16);
    else
        number = text.toLongLong(&ok, 10);
    if (!ok || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return number;
}

} // namespace

struct IniFile::State {
    QString fileName;
    std::vector<Line> lines;
    bool changed = false;

    // Index of the first header of section, or -1.
    qsizetype sectionStart(const QString& section) const
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Line::Section && sameName(lines[i].name, section))
                return qsizetype(i);
        return -1;
    }

    // One past the last line of the section that starts at start.
    qsizetype sectionEnd(qsizetype start) const
    {
        qsizetype i = start + 1;
        while (i < qsizetype(lines.size()) && lines[i].kind != Line::Section)
            ++i;
        return i;
    }

    qsizetype entryIndex(const QString& section, const QString& key) const
    {
        const qsizetype start = sectionStart(section);
        if (start < 0)
            return -1;
        // Only the first section of that name is searched; a key under a later repeated header is
        // not found.
        for (qsizetype i = start + 1; i < sectionEnd(start); ++i)
            if (lines[i].kind == Line::Entry && sameName(lines[i].name, key))
                return i;
        return -1;
    }

    const Line* entry(const QString& section, const QString& key) const
    {
        const qsizetype i = entryIndex(section, key);
        return i < 0 ? nullptr : &lines[i];
    }

    void insertLine(qsizetype at, const QString& text)
    {
        // Appending after a last line that had no line end gives that line CR LF first, so the new
        // text starts on its own line.
        if (at > 0 && lines[at - 1].ending.isEmpty())
            lines[at - 1].ending = LineEnd;
        // The new line is parsed from its encoded bytes, so its kind, name and value are those a
        // later read of the file would give.
        lines.insert(lines.begin() + at, parseLine(toCp1252(text), LineEnd, at == 0));
    }

    void write(const QString& section, const QString& key, const QString& value)
    {
        const QString cleanValue = singleLine(value);
        const qsizetype existing = entryIndex(section, key);
        if (existing >= 0) {
            Line& line = lines[existing];
            // Writing the value already held leaves both the line and changed untouched.
            if (line.value == cleanValue)
                return;
            // Keep the key as it is spelt in the file, with its blanks around "=".
            qsizetype valueStart = line.bytes.indexOf('=') + 1;
            while (valueStart < line.bytes.size() && (line.bytes[valueStart] == ' ' || line.bytes[valueStart] == '\t'))
                ++valueStart;
            const QByteArray head = line.bytes.left(valueStart);
            line = parseLine(head + toCp1252(cleanValue), line.ending, existing == 0);
        } else {
            qsizetype start = sectionStart(section);
            if (start < 0) {
                // A new section goes at the end of the file, after a blank line unless the last
                // line is already blank.
                if (!lines.empty() && !fromCp1252(lines.back().bytes).trimmed().isEmpty())
                    insertLine(qsizetype(lines.size()), QString());
                start = qsizetype(lines.size());
                insertLine(start, u'[' + section + u']');
            }
            qsizetype at = sectionEnd(start);
            // The entry goes straight after the section's last entry, so blank and comment lines
            // before the next header stay below it. In a section with no entries it goes right
            // after the header.
            while (at - 1 > start && lines[at - 1].kind != Line::Entry)
                --at;
            insertLine(at, key + u'=' + cleanValue);
        }
        changed = true;
    }
};

// A missing or unreadable file starts as an empty one, with no error reported.
IniFile::IniFile(const QString& fileName) : d(new State{fileName, {}, false})
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        d->lines = parseFile(file.readAll());
}

// Changes not saved yet are saved now, as the profile functions wrote each change at once.
IniFile::~IniFile()
{
    // Saves only when something changed since loading or the last successful save.
    if (d->changed)
        updateFile();
    delete d;
}

QString IniFile::fileName() const { return d->fileName; }

bool IniFile::sectionExists(const QString& section) const { return d->sectionStart(section) >= 0; }

bool IniFile::valueExists(const QString& section, const QString& key) const { return d->entry(section, key) != nullptr; }

QStringList IniFile::sections() const
{
    QStringList names;
    // Names keep the spelling of their first header; headers differing only in case are listed
    // once.
    for (const Line& line : d->lines)
        if (line.kind == Line::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names << line.name;
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    const qsizetype start = d->sectionStart(section);
    if (start < 0)
        return names;
    for (qsizetype i = start + 1; i < d->sectionEnd(start); ++i)
        if (d->lines[i].kind == Line::Entry && !names.contains(d->lines[i].name, Qt::CaseInsensitive))
            names << d->lines[i].name;
    return names;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    const Line* line = d->entry(section, key);
    return line ? unquoted(line->value) : fallback;
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const
{
    return int(parseInteger(readString(section, key)).value_or(fallback));
}

bool IniFile::readBool(const QString& section, const QString& key, bool fallback) const
{
    // Any non-zero integer reads as true; text that is not an integer gives the fallback.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString& section, const QString& key, double fallback) const
{
    QString text = readString(section, key);
    // Files written where the decimal separator is a comma.
    if (!text.contains(u'.') && text.count(u',') == 1)
        text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : fallback;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    d->write(section, key, value);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    d->write(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    d->write(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString& section, const QString& key, double value)
{
    // 15 significant digits in 'g' form, so 0.1 is written as "0.1".
    d->write(section, key, QString::number(value, 'g', 15));
}

void IniFile::eraseSection(const QString& section)
{
    // Repeats until no header of that name remains, so every repeated section goes with all its
    // lines.
    for (qsizetype start = d->sectionStart(section); start >= 0; start = d->sectionStart(section)) {
        d->lines.erase(d->lines.begin() + start, d->lines.begin() + d->sectionEnd(start));
        d->changed = true;
    }
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    // Repeats so that every entry of that key in the section's first occurrence goes.
    for (qsizetype i = d->entryIndex(section, key); i >= 0; i = d->entryIndex(section, key)) {
        d->lines.erase(d->lines.begin() + i);
        d->changed = true;
    }
}

void IniFile::clear()
{
    d->lines.clear();
    // Marked changed so that even an empty file is saved over the old one.
    d->changed = true;
}

bool IniFile::updateFile(QString* reason)
{
    QByteArray bytes;
    for (const Line& line : d->lines)
        bytes += line.bytes + line.ending;
    QSaveFile file(d->fileName);
    // changed is cleared only on success, so a failed save is tried again by the destructor.
    if (!platform::saveWhole(file, bytes)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    d->changed = false;
    return true;
}

} // namespace platform
