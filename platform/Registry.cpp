/*
 * Implements the Registry handle and RegistryBatch on top of RegistryStore. A handle turns each
 * key path into a full normalised path with its root. It reads from a snapshot loaded when the key
 * opens, and records each write both into that snapshot and into a pending list. Closing the key
 * either hands the pending list to the innermost RegistryBatch alive on the same thread, or merges
 * it into the store file with one RegistryStore::update. A process-wide flag set by discardWrites
 * makes both paths drop their changes instead.
 */
#include "platform/Registry.h"

#include "platform/RegistryBatch.h"
#include "platform/RegistryStore.h"

#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Empty means the default location; setStoreFile fills it.
QString& storeFileOverride()
{
    static QString path;
    return path;
}

// Read by every close, commit and deleteKey on any thread, hence atomic.
std::atomic<bool> writesDiscarded{false};

// Any root other than ClassesRoot gives the current-user name.
QString rootName(RegistryRoot root)
{
    return root == RegistryRoot::ClassesRoot ? QStringLiteral("HKEY_CLASSES_ROOT") : QStringLiteral("HKEY_CURRENT_USER");
}

// A change waiting to be merged into the file when the key is closed.
struct PendingChange {
    // keyPath is a full normalised path with its root; DeleteValue uses only value.name.
    enum Kind { CreateKey, SetValue, DeleteValue } kind;
    QString keyPath;
    RegistryValue value;
};

void applyTo(RegistryStore& store, const PendingChange& change)
{
    switch (change.kind) {
    case PendingChange::CreateKey: store.createKey(change.keyPath); break;
    case PendingChange::SetValue: store.setValue(change.keyPath, change.value); break;
    case PendingChange::DeleteValue: store.deleteValue(change.keyPath, change.value.name); break;
    }
}

void applyTo(RegistryStore& store, const std::vector<PendingChange>& changes)
{
    for (const PendingChange& change : changes)
        applyTo(store, change);
}

// The innermost live batch of this thread; each batch keeps the one it shadowed in State::outer,
// so batches on a thread must end in reverse order of creation.
thread_local RegistryBatch* gatheringBatch = nullptr;

} // namespace

struct RegistryBatch::State {
    std::vector<PendingChange> pending;
    QString error;
    RegistryBatch* outer;
};

// Pushes this batch onto the thread's chain; keys closed on this thread from now on feed it.
RegistryBatch::RegistryBatch() : d(new State{{}, {}, gatheringBatch}) { gatheringBatch = this; }

RegistryBatch::~RegistryBatch()
{
    // Popped before the final commit, so keys closed later go to the outer batch or to the file.
    // An inner batch writes its own changes rather than passing them outward, and the result of
    // this last commit is not reported.
    gatheringBatch = d->outer;
    commit();
    delete d;
}

bool RegistryBatch::commit()
{
    // After discardWrites(true) the gathered changes are dropped and commit reports success.
    if (writesDiscarded.load())
        d->pending.clear();
    if (d->pending.empty())
        return true;
    // Changes from every key are applied in order inside one locked read-modify-write, so a later
    // write of the same value wins.
    if (!RegistryStore::update(Registry::storeFile(), [this](RegistryStore& store) { applyTo(store, d->pending); },
                               &d->error))
        return false;
    // Cleared only after a successful write; on failure they stay for another commit, and d->error
    // holds the reason.
    d->pending.clear();
    return true;
}

QString RegistryBatch::errorString() const { return d->error; }

struct Registry::State {
    RegistryRoot root;
    QString openPath; // full path with the root, empty when no key is open
    // The store as read at openKey plus this handle's own recorded changes; every read comes from
    // here.
    RegistryStore snapshot;
    // Changes of the open key not yet written or handed to a batch, in the order made.
    std::vector<PendingChange> pending;

    QString fullPath(const QString& keyPath) const
    {
        // Example: with "HKEY_CURRENT_USER\Software" open, "Kestrum" gives
        // "HKEY_CURRENT_USER\Software\Kestrum". "\Kestrum", or any path when no key is open, goes
        // below the root, and normalisation removes the doubled backslash a leading one makes.
        const bool relative = !keyPath.startsWith(u'\\') && !openPath.isEmpty();
        return RegistryStore::normalisedPath((relative ? openPath : rootName(root)) + u'\\' + keyPath);
    }

    // The file as it is now, with this handle's unwritten changes.
    RegistryStore currentStore() const
    {
        // Re-read at each call, so changes other handles have written count. Changes handed to a
        // batch but not yet committed are not in the file and are not seen.
        RegistryStore store = RegistryStore::load(storeFile());
        applyTo(store, pending);
        return store;
    }

    void record(PendingChange change)
    {
        // Applied to the snapshot at once, so this handle reads its own writes before they reach
        // the file.
        applyTo(snapshot, change);
        pending.push_back(std::move(change));
    }

    bool write(const QString& name, RegistryValue value)
    {
        if (openPath.isEmpty())
            return false;
        value.name = name;
        record({PendingChange::SetValue, openPath, std::move(value)});
        return true;
    }

    const RegistryValue* find(const QString& name) const
    {
        return openPath.isEmpty() ? nullptr : snapshot.value(openPath, name);
    }
};

Registry::Registry(RegistryRoot root) : d(new State{root, {}, {}, {}}) {}

Registry::~Registry()
{
    // Writes pending changes or hands them to a batch; a failed write is not reported from here.
    closeKey();
    delete d;
}

QString Registry::storeFile()
{
    if (!storeFileOverride().isEmpty())
        return storeFileOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Corvane/registry.reg");
}

void Registry::setStoreFile(const QString& path) { storeFileOverride() = path; }

void Registry::discardWrites(bool discard) { writesDiscarded.store(discard); }

