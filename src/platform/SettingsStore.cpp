#include "platform/SettingsStore.h"

#include "platform/FileLocks.h"
#include "platform/ModRegAPI.h"
#include "platform/SafeFiles.h"
#include "platform/SettingsChanges.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsLockWait.h"
#include "platform/SettingsMessages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>
#include <utility>

namespace cv {
namespace {

QString envFolder(const char* name, const QString& fallback) {
    const QString v = qEnvironmentVariable(name);
    return (!v.isEmpty() && QDir::isAbsolutePath(v)) ? v : fallback;
}

QString configHome() { return envFolder("XDG_CONFIG_HOME", QDir::homePath() + QLatin1String("/.config")); }
QString dataHome() { return envFolder("XDG_DATA_HOME", QDir::homePath() + QLatin1String("/.local/share")); }

RegChange regChange(RegChange::Kind kind, const QStringList& key, const QString& name = QString(),
                    const QString& data = QString(), const std::optional<QString>& expected = std::nullopt) {
    RegChange c;
    c.kind = kind;
    c.key = key;
    c.name = name;
    c.data = data;
    c.expected = expected;
    return c;
}

// One file of a hive, read afresh whenever it changed on disk. Changes not
// yet written (a batch's, or those that could not be saved) are kept and
// made again on every fresh read, so the program sees what it changed.
struct HiveFile {
    QString path;
    RegKey root;           // the file's content with the pending changes made
    QByteArray signature;  // of the file state read into root
    bool broken = false;
    QSet<QByteArray> reported; // damaged states already reported
    QString untold;            // a damaged state's message, shown once no lock is held
    PendingRegChanges pending;

    // Brings root up to date with the file; false when the file is damaged.
    bool refresh() {
        bool exists = false;
        const QByteArray sig = settingsFileSignature(path, &exists);
        if (sig == signature && !signature.isEmpty()) return !broken;
        signature = sig;
        broken = false;
        QString why;
        if (!exists || readSettingsFile(path, root, &why) == SettingsRead::Read) {
            if (!exists) root.clear();
            pending.reapply(root);
            return true;
        }
        broken = true;
        if (!reported.contains(sig)) {
            reported.insert(sig);
            untold = damagedSettingsFileText(path, why);
        }
        return false;
    }

    // Reads the file again whatever its signature says: a file put in place
    // can reuse an inode and match the size and time stamps of the state
    // held, so a write is made on the file itself as read under the lock.
    bool reload() {
        signature.clear();
        return refresh();
    }

    QString folder() const { return QFileInfo(path).absolutePath(); }

    bool save(QString* error) {
        const QByteArray bytes = settingsText(root);
        // Written larger than a settings file may be, it could not be read
        // back: the next start would find it damaged.
        if (bytes.size() > MaxSettingsFileBytes) {
            *error = QStringLiteral("they would be larger than the %1 MB a settings file can hold")
                         .arg(MaxSettingsFileBytes >> 20);
            signature.clear();
            return false;
        }
        tightenToOwner(folder());
        // Synced to disk before it replaces the old file, and readable by
        // the user alone: the settings name the data file and its options.
        const bool ok = writeFileAtomically(path, bytes, FileAccess::OwnerOnly, error);
        bool exists = false;
        // A failed write leaves the file as it was: read it again next time.
        signature = ok ? settingsFileSignature(path, &exists) : QByteArray();
        if (ok) pending.clear();
        return ok;
    }
};

} // namespace

struct SettingsStore::Impl {
    QHash<QString, std::shared_ptr<HiveFile>> files; // by path

    HiveFile& file(const QString& path) {
        auto& f = files[path];
        if (!f) { f = std::make_shared<HiveFile>(); f->path = path; }
        return *f;
    }

    // The writable file of a hive, up to date; nullptr for the local machine.
    HiveFile* writable(Hive hive) {
        if (hive == Hive::LocalMachine) return nullptr;
        return &file(SettingsStore::filePath(hive));
    }

    // A read view of a hive: the merged local machine files, or the one file.
    // Damaged files read as empty.
    RegKey& readView(Hive hive, RegKey& scratch) {
        if (hive != Hive::LocalMachine) {
            HiveFile& f = *writable(hive);
            f.refresh();
            tell();
            return f.root;
        }
        scratch.clear();
        for (const QString& p : SettingsStore::localMachineFiles()) {
            HiveFile& f = file(p);
            if (f.refresh()) mergeRegKeys(scratch, f.root);
        }
        tell();
        return scratch;
    }

