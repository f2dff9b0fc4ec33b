#include "platform/SettingsStore.h"

#include "platform/FileLocks.h"
#include "platform/MessageService.h"
#include "platform/ModRegAPI.h"
#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace cv {
namespace {

const QLatin1String kHeader("CORVANTA-SETTINGS 1");

QString envFolder(const char* name, const QString& fallback) {
    const QString v = qEnvironmentVariable(name);
    return (!v.isEmpty() && QDir::isAbsolutePath(v)) ? v : fallback;
}

QString configHome() { return envFolder("XDG_CONFIG_HOME", QDir::homePath() + QLatin1String("/.config")); }
QString dataHome() { return envFolder("XDG_DATA_HOME", QDir::homePath() + QLatin1String("/.local/share")); }

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringList splitKey(const QString& key) {
    QStringList parts;
    for (const QString& p : key.split(QLatin1Char('\\')))
        if (!p.isEmpty()) parts << p;
    return parts;
}

// A key name may hold any character but "\" and the line breaks and
// brackets that the file format uses for its section lines.
bool validKeyName(const QString& name) {
    for (QChar c : name)
        if (c.unicode() < 0x20 || c == QLatin1Char('[') || c == QLatin1Char(']')) return false;
    return true;
}

struct Key {
    QString name;
    QList<QPair<QString, QString>> values;
    std::vector<std::unique_ptr<Key>> children;

    Key* child(const QString& n) const {
        for (const auto& c : children)
            if (sameName(c->name, n)) return c.get();
        return nullptr;
    }
    Key* addChild(const QString& n) {
        children.push_back(std::make_unique<Key>());
        children.back()->name = n;
        return children.back().get();
    }
    int valueIndex(const QString& n) const {
        for (int i = 0; i < values.size(); ++i)
            if (sameName(values[i].first, n)) return i;
        return -1;
    }
    void setValue(const QString& n, const QString& data) {
        const int i = valueIndex(n);
        if (i >= 0) values[i].second = data;
        else values.append({n, data});
    }
    void clear() { values.clear(); children.clear(); }
};

Key* findKey(Key& root, const QStringList& parts) {
    Key* k = &root;
    for (const QString& p : parts) {
        k = k->child(p);
        if (!k) return nullptr;
    }
    return k;
}

Key* makeKey(Key& root, const QStringList& parts) {
    Key* k = &root;
    for (const QString& p : parts) {
        Key* c = k->child(p);
        k = c ? c : k->addChild(p);
    }
    return k;
}

// Merges `from` into `into`; what `into` has already wins.
void mergeKeys(Key& into, const Key& from) {
    for (const auto& v : from.values)
        if (into.valueIndex(v.first) < 0) into.values.append(v);
    for (const auto& c : from.children) {
        Key* t = into.child(c->name);
        mergeKeys(t ? *t : *into.addChild(c->name), *c);
    }
}

// ---- text form ----------------------------------------------------------

QString quote(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Reads a quoted text at line[pos]; advances pos past the closing quote.
bool unquote(const QString& line, int& pos, QString* out) {
    if (pos >= line.size() || line[pos] != QLatin1Char('"')) return false;
    ++pos;
    out->clear();
    while (pos < line.size()) {
        const QChar c = line[pos++];
        if (c == QLatin1Char('"')) return true;
        if (c != QLatin1Char('\\')) { *out += c; continue; }
        if (pos >= line.size()) return false;
        const QChar e = line[pos++];
        switch (e.unicode()) {
        case '\\': *out += QLatin1Char('\\'); break;
        case '"': *out += QLatin1Char('"'); break;
        case 'n': *out += QLatin1Char('\n'); break;
        case 'r': *out += QLatin1Char('\r'); break;
        case 't': *out += QLatin1Char('\t'); break;
        case 'u': {
            if (pos + 4 > line.size()) return false;
            bool ok = false;
            const uint code = line.mid(pos, 4).toUInt(&ok, 16);
            if (!ok) return false;
            *out += QChar(char16_t(code));
            pos += 4;
            break;
        }
        default: return false;
        }
    }
    return false; // no closing quote
}

void skipBlanks(const QString& line, int& pos) {
    while (pos < line.size() && (line[pos] == QLatin1Char(' ') || line[pos] == QLatin1Char('\t'))) ++pos;
}

// Parses the file's text into root; on failure returns false and says why.
bool parse(const QByteArray& bytes, Key& root, QString* why) {
    root.clear();
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes) { *why = QStringLiteral("it is not UTF-8 text"); return false; }
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool headerSeen = false;
    Key* current = nullptr;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString trimmed = line.trimmed();
        if (!headerSeen) {
            if (trimmed.isEmpty()) continue;
            if (trimmed != kHeader) { *why = QStringLiteral("it does not start with \"%1\"").arg(kHeader); return false; }
            headerSeen = true;
            continue;
        }
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            if (!trimmed.endsWith(QLatin1Char(']'))) { *why = QStringLiteral("line %1 is not a key").arg(i + 1); return false; }
            const QString path = trimmed.mid(1, trimmed.size() - 2);
            current = makeKey(root, splitKey(path));
            continue;
        }
        if (!current) { *why = QStringLiteral("line %1 holds a value outside any key").arg(i + 1); return false; }
        int pos = 0;
        skipBlanks(line, pos);
        QString name, data;
        bool ok = unquote(line, pos, &name);
        if (ok) { skipBlanks(line, pos); ok = pos < line.size() && line[pos] == QLatin1Char('='); ++pos; }
        if (ok) { skipBlanks(line, pos); ok = unquote(line, pos, &data); }
        if (ok) { skipBlanks(line, pos); ok = pos == line.size(); }
        if (!ok) { *why = QStringLiteral("line %1 is damaged").arg(i + 1); return false; }
        current->setValue(name, data);
    }
    if (!headerSeen) { *why = QStringLiteral("it is empty"); return false; }
    return true;
}