bool Registry::keyExists(const QString& keyPath) const { return d->currentStore().keyExists(d->fullPath(keyPath)); }

// A key that cannot be opened leaves the key open before as it was.
bool Registry::openKey(const QString& keyPath, bool canCreate)
{
    // Resolved against the key still open, before it is closed, so relative paths descend from it.
    const QString path = d->fullPath(keyPath);
    // Both refusals come before closeKey, so a failed open leaves the open key, its snapshot and
    // its pending changes untouched. The existence test includes this handle's unwritten changes.
    if (!RegistryStore::isValidKeyPath(path) || (!canCreate && !d->currentStore().keyExists(path)))
        return false;
    // Writes or batches the old key's changes first, so the fresh snapshot below can contain them.
    closeKey();
    d->snapshot = RegistryStore::load(storeFile());
    // Checked again against the file as now read; with canCreate the key is recorded for creation,
    // which also puts it into the snapshot.
    if (!d->snapshot.keyExists(path)) {
        if (!canCreate)
            return false;
        d->record({PendingChange::CreateKey, path, {}});
    }
    // Keeps the stored spelling: opening "\Software\kestrum" when the file holds
    // "...\Software\Kestrum" gives "HKEY_CURRENT_USER\Software\Kestrum".
    d->openPath = d->snapshot.spellingOf(path);
    return true;
}

bool Registry::closeKey()
{
    bool written = true;
    // Dropped even when a batch is gathering.
    if (writesDiscarded.load())
        d->pending.clear();
    // Inside a batch the changes move to it and true comes back; the write and any failure happen
    // at the batch's commit.
    if (!d->pending.empty() && gatheringBatch)
        std::move(d->pending.begin(), d->pending.end(), std::back_inserter(gatheringBatch->d->pending));
    else if (!d->pending.empty())
        written = RegistryStore::update(storeFile(), [this](RegistryStore& store) { applyTo(store, d->pending); });
    // The handle is reset whether or not the write succeeded, so after a false return the changes
    // are gone.
    d->pending.clear();
    d->openPath.clear();
    d->snapshot = {};
    return written;
}

bool Registry::deleteKey(const QString& keyPath)
{
    const QString path = d->fullPath(keyPath);
    // The key is looked for in the file plus this handle's pending changes; with writes discarded
    // nothing is deleted.
    if (writesDiscarded.load() || !RegistryStore::isValidKeyPath(path) || !d->currentStore().keyExists(path))
        return false;
    // Written at once under the lock, never gathered by a batch, even inside one.
    if (!RegistryStore::update(storeFile(), [&](RegistryStore& store) { store.deleteKey(path); }))
        return false;
    // Changes waiting for a deleted key must not bring it back; a deleted open key is closed.
    std::erase_if(d->pending, [&](const PendingChange& change) { return RegistryStore::isWithin(change.keyPath, path); });
    // Closing then writes nothing for the deleted key, since its pending changes were just erased.
    // Otherwise the snapshot drops the key, so subKeyNames stops listing it.
    if (RegistryStore::isWithin(d->openPath, path))
        closeKey();
    else
        d->snapshot.deleteKey(path);
    return true;
}

bool Registry::isOpen() const { return !d->openPath.isEmpty(); }

QString Registry::currentPath() const
{
    if (d->openPath.isEmpty())
        return {};
    // Drops the root: "HKEY_CURRENT_USER\Software\X" gives "\Software\X".
    return d->openPath.mid(d->openPath.indexOf(u'\\'));
}

bool Registry::valueExists(const QString& name) const { return d->find(name) != nullptr; }

QStringList Registry::valueNames() const { return isOpen() ? d->snapshot.valueNames(d->openPath) : QStringList(); }

QStringList Registry::subKeyNames() const { return isOpen() ? d->snapshot.subKeyNames(d->openPath) : QStringList(); }

bool Registry::deleteValue(const QString& name)
{
    // False with no key open, because find then gives null.
    if (!valueExists(name))
        return false;
    // The deletion needs only the name, so the value carries nothing else.
    RegistryValue value;
    value.name = name;
    d->record({PendingChange::DeleteValue, d->openPath, value});
    return true;
}

int Registry::readInteger(const QString& name, int fallback) const
{
    const RegistryValue* value = d->find(name);
    return value && value->type == RegistryValue::Integer ? value->integer : fallback;
}

QString Registry::readString(const QString& name, const QString& fallback) const
{
    const RegistryValue* value = d->find(name);
    return value && value->type == RegistryValue::String ? value->text : fallback;
}

// A value of another type also falls back: a String named Flag read with fallback true gives true.
bool Registry::readBool(const QString& name, bool fallback) const { return readInteger(name, fallback ? 1 : 0) != 0; }

double Registry::readFloat(const QString& name, double fallback) const
{
    const RegistryValue* value = d->find(name);
    return value && value->type == RegistryValue::Float ? value->number : fallback;
}

std::optional<QByteArray> Registry::readBinary(const QString& name) const
{
    const RegistryValue* value = d->find(name);
    if (value && value->type == RegistryValue::Binary)
        return value->bytes;
    return std::nullopt;
}

bool Registry::writeInteger(const QString& name, int value) { return d->write(name, RegistryValue::ofInteger(value)); }

bool Registry::writeString(const QString& name, const QString& value) { return d->write(name, RegistryValue::ofString(value)); }

bool Registry::writeBool(const QString& name, bool value) { return writeInteger(name, value ? 1 : 0); }

bool Registry::writeFloat(const QString& name, double value) { return d->write(name, RegistryValue::ofFloat(value)); }

bool Registry::writeBinary(const QString& name, const QByteArray& value) { return d->write(name, RegistryValue::ofBinary(value)); }


} // namespace platform
