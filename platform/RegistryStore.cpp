/*
 * Reads, edits and writes the settings file. load reads the whole file at each call and reuses a
 * cached parse when the text equals, byte for byte, what this process last read or wrote. parse
 * turns "[path]" lines into keys and "name"=data lines into typed values of the latest key. Keys
 * live in a map keyed by case-folded path, shared between copies until one changes. update is the
 * write path: it takes a lock file beside the store, reloads, applies the caller's change and
 * writes the serialised text only when the keys differ.
 */
#include "platform/RegistryStore.h"
#include "platform/FileLock.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {
namespace {

// Written first; parse ignores it, as it ignores every line starting with neither '[' nor a quote.
const QByteArray FileHeader = "; Corvane settings store: one file per user, written by the programs themselves\n";

// C0 controls and DEL; escaped in texts and refused in key paths.
bool isControl(char16_t ch) { return ch < 0x20 || ch == 0x7F; }

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const bool pairedSurrogate = (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                                     || (ch.isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate());
        if (ch == u'\\' || ch == u'"')
            out += u'\\' + QString(ch);
        else if (ch == u'\n')
            out += QLatin1String("\\n");
        else if (ch == u'\r')
            out += QLatin1String("\\r");
        else if (ch == u'\t')
            out += QLatin1String("\\t");
        else if (isControl(ch.unicode()) || (ch.isSurrogate() && !pairedSurrogate))
            out += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return u'"' + out + u'"';
}

// Reads a quoted, escaped text starting at pos (on the opening quote); pos ends after the closing quote.
std::optional<QString> unescaped(const QString& line, qsizetype& pos)
{
    if (pos >= line.size() || line[pos] != u'"')
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar ch = line[pos];
        if (ch == u'"') {
            ++pos;
            return out;
        }
        if (ch != u'\\') {
            out += ch;
            continue;
        }
        // A backslash at the end of the line leaves the text unclosed.
        if (++pos >= line.size())
            return std::nullopt;
        switch (line[pos].unicode()) {
        case u'\\': out += u'\\'; break;
        case u'"': out += u'"'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        case u't': out += u'\t'; break;
        case u'u': {
            bool ok = false;
            // The size test requires all four digit positions to exist, since mid of a short line
            // yields fewer digits that could still parse.
            const ushort code = line.mid(pos + 1, 4).toUShort(&ok, 16);
            if (!ok || pos + 4 >= line.size())
                return std::nullopt;
            out += QChar(code);
            // Moves to the last hex digit; the loop's ++pos steps past it.
            pos += 4;
            break;
        }
        // An unknown escape makes the whole line unreadable, so parse skips it.
        default: return std::nullopt;
        }
    }
    // Reached when the closing quote is missing.
    return std::nullopt;
}

