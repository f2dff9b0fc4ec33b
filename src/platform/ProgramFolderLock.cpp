#include "platform/ProgramFolderLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cv {

ProgramFolderLock::~ProgramFolderLock() { release(); }

void ProgramFolderLock::release() {
    if (m_fd >= 0) ::close(m_fd); // the lock goes with the descriptor
    m_fd = -1;
}

ProgramFolderLock::Result ProgramFolderLock::share(const QString& folder, QString* why) {
    return take(folder, false, why);
}

ProgramFolderLock::Result ProgramFolderLock::takeExclusive(const QString& folder, QString* why) {
    return take(folder, true, why);
}

ProgramFolderLock::Result ProgramFolderLock::take(const QString& folder, bool exclusive, QString* why) {
    release();
    const QString path = folder + QLatin1Char('/') + QLatin1String(ProgramLockName);
    const QByteArray name = QFile::encodeName(path);
    auto unavailable = [&](const QString& reason) {
        if (why) *why = QStringLiteral("%1 cannot be locked: %2").arg(path, reason);
        return Result::Unavailable;
    };
    // Never blocks in open (a pipe of that name); made when missing where
    // the folder lets this user write.
    constexpr int Flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_CREAT;
    int fd = exclusive ? ::open(name.constData(), O_RDWR | Flags, 0644) : -1;
    if (fd < 0) fd = ::open(name.constData(), O_RDONLY | Flags, 0644);
    if (fd < 0 && errno == EACCES) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return unavailable(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return unavailable(QStringLiteral("it is not a plain file"));
    }
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Result::Busy;
        return unavailable(QString::fromLocal8Bit(std::strerror(error)));
    }
    m_fd = fd;
    return Result::Held;
}

} // namespace cv
