#include "platform/FileLocks.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <thread>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace cv {

namespace {

QString g_procFolder;
QString procFolder() { return g_procFolder.isEmpty() ? QStringLiteral("/proc") : g_procFolder; }

QByteArray readSmallFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(1 << 20) : QByteArray();
}

// The effective user of a process ("Uid:" real, effective, saved, file
// system: the effective one opens files); -1 when it cannot be read.
qint64 processUser(qint64 pid) {
    for (const QByteArray& line : readSmallFile(procFolder() + QStringLiteral("/%1/status").arg(pid)).split('\n')) {
        if (!line.startsWith("Uid:")) continue;
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        bool ok = false;
        const qint64 uid = ids.value(1).toLongLong(&ok);
        return ok ? uid : -1;
    }
    return -1;
}

// How many OFD locks on the file (by inode, any device: the fdinfo lines of
// a layered file system show the layer below) a process's descriptor holds,
// as its fdinfo lists them.
int openFileLocksIn(const QByteArray& fdinfo, quint64 inode) {
    const QByteArray tail = ':' + QByteArray::number(inode);
    int count = 0;
    for (const QByteArray& line : fdinfo.split('\n')) {
        if (!line.startsWith("lock:")) continue;
        const QList<QByteArray> fields = line.mid(5).simplified().split(' ');
        // "1: OFDLCK ADVISORY READ -1 08:01:1234 0 EOF"; a waiter has "->".
        if (fields.size() < 6 || fields.at(1) != "OFDLCK" || !fields.at(5).endsWith(tail)) continue;
        ++count;
    }
    return count;
}

// Looks through every process this user may look into for the descriptors
// of the file whose fdinfo lists an OFD lock on it. Returns the first other
// process found; `own` counts this process's locks, `seen` every one found.
qint64 openFileLockHolder(const struct stat& st, int* own, int* seen) {
    const qint64 me = qint64(::getpid());
    const QDir proc(procFolder());
    qint64 holder = 0;
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid <= 0) continue;
        const QString fdFolder = proc.filePath(entry + QStringLiteral("/fd"));
        // Unreadable (another user's process): it stays unseen.
        const QStringList fds = QDir(fdFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : fds) {
            struct stat target {};
            if (::stat(QFile::encodeName(fdFolder + QLatin1Char('/') + fd).constData(), &target) != 0) continue;
            if (target.st_ino != st.st_ino || target.st_dev != st.st_dev) continue;
            const int locks =
                openFileLocksIn(readSmallFile(proc.filePath(entry + QStringLiteral("/fdinfo/") + fd)), quint64(st.st_ino));
            if (locks == 0) continue;
            *seen += locks;
            if (pid == me) *own += locks;
            else if (holder == 0) holder = pid;
        }
    }
    return holder;
}

} // namespace

QString fileIdentityKey(const struct stat& st) {
    return QStringLiteral("%1-%2").arg(qulonglong(st.st_dev), 0, 16).arg(qulonglong(st.st_ino), 0, 16);
}

QList<qint64> lockHolderPids(const QByteArray& table, quint32 major, quint32 minor, quint64 inode, bool anyDevice) {
    // Lines such as "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF"; a
    // waiter's line has "->" after the number; an OFD lock shows -1.
    const QByteArray file = QByteArray::number(major, 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(minor, 16).rightJustified(2, '0') + ':' + QByteArray::number(inode);
    QList<qint64> out;
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields.at(1) == "->") continue;
        if (anyDevice ? !fields.at(5).endsWith(':' + QByteArray::number(inode)) : fields.at(5) != file) continue;
        bool ok = false;
        const qint64 pid = fields.at(4).toLongLong(&ok);
        if (ok && (pid > 0 || pid == -1)) out << pid; // one entry per lock
    }
    return out;
}

LockHolder lockHolderOf(const struct stat& st) {
    LockHolder holder;
    const QByteArray table = readSmallFile(procFolder() + QStringLiteral("/locks"));
    if (table.isEmpty()) return holder;
    QList<qint64> pids = lockHolderPids(table, ::major(st.st_dev), ::minor(st.st_dev), st.st_ino, false);
    // A layered file system (overlay) shows the device of the layer below.
    if (pids.isEmpty()) pids = lockHolderPids(table, 0, 0, st.st_ino, true);
    const qint64 me = qint64(::getpid());
    int openFileLocks = 0;
    for (const qint64 pid : pids) {
        if (pid == -1) ++openFileLocks;
        // This process's own lock is no other holder.
        else if (pid != me && holder.pid == 0) holder.pid = pid;
    }
    if (holder.pid == 0 && openFileLocks > 0) {
        int own = 0;
        int seen = 0;
        holder.pid = openFileLockHolder(st, &own, &seen);
        // Locks that no process in sight holds: a process hidden from this user.
        holder.unseen = holder.pid == 0 && seen < openFileLocks;
    }
    if (holder.pid > 0) holder.uid = processUser(holder.pid);
    return holder;
}

LockHolder fileLockHolder(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return lockHolderOf(st);
}

QString userNameOf(qint64 uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (uid >= 0 && ::getpwuid_r(uid_t(uid), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("user %1").arg(uid);
}

bool LockHolder::anotherUser() const { return unseen || (pid > 0 && uid >= 0 && uid != qint64(::geteuid())); }

QString holderText(const LockHolder& holder) {
    if (holder.pid > 0 && holder.anotherUser())
        return QStringLiteral("%1, process %2").arg(userNameOf(holder.uid)).arg(holder.pid);
    if (holder.pid > 0) return QStringLiteral("process %1").arg(holder.pid);
    if (holder.unseen) return QStringLiteral("a program of another user");
    return QString();
}

LockTake takeOpenFileLock(int fd, bool exclusive) {
    struct flock whole {};
    whole.l_type = exclusive ? F_WRLCK : F_RDLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return LockTake::Taken;
    return errno == EAGAIN || errno == EACCES ? LockTake::Busy : LockTake::Failed;
}

LockTake testOpenFileLock(int fd, bool exclusive) {
    struct flock whole {};
    whole.l_type = exclusive ? F_WRLCK : F_RDLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &whole) != 0) return LockTake::Failed;
    return whole.l_type == F_UNLCK ? LockTake::Taken : LockTake::Busy;
}

bool sameFile(const QString& a, const QString& b) {
    struct stat x {};
    struct stat y {};
    return ::stat(QFile::encodeName(a).constData(), &x) == 0 && ::stat(QFile::encodeName(b).constData(), &y) == 0
           && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

void setProcFolderForTesting(const QString& folder) { g_procFolder = folder; }

FolderLock::FolderLock(const QString& folder, std::chrono::milliseconds wait) {
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) return;
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK || errno == EINTR;
        if (!busy || std::chrono::steady_clock::now() >= giveUp) {
            m_state = busy ? Busy : Unusable;
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_state = Held;
}

FolderLock::~FolderLock() {
    if (m_fd >= 0) ::close(m_fd); // closing lets the lock go
}

} // namespace cv