QString floatText(double value)
{
    char buffer[64];
    // Without a format, std::to_chars gives the shortest text that reads back to the same double,
    // e.g. 1.25 as "1.25".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

std::optional<double> parseFloat(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    double value = 0.0;
    const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    // The whole text must be one number: "1.25x" is refused.
    if (result.ec != std::errc() || result.ptr != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

std::optional<QByteArray> parseHex(const QString& text)
{
    QByteArray bytes;
    // "hex:" alone is an empty byte array, not an error.
    if (text.isEmpty())
        return bytes;
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        // Parts may carry spaces; an empty part, as after a trailing comma, fails the whole value.
        const uint byte = part.trimmed().toUInt(&ok, 16);
        if (!ok || byte > 0xFF)
            return std::nullopt;
        bytes += char(byte);
    }
    return bytes;
}

QString dataText(const RegistryValue& value)
{
    switch (value.type) {
    // Writes the 32-bit pattern: -1 becomes dword:ffffffff, 1 becomes dword:00000001.
    case RegistryValue::Integer: return QStringLiteral("dword:%1").arg(quint32(value.integer), 8, 16, QLatin1Char('0'));
    case RegistryValue::String: return escaped(value.text);
    case RegistryValue::Float: return QStringLiteral("float:") + floatText(value.number);
    case RegistryValue::Binary: {
        QStringList parts;
        for (const char byte : value.bytes)
            parts << QStringLiteral("%1").arg(uchar(byte), 2, 16, QLatin1Char('0'));
        return QStringLiteral("hex:") + parts.join(u',');
    }
    }
    return {};
}

std::optional<RegistryValue> parseData(const QString& data)
{
    if (data.startsWith(u'"')) {
        qsizetype end = 0;
        const std::optional<QString> text = unescaped(data, end);
        // Text after the closing quote makes the value unreadable.
        if (!text || end != data.size())
            return std::nullopt;
        return RegistryValue::ofString(*text);
    }
    if (data.startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        const QString digits = data.mid(6);
        const uint number = digits.toUInt(&ok, 16);
        // More than eight digits are refused even when the value fits; ffffffff comes back as -1
        // through the int conversion.
        if (!ok || digits.size() > 8)
            return std::nullopt;
        return RegistryValue::ofInteger(int(number));
    }
    if (data.startsWith(QLatin1String("float:"))) {
        const std::optional<double> number = parseFloat(data.mid(6));
        return number ? std::optional(RegistryValue::ofFloat(*number)) : std::nullopt;
    }
    if (data.startsWith(QLatin1String("hex:"))) {
        const std::optional<QByteArray> bytes = parseHex(data.mid(4));
        return bytes ? std::optional(RegistryValue::ofBinary(*bytes)) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<RegistryValue> parseValueLine(const QString& line)
{
    qsizetype pos = 0;
    const std::optional<QString> name = unescaped(line, pos);
    // The '=' must follow the closing quote directly; a space there makes the line unreadable.
    if (!name || pos >= line.size() || line[pos] != u'=')
        return std::nullopt;
    const QString data = line.mid(pos + 1);
    std::optional<RegistryValue> value = parseData(data);
    if (value)
        value->name = *name;
    return value;
}

bool writeAtomically(const QString& fileName, const QByteArray& bytes, QString* reason)
{
    QSaveFile file(fileName);
    if (platform::saveWhole(file, bytes))
        return true;
    if (reason)
        *reason = file.errorString();
    return false;
}

bool failed(QString* reason, int error)
{
    if (reason)
        *reason = QString::fromLocal8Bit(std::strerror(error));
    return false;
}

// The whole text of a file, empty when it cannot be read. The store is read this way at every look at it.
QByteArray fileText(const QString& fileName)
{
    QFile file(fileName);
    // A missing file and an unreadable one both give empty text, which parses to an empty store.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The store last read or written with the text it was read from, so that the many keys a program opens in a
// row parse the file once. Only the text tells whether the file still holds it: the file's identity and
// times cannot, since a file system may hand a replaced file's inode to the next one and stamp both with the
// same time.
struct LastStore {
    QString fileName;
    QByteArray text;
    RegistryStore store;
};

// load and update may run on several threads; the mutex guards the single cached entry.
std::mutex lastStoreMutex;
std::optional<LastStore> lastStore;

std::optional<RegistryStore> rememberedStore(const QString& fileName, const QByteArray& text)
{
    const std::lock_guard lock(lastStoreMutex);
    if (lastStore && lastStore->fileName == fileName && lastStore->text == text)
        return lastStore->store;
    return std::nullopt;
}

void rememberStore(const QString& fileName, const QByteArray& text, const RegistryStore& store)
{
    const std::lock_guard lock(lastStoreMutex);
    lastStore = LastStore{fileName, text, store};
}

} // namespace

bool RegistryValue::operator==(const RegistryValue& other) const
{
    // Floats compare by bit pattern, matching their text: 0.0 and -0.0 differ ("0" against "-0"),
    // and a NaN equals a NaN with the same bits.
    return type == other.type && name == other.name && integer == other.integer && text == other.text
           && std::bit_cast<quint64>(number) == std::bit_cast<quint64>(other.number) && bytes == other.bytes;
}

RegistryStore RegistryStore::load(const QString& fileName)
{
    const QByteArray text = fileText(fileName);
    // Reused only for the same file name and identical text; anything else is parsed and becomes
    // the cached entry.
    if (std::optional<RegistryStore> remembered = rememberedStore(fileName, text))
        return std::move(*remembered);
    RegistryStore store = parse(text);
    rememberStore(fileName, text, store);
    return store;
}

RegistryStore RegistryStore::parse(const QByteArray& text)
{
    RegistryStore store;
    Key* currentKey = nullptr;
    for (const QByteArray& rawLine : text.split('\n')) {
        QString line = QString::fromUtf8(rawLine);
        // Removing CR makes files with CRLF line ends read the same.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString path = normalisedPath(line.mid(1, line.size() - 2));
            // A header with an invalid path sets no current key, so its value lines are skipped
            // until the next valid header. A repeated header reaches the same key again.
            currentKey = isValidKeyPath(path) ? &store.ensure(path) : nullptr;
        } else if (line.startsWith(u'"') && currentKey) {
            if (const std::optional<RegistryValue> value = parseValueLine(line))
                putValue(*currentKey, *value);
        }
    }
    return store;
}

QByteArray RegistryStore::serialise() const
{
    QString text;
    // Map order is case-folded path order, so a parent precedes its children. Values keep
    // insertion order, and empty keys are still written, so they survive a round trip.
    for (const auto& [folded, key] : keys_->byFoldedPath) {
        text += u'\n' + (u'[' + key.path + u']') + u'\n';
        for (const RegistryValue& value : key.values)
            text += escaped(value.name) + u'=' + dataText(value) + u'\n';
    }
    return FileHeader + text.toUtf8();
}

bool RegistryStore::update(const QString& fileName, const std::function<void(RegistryStore&)>& change, QString* reason)
{
    // The folder is made first; the reason for its failure comes from errno.
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return failed(reason, errno);
    // The lock on the companion ".lock" file is held until return, so the reload, change and write
    // below form one step for writers waiting here.
    const FileLock lock(fileName + QStringLiteral(".lock"), FileLock::Wait::UntilFree);
    if (!lock.held())
        return failed(reason, lock.error());
    // Reloaded under the lock, so values other processes wrote since this one last read are kept.
    RegistryStore store = load(fileName);
    // The copy shares the keys; change detaches store before modifying it, so before keeps the old
    // content.
    const RegistryStore before = store;
    change(store);
    // as_const keeps this read from detaching an unchanged store. With no difference nothing is
    // written unless the file is missing, so a first update still creates it.
    if (std::as_const(store).keys_->byFoldedPath == before.keys_->byFoldedPath && QFileInfo::exists(fileName))
        return true;
    const QByteArray text = store.serialise();
    if (!writeAtomically(fileName, text, reason))
        return false;
    // The written text becomes the cached one, so the next load need not parse it.
    rememberStore(fileName, text, store);
    return true;
}

QString RegistryStore::normalisedPath(const QString& path)
{
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

bool RegistryStore::isValidKeyPath(const QString& path)
{
    // The root must match exactly in case: "hkey_current_user\Software" is refused.
    const QString root = path.section(u'\\', 0, 0);
    if (root != QLatin1String("HKEY_CURRENT_USER") && root != QLatin1String("HKEY_CLASSES_ROOT"))
        return false;
    // In a normalised path a backslash means at least one name after the root, so a bare root is
    // refused.
    return path.contains(u'\\') && std::none_of(path.begin(), path.end(), [](QChar ch) { return isControl(ch.unicode()); });
}

bool RegistryStore::isWithin(const QString& path, const QString& ancestor)
{
    const QString folded = keyOf(path);
    const QString foldedAncestor = keyOf(ancestor);
    // The separator keeps "A\Bc" from counting as within "A\B".
    return folded == foldedAncestor || folded.startsWith(foldedAncestor + u'\\');
}

const RegistryStore::Key* RegistryStore::find(const QString& path) const
{
    const auto it = keys_->byFoldedPath.find(keyOf(path));
    return it == keys_->byFoldedPath.end() ? nullptr : &it->second;
}

RegistryStore::Key& RegistryStore::ensure(const QString& path)
{
    // Non-const access to keys_ first copies the map when other stores share it.
    if (const auto it = keys_->byFoldedPath.find(keyOf(path)); it != keys_->byFoldedPath.end())
        return it->second;
    const QStringList names = path.split(u'\\');
    Key* key = nullptr;
    QString partial;
    // Walks every prefix, root included, so each ancestor gets an entry; std::map references
    // survive later insertions, so key stays valid from one step to the next.
    for (const QString& name : names) {
        partial += (partial.isEmpty() ? QString() : QStringLiteral("\\")) + name;
        auto [it, inserted] = keys_->byFoldedPath.try_emplace(keyOf(partial));
        if (inserted)
            it->second.path = (key ? key->path + u'\\' : QString()) + name;
        key = &it->second;
    }
    return *key;
}

// Every key is stored with its parents, so a key exists exactly when it has an entry.
bool RegistryStore::keyExists(const QString& path) const { return find(path) != nullptr; }

QString RegistryStore::spellingOf(const QString& path) const
{
    const Key* key = find(path);
    return key ? key->path : path;
}

void RegistryStore::createKey(const QString& path) { ensure(path); }

void RegistryStore::deleteKey(const QString& path)
{
    // The separator in the prefix lets a sibling such as "...\Bc" survive deleting "...\B"; all
    // descendants sort together from lower_bound on.
    const QString prefix = keyOf(path) + u'\\';
    keys_->byFoldedPath.erase(keyOf(path));
    auto it = keys_->byFoldedPath.lower_bound(prefix);
    while (it != keys_->byFoldedPath.end() && it->first.startsWith(prefix))
        it = keys_->byFoldedPath.erase(it);
}

QStringList RegistryStore::subKeyNames(const QString& path) const
{
    const QString prefix = keyOf(path) + u'\\';
    QStringList names;
    const auto& keys = keys_->byFoldedPath;
    // Each ancestor has its own entry, so every direct child appears among the descendants. Deeper
    // keys repeat a first name, which the case-insensitive test filters out.
    for (auto it = keys.lower_bound(prefix); it != keys.end() && it->first.startsWith(prefix); ++it) {
        const QString name = it->second.path.mid(prefix.size()).section(u'\\', 0, 0);
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

const RegistryValue* RegistryStore::value(const QString& path, const QString& name) const
{
    const Key* key = find(path);
    if (!key)
        return nullptr;
    // Linear search; the pointer leads into this store and stays valid only until the store
    // changes.
    const auto it = std::find_if(key->values.begin(), key->values.end(), [&](const RegistryValue& value) {
        return value.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return it == key->values.end() ? nullptr : &*it;
}

QStringList RegistryStore::valueNames(const QString& path) const
{
    QStringList names;
    if (const Key* key = find(path))
        for (const RegistryValue& value : key->values)
            names << value.name;
    return names;
}

void RegistryStore::setValue(const QString& path, const RegistryValue& value) { putValue(ensure(path), value); }

void RegistryStore::putValue(Key& key, const RegistryValue& value)
{
    for (RegistryValue& existing : key.values) {
        // Example: writing "ZOOM" over a stored "Zoom" replaces the data and keeps "Zoom"; a name
        // not found is appended.
        if (existing.name.compare(value.name, Qt::CaseInsensitive) == 0) {
            const QString spelling = existing.name;
            existing = value;
            existing.name = spelling;
            return;
        }
    }
    key.values.push_back(value);
}

void RegistryStore::deleteValue(const QString& path, const QString& name)
{
    auto it = keys_->byFoldedPath.find(keyOf(path));
    // A missing key stays missing rather than being created.
    if (it == keys_->byFoldedPath.end())
        return;
    std::erase_if(it->second.values, [&](const RegistryValue& value) { return value.name.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace platform
