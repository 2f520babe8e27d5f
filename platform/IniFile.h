#pragma once
// INI files with the Windows profile semantics: sections and keys compare case-insensitively, a blank may
// stand inside a key ("Chan ADD Checksum"), lines end in CR LF, the text is single-byte Windows-1252.
// Everything that is not changed is written back exactly as it was read (comments and odd lines included).
// A damaged file loads what can be read. Writes go to memory; updateFile() saves atomically, and the
// destructor saves changes that were not saved yet. A line break in a written value becomes a blank.

#include <QString>
#include <QStringList>

namespace platform {

class IniFile {
public:
    explicit IniFile(const QString& fileName); // reads the file when it exists
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    QString fileName() const;

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    QString readString(const QString& section, const QString& key, const QString& fallback = {}) const;
    int readInteger(const QString& section, const QString& key, int fallback = 0) const; // decimal or 0x hex
    bool readBool(const QString& section, const QString& key, bool fallback = false) const; // "0" is false
    double readFloat(const QString& section, const QString& key, double fallback = 0.0) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value); // "1" / "0"
    void writeFloat(const QString& section, const QString& key, double value);
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);
    void clear(); // every line goes: the next save writes a fresh file

    // Saves through a temporary file and a rename; false when the file could not be written (the old file
    // stays as it was), and reason (when given) says why.
    bool updateFile(QString* reason = nullptr);

private:
    struct State;
    State* d;
};

} // namespace platform
