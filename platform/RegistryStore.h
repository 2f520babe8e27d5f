#pragma once
// The settings store's file: every key of both roots with its typed values, read from and written to one
// UTF-8 text file in a layout close to a registry export:
//
//   [HKEY_CURRENT_USER\Software\Corvane\Kestrum\Settings]
//   "ComPort"=dword:00000001
//   "FullPath"="/opt/kestrum/kestrum"
//   "Zoom"=float:1.25
//   "Window"=hex:0a,00,ff
//
// Key paths and value names compare case-insensitively and keep their first spelling. Lines that cannot be
// read are skipped. update() is the only writer: it merges a change into the file under an exclusive lock.

#include <QByteArray>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

namespace platform {

struct RegistryValue {
    enum Type { Integer, String, Float, Binary } type = Integer;
    QString name;
    int integer = 0;
    QString text;
    double number = 0.0;
    QByteArray bytes;

    static RegistryValue ofInteger(int value) { return {Integer, {}, value, {}, 0.0, {}}; }
    static RegistryValue ofString(const QString& value) { return {String, {}, 0, value, 0.0, {}}; }
    static RegistryValue ofFloat(double value) { return {Float, {}, 0, {}, value, {}}; }
    static RegistryValue ofBinary(const QByteArray& value) { return {Binary, {}, 0, {}, 0.0, value}; }

    bool operator==(const RegistryValue& other) const; // as the file would write them: floats bit for bit
};

class RegistryStore {
public:
    // An empty store when the file is missing. The file is read at every call; a text unchanged since this
    // process last read or wrote it is not parsed again.
    static RegistryStore load(const QString& fileName);
    static RegistryStore parse(const QByteArray& text);
    QByteArray serialise() const;
    // Locks the file, reads it again, applies change and writes the result atomically when it differs.
    // False when the file could not be locked or written; the file is then as it was, and reason (when
    // given) says why.
    static bool update(const QString& fileName, const std::function<void(RegistryStore&)>& change,
                       QString* reason = nullptr);

    // "HKEY_CURRENT_USER\\a\\\\b\\" -> "HKEY_CURRENT_USER\\a\\b"
    static QString normalisedPath(const QString& path);
    static bool isValidKeyPath(const QString& path); // a root and at least one name, no control characters
    static bool isWithin(const QString& path, const QString& ancestor); // the key itself or one below it

    bool keyExists(const QString& path) const;
    QString spellingOf(const QString& path) const; // as the key was created; path itself when missing
    void createKey(const QString& path);           // with its parents
    void deleteKey(const QString& path);           // with its subkeys
    QStringList subKeyNames(const QString& path) const;

    const RegistryValue* value(const QString& path, const QString& name) const;
    QStringList valueNames(const QString& path) const;
    void setValue(const QString& path, const RegistryValue& value); // makes the key when missing
    void deleteValue(const QString& path, const QString& name);

private:
    struct Key {
        QString path;
        std::vector<RegistryValue> values;
        bool operator==(const Key&) const = default;
    };
    static QString keyOf(const QString& path) { return path.toCaseFolded(); }
    const Key* find(const QString& path) const;
    Key& ensure(const QString& path);
    static void putValue(Key& key, const RegistryValue& value); // replaces a value of the same name

    // Shared by copies until one of them changes: a store is copied on every read of the settings.
    struct Keys : QSharedData {
        std::map<QString, Key> byFoldedPath; // a parent sorts before its children
    };
    QSharedDataPointer<Keys> keys_{new Keys};
};

} // namespace platform
