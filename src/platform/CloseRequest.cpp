#include "platform/CloseRequest.h"

#include "platform/ProcessWait.h"
#include "platform/SafeFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <vector>

namespace cv {

namespace {

// A folder of the user's own that no one else can enter: made when
// missing, tightened when it is the user's but open to others, refused when
// it is a link or belongs to someone else.
bool privateFolder(const QString& path, QString* why) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        if (why) *why = QStringLiteral("%1 cannot be made: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        if (why) *why = QStringLiteral("%1 is not a folder of this user's own").arg(path);
        return false;
    }
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0) {
        if (why) *why = QStringLiteral("%1 is open to other users").arg(path);
        return false;
    }
    return true;
}

// The same text for every name of one data file: its device and inode
// (a hard link, a link or another spelling of the path give the same), or,
// for a file not there yet, its cleaned path.
QString fileKey(const struct stat& st) {
    return QStringLiteral("%1-%2").arg(qulonglong(st.st_dev), 0, 16).arg(qulonglong(st.st_ino), 0, 16);
}

QString dataFileKey(const QString& dataFile) {
    struct stat st {};
    if (::stat(QFile::encodeName(dataFile).constData(), &st) == 0) return fileKey(st);
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(QDir::cleanPath(QFileInfo(dataFile).absoluteFilePath())),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(24));
}

QStringList runningSockets() {
    const QString folder = corvantaRuntimeFolder();
    if (folder.isEmpty()) return {};
    QStringList out;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.sock")}, QDir::System | QDir::Files | QDir::Hidden))
        out << folder + QLatin1Char('/') + name;
    return out;
}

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

bool sendLine(QLocalSocket& socket, const QByteArray& line, int timeoutMs) {
    socket.write(line);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

} // namespace

QString corvantaRuntimeFolder(QString* why) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)
        && ::stat(QFile::encodeName(runtime).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
        const QString folder = runtime + QStringLiteral("/corvanta");
        if (privateFolder(folder, why)) return folder;
    }
    const QString folder = QDir::tempPath() + QStringLiteral("/corvanta-%1").arg(static_cast<qulonglong>(::geteuid()));
    return privateFolder(folder, why) ? folder : QString();
}

QString closeRequestServerName(const QString& dataFile) {
    const QString folder = corvantaRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + dataFileKey(dataFile) + QStringLiteral(".sock");
}

QByteArray importRequestLine(const QString& absolutePath) {
    return QByteArray(ImportRequestText) + QFile::encodeName(absolutePath).toPercentEncoding("/") + '\n';
}

QString importRequestPath(const QByteArray& line) {
    if (!line.startsWith(ImportRequestText) || !line.endsWith('\n')) return QString();
    const QByteArray encoded = line.mid(int(qstrlen(ImportRequestText))).chopped(1);
    if (encoded.trimmed().isEmpty()) return QString();
    return QFile::decodeName(QByteArray::fromPercentEncoding(encoded));
}

DataFileClaim::~DataFileClaim() { release(); }

DataFileClaim::Result DataFileClaim::claim(const QString& dataFile) {
    m_lockError.clear();
    const QByteArray name = QFile::encodeName(dataFile);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return Result::NoFile;
    // The file already held: no second descriptor is opened and closed on
    // it (a close would drop the engine's fcntl locks of this process).
    if (m_fd >= 0 && fileKey(st) == m_key) {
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
    m_key = fileKey(opened);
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
    return m_fd >= 0 && ::stat(QFile::encodeName(dataFile).constData(), &st) == 0 && fileKey(st) == m_key;
}

bool heldByAnotherProgram(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // This process's own file: a descriptor opened and closed on it would
    // drop the engine's fcntl locks, and its own lock is no other program's.
    if (keysHeldHere().contains(fileKey(st))) return false;
    struct stat opened {};
    const int fd = openPlainFile(path, O_RDONLY, &opened);
    if (fd < 0) return false;
    bool held = false;
    if (!keysHeldHere().contains(fileKey(opened))) {
        // A shared lock meets only an exclusive one: a Corvanta's claim.
        held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    }
    ::close(fd); // a shared lock taken goes with it
    return held;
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
    LockHolder holder;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return holder;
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

void setFlockFunctionForTesting(FlockFunction lock) { g_flock = lock; }
void setProcFolderForTesting(const QString& folder) { g_procFolder = folder; }

QByteArray askRunningProgram(const QString& dataFile, const QByteArray& line, int timeoutMs) {
    const QString name = closeRequestServerName(dataFile);
    if (name.isEmpty()) return {};
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) return {};
    // Only a program of this user's own is told anything.
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
        || peer.uid != ::geteuid())
        return {};
    socket.write(line);
    if (!socket.waitForBytesWritten(timeoutMs)) return {};
    QElapsedTimer timer;
    timer.start();
    while (!socket.canReadLine() && timer.elapsed() < timeoutMs)
        if (!socket.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - timer.elapsed())))) break;
    const QByteArray answer = socket.canReadLine() ? socket.readLine(64) : QByteArray();
    socket.disconnectFromServer();
    return answer;
}

bool sendCloseRequest(int timeoutMs) {
    bool any = false;
    for (const QString& name : runningSockets()) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(timeoutMs) && sendLine(socket, CloseRequestText, timeoutMs)) any = true;
    }
    return any;
}

CloseOutcome closeRunningProgram(int waitMs, const std::function<bool()>& stop) {
    std::vector<qint64> asked;
    bool failed = false;
    for (const QString& name : runningSockets()) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(2000)) continue; // a socket left by an ended run
        // The process on the other end of the socket is the one to wait for.
        struct ucred peer {};
        socklen_t size = sizeof peer;
        if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0) {
            failed = true;
            continue;
        }
        if (!sendLine(socket, CloseRequestText, 2000)) {
            failed = true;
            continue;
        }
        asked.push_back(peer.pid);
    }
    if (asked.empty()) return failed ? CloseOutcome::StillRunning : CloseOutcome::NotRunning;
    QElapsedTimer timer;
    timer.start();
    for (const qint64 pid : asked) {
        const int left = waitMs < 0 ? -1 : int(qMax<qint64>(0, waitMs - timer.elapsed()));
        if (waitForProcessEnd(pid, left, stop) != ProcessWaitResult::Ended) return CloseOutcome::StillRunning;
    }
    return failed ? CloseOutcome::StillRunning : CloseOutcome::Ended;
}

} // namespace cv