void writeKey(const Key& k, const QString& path, QString& out) {
    if (!path.isEmpty() || !k.values.isEmpty()) {
        out += QLatin1Char('[') + path + QLatin1String("]\n");
        for (const auto& v : k.values)
            out += quote(v.first) + QLatin1Char('=') + quote(v.second) + QLatin1Char('\n');
    }
    for (const auto& c : k.children)
        writeKey(*c, path.isEmpty() ? c->name : path + QLatin1Char('\\') + c->name, out);
}

QByteArray serialize(const Key& root) {
    QString out = kHeader + QLatin1Char('\n');
    writeKey(root, QString(), out);
    return out.toUtf8();
}

// The test seam's cache of file states (setFileAttributesFrozenForTesting).
bool g_attributesFrozen = false;
QHash<QString, QPair<QByteArray, bool>>& frozenStates() {
    static QHash<QString, QPair<QByteArray, bool>> states;
    return states;
}

// What identifies one state of a file on disk: a rename gives a new inode,
// a rewrite a new time or size.
QByteArray fileSignature(const QString& path, bool* exists) {
    if (g_attributesFrozen) {
        if (const auto it = frozenStates().constFind(path); it != frozenStates().constEnd()) {
            *exists = it->second;
            return it->first;
        }
    }
    struct stat st {};
    QByteArray sig;
    *exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (!*exists)
        sig = QByteArray("absent");
    else
        sig = QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ':'
              + QByteArray::number(qlonglong(st.st_size)) + ':' + QByteArray::number(qlonglong(st.st_mtim.tv_sec))
              + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ':'
              + QByteArray::number(qlonglong(st.st_ctim.tv_nsec));
    if (g_attributesFrozen) frozenStates().insert(path, {sig, *exists});
    return sig;
}

// One change waiting to be written, kept as what was asked so that it can
// be made again on the file as it is on disk when it is written.
struct Change {
    enum Kind { Set, SetUnlessChanged, DeleteValue, DeleteKey } kind = Set;
    QStringList key;
    QString name;
    QString data;
    std::optional<QString> expected; // SetUnlessChanged: the value it must still hold (none: missing)
};

