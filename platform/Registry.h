#pragma once
// The per-user settings store that stands for the registry. One text file per user holds every key of both
// roots; Kestrum, Tollin and the translation library share it. A Registry object is a handle on one key at a
// time, like the class library's registry object: reads come from a snapshot taken when the key is opened,
// writes are collected and merged into the file (under a file lock, written atomically) when the key is closed
// or the handle destroyed, so two processes writing different values both keep their writes.
//
// Keys exist even when empty, so "key missing" and "value missing" stay apart. Key paths ("\Software\...")
// and value names compare case-insensitively and keep the spelling they were created with.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

enum class RegistryRoot { CurrentUser, ClassesRoot };

class Registry {
public:
    explicit Registry(RegistryRoot root = RegistryRoot::CurrentUser);
    ~Registry(); // closes the key, writing pending changes
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The store file of this user. Tests point it elsewhere; by default it lies under the XDG config folder.
    static QString storeFile();
    static void setStoreFile(const QString& path);
    // After a fatal error the program ends without saving: from then on this process writes nothing to the
    // store (pending changes are dropped when their keys close).
    static void discardWrites(bool discard);

    bool keyExists(const QString& keyPath) const;
    // Opens keyPath, closing the key open before. A path without a leading "\" is taken below the open key.
    // Without canCreate a missing key is not made and false comes back, the open key staying open; with it
    // the key and its parents are made when the key is closed.
    bool openKey(const QString& keyPath, bool canCreate);
    bool openKeyReadOnly(const QString& keyPath) { return openKey(keyPath, false); }
    // Writes the pending changes of the open key; returns false when the store could not be written.
    bool closeKey();
    bool deleteKey(const QString& keyPath); // the key, its values and its subkeys; written at once. Closes
                                            // the open key when it was among them.
    bool isOpen() const;
    QString currentPath() const; // "\Software\..." as the key is spelt in the store; "" when none is open

    bool valueExists(const QString& name) const;
    QStringList valueNames() const;
    QStringList subKeyNames() const;
    bool deleteValue(const QString& name);

    // Reads give the fallback when the value is missing or of another type.
    int readInteger(const QString& name, int fallback = 0) const;
    QString readString(const QString& name, const QString& fallback = {}) const;
    bool readBool(const QString& name, bool fallback = false) const; // stored as an integer, non-zero is true
    double readFloat(const QString& name, double fallback = 0.0) const; // 8-byte float, exact round trip
    std::optional<QByteArray> readBinary(const QString& name) const;

    // Writes need an open key; they return false without one.
    bool writeInteger(const QString& name, int value);
    bool writeString(const QString& name, const QString& value);
    bool writeBool(const QString& name, bool value);
    bool writeFloat(const QString& name, double value);
    bool writeBinary(const QString& name, const QByteArray& value);

private:
    struct State;
    State* d;
};

} // namespace platform
