#include "platform/DataFileLock.h"

#include "platform/SafeFiles.h"

#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace cv {

namespace {

// The files the claims of this process hold, by key: a question whether
// another program holds one of them must not meet this process's own lock.
QSet<QString>& keysHeldHere() {
    // Never destroyed: a claim that is a global of its own lets go at exit,
    // after the statics of this file may have gone.
    static auto* keys = new QSet<QString>;
    return *keys;
}

FlockFunction g_flock = nullptr;
int lockFile(int fd, int operation) { return g_flock ? g_flock(fd, operation) : ::flock(fd, operation); }

QString g_procFolder;
QString procFolder() { return g_procFolder.isEmpty() ? QStringLiteral("/proc") : g_procFolder; }

LockHolder lockHolderOf(const struct stat& st) {
    LockHolder holder;
    QFile table(procFolder() + QStringLiteral("/locks"));
    if (!table.open(QIODevice::ReadOnly)) return holder;
    const QByteArray text = table.readAll();
    QList<qint64> pids = lockHolderPids(text, ::major(st.st_dev), ::minor(st.st_dev), st.st_ino, false);
    // A layered file system (overlay) shows the device of the layer below.
    if (pids.isEmpty()) pids = lockHolderPids(text, 0, 0, st.st_ino, true);
    // This process's own claim is no other holder.
    for (const qint64 pid : pids) {
        if (pid == ::getpid()) continue;
        holder.pid = pid;
        break;
    }
    if (holder.pid == 0) return holder;
    QFile status(procFolder() + QStringLiteral("/%1/status").arg(holder.pid));
    if (!status.open(QIODevice::ReadOnly)) return holder;
    // "Uid:" real, effective, saved, file system: the effective one opens files.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("Uid:")) continue;
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        bool ok = false;
        const qint64 uid = ids.value(1).toLongLong(&ok);
        if (ok) holder.uid = uid;
        break;
    }
    return holder;
}

} // namespace

QString fileIdentityKey(const struct stat& st) {
    return QStringLiteral("%1-%2").arg(qulonglong(st.st_dev), 0, 16).arg(qulonglong(st.st_ino), 0, 16);
}

DataFileClaim::~DataFileClaim() { release(); }

DataFileClaim::Result DataFileClaim::claim(const QString& dataFile) {
    m_lockError.clear();
    const QByteArray name = QFile::encodeName(dataFile);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return Result::NoFile;
    // The file already held: no second descriptor is opened and closed on
    // it (a close would drop the engine's fcntl locks of this process).
    if (m_fd >= 0 && fileIdentityKey(st) == m_key) {
        m_dataFile = dataFile;
        return Result::Claimed;
    }
    // Opened for writing where it can be: a file system that carries the
    // lock as a byte-range lock (NFS) takes an exclusive one only then.
    struct stat opened {};
    int fd = openPlainFile(dataFile, O_RDWR, &opened);
    if (fd < 0 && opened.st_mode == 0) fd = openPlainFile(dataFile, O_RDONLY, &opened);
    if (fd < 0) return Result::NoFile;
    // A file of an older run that others may read is the user's alone from
    // now on, whoever holds it: another user who could open it before keeps
    // only what they have open.
    if (opened.st_uid == ::geteuid() && (opened.st_mode & 077) != 0) (void)::fchmod(fd, opened.st_mode & 07700);
    if (lockFile(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Result::HeldElsewhere;
        m_lockError = QString::fromLocal8Bit(std::strerror(why));
        return Result::NotLockable;
    }
    release();
    m_fd = fd;
    m_key = fileIdentityKey(opened);
    m_dataFile = dataFile;
    keysHeldHere().insert(m_key);
    return Result::Claimed;
}

void DataFileClaim::release() {
    if (m_fd >= 0) {
        ::close(m_fd); // the lock goes with the descriptor
        keysHeldHere().remove(m_key);
    }
    m_fd = -1;
    m_key.clear();
    m_dataFile.clear();
}

bool DataFileClaim::holds(const QString& dataFile) const {
    struct stat st {};
    return m_fd >= 0 && ::stat(QFile::encodeName(dataFile).constData(), &st) == 0 && fileIdentityKey(st) == m_key;
}

QList<qint64> lockHolderPids(const QByteArray& table, quint32 major, quint32 minor, quint64 inode, bool anyDevice) {
    // Lines such as "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF"; a
    // waiter's line has "->" after the number.
    const QByteArray file = QByteArray::number(major, 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(minor, 16).rightJustified(2, '0') + ':' + QByteArray::number(inode);
    QList<qint64> out;
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) == "->") continue;
        if (anyDevice ? !fields.at(5).endsWith(':' + QByteArray::number(inode)) : fields.at(5) != file) continue;
        bool ok = false;
        const qint64 pid = fields.at(4).toLongLong(&ok);
        if (ok && pid > 0 && !out.contains(pid)) out << pid;
    }
    return out;
}

LockHolder fileLockHolder(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return lockHolderOf(st);
}

bool sameFile(const QString& a, const QString& b) {
    struct stat x {};
    struct stat y {};
    return ::stat(QFile::encodeName(a).constData(), &x) == 0 && ::stat(QFile::encodeName(b).constData(), &y) == 0
           && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

FileInUse fileInUse(const QString& path, const QStringList& ownFiles) {
    FileInUse use;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return use;
    const QString key = fileIdentityKey(st);
    bool own = keysHeldHere().contains(key);
    for (const QString& file : ownFiles) own = own || sameFile(path, file);
    if (own) {
        use.kind = FileInUse::OpenHere;
        return use;
    }
    struct stat opened {};
    const int fd = openPlainFile(path, O_RDONLY, &opened);
    if (fd >= 0) {
        // A shared lock meets only an exclusive one: a Corvanta's claim.
        const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd); // a shared lock taken goes with it
        st = opened;
        if (held) {
            use.kind = FileInUse::HeldElsewhere;
            use.holder = lockHolderOf(st);
            return use;
        }
    } else if (opened.st_mode == 0) {
        // Not to be opened (another user's file of mode 0600): the lock
        // table still names a holder by the file's device and inode.
        use.holder = lockHolderOf(st);
        if (use.holder.pid != 0) {
            use.kind = FileInUse::HeldElsewhere;
            return use;
        }
    }
    if (st.st_uid != ::geteuid()) {
        use.kind = FileInUse::OtherUsers;
        use.owner = qint64(st.st_uid);
    }
    return use;
}

QString userNameOf(qint64 uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (uid >= 0 && ::getpwuid_r(uid_t(uid), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("user %1").arg(uid);
}

void setFlockFunctionForTesting(FlockFunction lock) { g_flock = lock; }
void setProcFolderForTesting(const QString& folder) { g_procFolder = folder; }

} // namespace cv