// Makes a change on a tree; RegSuccess, or why it does not apply (the
// tree is then as it was).
int applyChange(Key& root, const Change& c) {
    switch (c.kind) {
    case Change::Set:
        makeKey(root, c.key)->setValue(c.name, c.data);
        return RegSuccess;
    case Change::SetUnlessChanged: {
        Key* k = findKey(root, c.key);
        const int i = k ? k->valueIndex(c.name) : -1;
        const std::optional<QString> now = i >= 0 ? std::optional<QString>(k->values[i].second) : std::nullopt;
        if (now != c.expected) return RegAccessDenied; // another program changed it since
        makeKey(root, c.key)->setValue(c.name, c.data);
        return RegSuccess;
    }
    case Change::DeleteValue: {
        Key* k = findKey(root, c.key);
        const int i = k ? k->valueIndex(c.name) : -1;
        if (i < 0) return RegFileNotFound;
        k->values.removeAt(i);
        return RegSuccess;
    }
    case Change::DeleteKey: {
        Key* parent = findKey(root, c.key.mid(0, c.key.size() - 1));
        Key* k = parent ? parent->child(c.key.last()) : nullptr;
        if (!k) return RegFileNotFound;
        if (!k->children.empty()) return RegAccessDenied;
        for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
            if (it->get() == k) { parent->children.erase(it); break; }
        }
        return RegSuccess;
    }
    }
    return RegAccessDenied;
}

// Another program of the user's (a second Corvanta, Tarnwick) may change the
// same file at the same moment: each write reads the file, alters it and
// writes it whole, which would undo a change written in between. A write is
// therefore made under the settings folder's lock (FileLocks.h), held from
// the read to the rename, and only for that: never while a message is shown.

// How long a write waits for another program's lock on the settings folder.
// Another Corvanta holds it for the few milliseconds of one write; a holder
// that keeps it longer is stuck, and the write gives up rather than freeze
// the window. Once a holder is known stuck, later writes only look whether
// it has let go.
constexpr std::chrono::milliseconds kLockWait{2000};
constexpr std::chrono::milliseconds kStuckLockWait{100};

// The program that holds the lock on the folder, in words: its name and
// process number, or the user it runs as when that is another user.
QString folderHolderText(const QString& folder, qint64* pid) {
    const LockHolder holder = fileLockHolder(folder);
    *pid = holder.pid;
    if (holder.pid <= 0) return QStringLiteral("another program");
    if (holder.uid >= 0 && holder.uid != qint64(::geteuid()))
        return QStringLiteral("a program of user %1 (process %2)").arg(userNameOf(holder.uid)).arg(holder.pid);
    QFile comm(QStringLiteral("/proc/%1/comm").arg(holder.pid));
    const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
    if (name.isEmpty()) return QStringLiteral("another program (process %1)").arg(holder.pid);
    return QStringLiteral("another program, \"%1\" (process %2)").arg(name).arg(holder.pid);
}

// One file of a hive, read afresh whenever it changed on disk. Changes not
// yet written (a batch's, or those that could not be saved) are kept and
// made again on every fresh read, so the program sees what it changed.
struct HiveFile {
    QString path;
    Key root;              // the file's content with the pending changes made
    QByteArray signature;  // of the file state read into root
    bool broken = false;
    QSet<QByteArray> reported; // damaged states already reported
    QString untold;            // a damaged state's message, shown once no lock is held
    std::vector<Change> pending;

    // Brings root up to date with the file; false when the file is damaged.
    bool refresh() {
        bool exists = false;
        const QByteArray sig = fileSignature(path, &exists);
        if (sig == signature && !signature.isEmpty()) return !broken;
        signature = sig;
        broken = false;
        root.clear();
        QString why;
        if (!exists) {
            reapply();
            return true;
        }
        QFile f(path);
        if (!QFileInfo(path).isFile()) {
            // A folder, a named pipe or a device: opening a pipe would wait
            // for a writer and hang the program.
            why = QStringLiteral("it is not a file");
        } else if (!f.open(QIODevice::ReadOnly)) {
            why = f.errorString();
        } else {
            const QByteArray bytes = f.readAll();
            if (f.error() != QFileDevice::NoError) why = f.errorString();
            else if (parse(bytes, root, &why)) {
                reapply();
                return true;
            }
        }
        broken = true;
        root.clear();
        if (!reported.contains(sig)) {
            reported.insert(sig);
            untold = QStringLiteral("The settings file \"%1\" cannot be read: %2.\r\n\r\n"
                                    "It has been left as it is. Until it is repaired or removed, "
                                    "its settings are not used and changes are not saved.")
                         .arg(QDir::toNativeSeparators(path), why);
        }
        return false;
    }

