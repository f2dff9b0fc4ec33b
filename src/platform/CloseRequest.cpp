#include "platform/CloseRequest.h"

#include "platform/DataFileLock.h"
#include "platform/ProcessWait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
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

QString dataFileKey(const QString& dataFile) {
    struct stat st {};
    if (::stat(QFile::encodeName(dataFile).constData(), &st) == 0) return fileIdentityKey(st);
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