    int batchDepth = 0;
    bool batchChanged = false; // the open batch made a change
    bool batchQuiet = false;   // its caller tells a failure; all or none
    quint64 batchSerial = 0;   // the open batch's number (RegChange::batch); 0 outside one
    quint64 batchesOpened = 0;
    SettingsLockWait lockWait;
    QString lastTold;          // the failure told last; a write that succeeds clears it

    // Shows the messages of damaged files, once no lock is held.
    void tell() {
        for (const auto& f : std::as_const(files)) {
            if (f->untold.isEmpty()) continue;
            showSettingsMessage(std::exchange(f->untold, QString()));
        }
    }

    // Says that the settings could not be saved: at the end of every batch
    // that changed something, and outside a batch once for one cause.
    void reportFailure(const QString& why, bool batch) {
        if (why.isEmpty()) return; // a damaged file, told on its own
        if (!batch && why == lastTold) return;
        lastTold = why;
        showSettingsMessage(unsavedSettingsText(why));
    }

    // Writes the writable files that have changes waiting: one lock on their
    // folder, one read and one write of each. False with the reason (empty
    // when a damaged file refused them; its message says so). Changes that
    // could not be written wait for the next write (RegChange::kept).
    bool flush(QString* why) {
        QList<HiveFile*> due;
        for (const Hive hive : {Hive::CurrentUser, Hive::ClassesRoot}) {
            HiveFile* f = writable(hive);
            if (!f->pending.empty()) due << f;
        }
        if (due.isEmpty()) return true;
        const QString folder = due.first()->folder(); // both hives live in it
        makeOwnerOnlyFolder(folder); // the lock is taken on it
        bool ok = true;
        {
            FolderLock lock(folder, lockWait.waitFor(folder));
            if (lock.state() == FolderLock::Busy) {
                *why = lockedSettingsFolderReason(folder, lockWait.heldPastWait(folder));
                ok = false;
            } else {
                lockWait.taken();
                for (HiveFile* f : due) {
                    if (!f->reload()) {
                        ok = false;
                        continue;
                    }
                    QString error;
                    if (!f->pending.empty() && !f->save(&error)) {
                        ok = false;
                        if (why->isEmpty()) *why = error;
                    }
                }
            }
        }
        for (HiveFile* f : due) f->pending.keepAll(); // none left where written
        return ok;
    }

    // Makes a change: at once in the program's view of the hive, and on disk
    // now, or at the end of the open batch. RegSuccess when it applied (and,
    // outside a batch, was written; else RegWriteFault), or why it does not
    // apply (the hive is damaged, the value or key is missing...).
    int change(HiveFile& f, RegChange c) {
        if (!f.refresh()) {
            tell();
            return RegAccessDenied;
        }
        c.batch = batchSerial;
        const int applied = f.pending.make(f.root, std::move(c));
        if (applied != RegSuccess) return applied;
        if (batchDepth > 0) {
            batchChanged = true;
            return RegSuccess;
        }
        QString why;
        const bool ok = flush(&why);
        tell();
        if (ok) {
            lastTold.clear();
            return RegSuccess;
        }
        reportFailure(why, false);
        return RegWriteFault;
    }
};

SettingsStore::SettingsStore() : d(std::make_unique<Impl>()) {}
SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

SettingsStore& settings() { return SettingsStore::instance(); }

QString SettingsStore::filePath(Hive hive) {
    const QString dir = configHome() + QLatin1String("/corvanta/");
    switch (hive) {
    case Hive::CurrentUser: return dir + QLatin1String("settings.reg");
    case Hive::ClassesRoot: return dir + QLatin1String("classes.reg");
    case Hive::LocalMachine: break;
    }
    const QStringList lm = localMachineFiles();
    return lm.isEmpty() ? QString() : lm.first();
}

QStringList SettingsStore::localMachineFiles() {
    QStringList dirs;
    for (const QString& d : qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':')))
        if (!d.isEmpty() && QDir::isAbsolutePath(d)) dirs << d;
    if (dirs.isEmpty()) dirs << QStringLiteral("/etc/xdg");
    QStringList files;
    for (const QString& d : dirs) files << d + QLatin1String("/corvanta/settings.reg");
    return files;
}

QString SettingsStore::defaultDBPath() { return dataHome() + QLatin1String("/Corvanta"); }