    // The changes not yet written, made again on the content just read; one
    // that no longer applies (a value another program changed since) is dropped.
    void reapply() {
        std::vector<Change> kept;
        for (Change& c : pending)
            if (applyChange(root, c) == RegSuccess) kept.push_back(std::move(c));
        pending = std::move(kept);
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
        tightenToOwner(folder());
        const QByteArray bytes = serialize(root);
        // Synced to disk before it replaces the old file, and readable by
        // the user alone: the settings name the data file and its options.
        const bool ok = writeFileAtomically(path, bytes, FileAccess::OwnerOnly, error);
        bool exists = false;
        // A failed write leaves the file as it was: read it again next time.
        signature = ok ? fileSignature(path, &exists) : QByteArray();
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
    const Key& readView(Hive hive, Key& scratch) {
        if (hive != Hive::LocalMachine) {
            HiveFile& f = *writable(hive);
            f.refresh();
            tell();
            return f.root;
        }
        scratch.clear();
        for (const QString& p : SettingsStore::localMachineFiles()) {
            HiveFile& f = file(p);
            if (f.refresh()) mergeKeys(scratch, f.root);
        }
        tell();
        return scratch;
    }

    int batchDepth = 0;
    bool batchChanged = false; // the open batch made a change
    bool batchQuiet = false;   // its caller tells a failure; all or none
    QHash<HiveFile*, size_t> batchMark; // the changes waiting when it began
    bool stuck = false;        // the last write found the folder held past its wait
    qint64 stuckPid = 0;       // by this process (0: not known)
    QString lastTold;          // the failure told last; a write that succeeds clears it

    // Shows the messages of damaged files, once no lock is held.
    void tell() {
        for (const auto& f : std::as_const(files)) {
            if (f->untold.isEmpty()) continue;
            const QString text = std::exchange(f->untold, QString());
            MsgBox(text, vbExclamation, QStringLiteral("Error Occured"));
        }
    }

    // Says that the settings could not be saved: at the end of every batch
    // that changed something, and outside a batch once for one cause.
    void reportFailure(const QString& why, bool batch) {
        if (why.isEmpty()) return; // a damaged file, told on its own
        if (!batch && why == lastTold) return;
        lastTold = why;
        MsgBox(QStringLiteral("The settings could not be saved: %1.\r\n\r\n"
                              "The changes stay in effect until the program ends, and are saved "
                              "with the next change once this is put right.")
                   .arg(why),
               vbExclamation, QStringLiteral("Error Occured"));
    }

    // Writes the writable files that have changes waiting: one lock on their
    // folder, one read and one write of each. False with the reason (empty
    // when a damaged file refused them; its message says so).
    bool flush(QString* why) {
        QList<HiveFile*> due;
        for (const Hive hive : {Hive::CurrentUser, Hive::ClassesRoot}) {
            HiveFile* f = writable(hive);
            if (!f->pending.empty()) due << f;
        }
        if (due.isEmpty()) return true;
        const QString folder = due.first()->folder(); // both hives live in it
        makeOwnerOnlyFolder(folder); // the lock is taken on it
        auto wait = kLockWait;
        if (stuck) {
            qint64 pid = 0;
            folderHolderText(folder, &pid);
            if (pid == stuckPid) wait = kStuckLockWait;
        }
        FolderLock lock(folder, wait);
        if (lock.state() == FolderLock::Busy) {
            qint64 pid = 0;
            const QString holder = folderHolderText(folder, &pid);
            *why = QStringLiteral("the settings folder \"%1\" is locked by %2")
                       .arg(QDir::toNativeSeparators(folder), holder);
            stuck = true;
            stuckPid = pid;
            return false;
        }
        stuck = false;
        bool ok = true;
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
        return ok;
    }

    // Makes a change: at once in the program's view of the hive, and on disk
    // now, or at the end of the open batch. RegSuccess when it applied (and,
    // outside a batch, was written; else RegWriteFault), or why it does not
    // apply (the hive is damaged, the value or key is missing...).
    int change(HiveFile& f, Change c) {
        if (!f.refresh()) {
            tell();
            return RegAccessDenied;
        }
        const int applied = applyChange(f.root, c);
        if (applied != RegSuccess) return applied;
        f.pending.push_back(std::move(c));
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

void setFileAttributesFrozenForTesting(bool frozen) {
    g_attributesFrozen = frozen;
    frozenStates().clear();
}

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
    Key scratch;
    Key& root = const_cast<Key&>(d->readView(hive, scratch));
    const QStringList parts = splitKey(key);
    if (const Key* k = findKey(root, parts)) {
        const int i = k->valueIndex(name);
        if (i >= 0) {
            if (value) *value = k->values[i].second;
            return true;
        }
    }
    if (hive == Hive::LocalMachine && sameName(name, QLatin1String("DBPath")) &&
        sameName(parts.join(QLatin1Char('\\')), settingsKey())) {
        if (value) *value = defaultDBPath();
        return true;
    }
    return false;
}

bool SettingsStore::set(Hive hive, const QString& key, const QString& name, const QString& data) {
    const QStringList parts = splitKey(key);
    for (const QString& p : parts)
        if (!validKeyName(p)) return false;
    HiveFile* f = d->writable(hive);
    return f && d->change(*f, {Change::Set, parts, name, data, std::nullopt}) == RegSuccess;
}

bool SettingsStore::setUnlessChanged(Hive hive, const QString& key, const QString& name,
                                     const std::optional<QString>& expected, const QString& data) {
    const QStringList parts = splitKey(key);
    for (const QString& p : parts)
        if (!validKeyName(p)) return false;
    HiveFile* f = d->writable(hive);
    return f && d->change(*f, {Change::SetUnlessChanged, parts, name, data, expected}) == RegSuccess;
}

void SettingsStore::beginBatch(bool callerTells) {
    if (d->batchDepth++ > 0) return;
    d->batchChanged = false;
    d->batchQuiet = callerTells;
    d->batchMark.clear();
    if (!callerTells) return;
    for (const Hive hive : {Hive::CurrentUser, Hive::ClassesRoot}) {
        HiveFile* f = d->writable(hive);
        d->batchMark.insert(f, f->pending.size());
    }
}

bool SettingsStore::endBatch() {
    if (d->batchDepth > 1) {
        --d->batchDepth;
        return true;
    }
    d->batchDepth = 0;
    QString why;
    const bool ok = d->flush(&why);
    if (!ok && d->batchQuiet) {
        // All or none: what the batch changed is dropped, and the program's
        // view is read again with only the changes that waited before it.
        for (auto it = d->batchMark.cbegin(); it != d->batchMark.cend(); ++it) {
            HiveFile* f = it.key();
            if (f->pending.size() > it.value()) f->pending.resize(it.value());
            f->signature.clear();
        }
    }
    d->batchMark.clear();
    d->tell();
    if (ok) d->lastTold.clear();
    else if (!d->batchQuiet) d->reportFailure(why, d->batchChanged);
    return ok;
}

QList<QPair<QString, QString>> SettingsStore::values(Hive hive, const QString& key, bool* exists) {
    Key scratch;
    const Key* k = findKey(const_cast<Key&>(d->readView(hive, scratch)), splitKey(key));
    if (exists) *exists = k != nullptr;
    return k ? k->values : QList<QPair<QString, QString>>();
}

QStringList SettingsStore::subKeys(Hive hive, const QString& key) {
    Key scratch;
    QStringList names;
    if (const Key* k = findKey(const_cast<Key&>(d->readView(hive, scratch)), splitKey(key)))
        for (const auto& c : k->children) names << c->name;
    return names;
}

bool SettingsStore::keyExists(Hive hive, const QString& key) {
    Key scratch;
    return findKey(const_cast<Key&>(d->readView(hive, scratch)), splitKey(key)) != nullptr;
}

bool SettingsStore::deleteValue(Hive hive, const QString& key, const QString& name) {
    HiveFile* f = d->writable(hive);
    return f && d->change(*f, {Change::DeleteValue, splitKey(key), name, QString(), std::nullopt}) == RegSuccess;
}

int SettingsStore::deleteKey(Hive hive, const QString& key) {
    const QStringList parts = splitKey(key);
    HiveFile* f = d->writable(hive);
    if (!f) return keyExists(hive, key) ? RegAccessDenied : RegFileNotFound;
    if (parts.isEmpty()) return RegAccessDenied; // the hive itself
    return d->change(*f, {Change::DeleteKey, parts, QString(), QString(), std::nullopt});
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