bool SettingsStore::query(Hive hive, const QString& key, const QString& name, QString* value) {
    RegKey scratch;
    RegKey& root = d->readView(hive, scratch);
    const QStringList parts = splitRegKeyPath(key);
    if (const RegKey* k = findRegKey(root, parts)) {
        const int i = k->valueIndex(name);
        if (i >= 0) {
            if (value) *value = k->values[i].second;
            return true;
        }
    }
    if (hive == Hive::LocalMachine && sameRegName(name, QLatin1String("DBPath")) &&
        sameRegName(parts.join(QLatin1Char('\\')), settingsKey())) {
        if (value) *value = defaultDBPath();
        return true;
    }
    return false;
}

bool SettingsStore::set(Hive hive, const QString& key, const QString& name, const QString& data) {
    const QStringList parts = splitRegKeyPath(key);
    for (const QString& p : parts)
        if (!validRegKeyName(p)) return false;
    HiveFile* f = d->writable(hive);
    return f && d->change(*f, regChange(RegChange::Set, parts, name, data)) == RegSuccess;
}

bool SettingsStore::setUnlessChanged(Hive hive, const QString& key, const QString& name,
                                     const std::optional<QString>& expected, const QString& data) {
    const QStringList parts = splitRegKeyPath(key);
    for (const QString& p : parts)
        if (!validRegKeyName(p)) return false;
    HiveFile* f = d->writable(hive);
    return f && d->change(*f, regChange(RegChange::SetUnlessChanged, parts, name, data, expected)) == RegSuccess;
}

void SettingsStore::beginBatch(bool callerTells) {
    if (d->batchDepth++ > 0) return;
    d->batchChanged = false;
    d->batchQuiet = callerTells;
    d->batchSerial = ++d->batchesOpened;
}

bool SettingsStore::endBatch() {
    if (d->batchDepth > 1) {
        --d->batchDepth;
        return true;
    }
    d->batchDepth = 0;
    const quint64 batch = std::exchange(d->batchSerial, 0);
    QString why;
    const bool ok = d->flush(&why);
    if (!ok && d->batchQuiet) {
        // All or none: the changes made in this batch are dropped, those
        // that waited before it stay, and the program's view is read again
        // with them alone.
        for (const Hive hive : {Hive::CurrentUser, Hive::ClassesRoot}) {
            HiveFile* f = d->writable(hive);
            if (f->pending.dropBatch(batch)) f->signature.clear();
        }
    }
    d->tell();
    if (ok) d->lastTold.clear();
    else if (!d->batchQuiet) d->reportFailure(why, d->batchChanged);
    return ok;
}

QList<QPair<QString, QString>> SettingsStore::values(Hive hive, const QString& key, bool* exists) {
    RegKey scratch;
    const RegKey* k = findRegKey(d->readView(hive, scratch), splitRegKeyPath(key));
    if (exists) *exists = k != nullptr;
    return k ? k->values : QList<QPair<QString, QString>>();
}

QStringList SettingsStore::subKeys(Hive hive, const QString& key) {
    RegKey scratch;
    QStringList names;
    if (const RegKey* k = findRegKey(d->readView(hive, scratch), splitRegKeyPath(key)))
        for (const auto& c : k->children) names << c->name;
    return names;
}

bool SettingsStore::keyExists(Hive hive, const QString& key) {
    RegKey scratch;
    return findRegKey(d->readView(hive, scratch), splitRegKeyPath(key)) != nullptr;
}

bool SettingsStore::deleteValue(Hive hive, const QString& key, const QString& name) {
    HiveFile* f = d->writable(hive);
    return f && d->change(*f, regChange(RegChange::DeleteValue, splitRegKeyPath(key), name)) == RegSuccess;
}

int SettingsStore::deleteKey(Hive hive, const QString& key) {
    const QStringList parts = splitRegKeyPath(key);
    HiveFile* f = d->writable(hive);
    if (!f) return keyExists(hive, key) ? RegAccessDenied : RegFileNotFound;
    if (parts.isEmpty()) return RegAccessDenied; // the hive itself
    return d->change(*f, regChange(RegChange::DeleteKey, parts));
}

SettingsBatch::SettingsBatch(SettingsStore& store, Failure failure) : m_store(&store) {
    store.beginBatch(failure == Failure::CallerTells);
}

SettingsBatch::~SettingsBatch() { finish(); }

bool SettingsBatch::finish() {
    if (!m_store) return m_saved;
    m_saved = std::exchange(m_store, nullptr)->endBatch();
    return m_saved;
}

} // namespace cv
