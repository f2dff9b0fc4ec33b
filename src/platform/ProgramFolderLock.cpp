#include "platform/ProgramFolderLock.h"

#include "platform/SafeFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cv {

namespace {

QString lockPath(const QString& folder) { return folder + QLatin1Char('/') + QLatin1String(ProgramLockName); }

} // namespace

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
    const QString path = lockPath(folder);
    auto unavailable = [&](const QString& reason) {
        if (why) *why = QStringLiteral("%1 cannot be locked: %2").arg(path, reason);
        return Result::Unavailable;
    };
    // Never blocks in open (a pipe of that name); made when missing where
    // the folder lets this user write, readable by all so that every
    // user's Corvanta can hold it. The write lock needs the file open for
    // writing: a user who may not write it cannot take that lock.
    struct stat st {};
    int fd = openPlainFile(path, (exclusive ? O_RDWR : O_RDONLY) | O_CREAT, &st, 0644);
    if (fd < 0 && !exclusive && st.st_mode == 0 && (errno == EACCES || errno == EROFS))
        fd = openPlainFile(path, O_RDONLY, &st);
    if (fd < 0)
        return unavailable(st.st_mode != 0 ? QStringLiteral("it is not a plain file")
                                           : QString::fromLocal8Bit(std::strerror(errno)));
    switch (takeOpenFileLock(fd, exclusive)) {
    case LockTake::Taken: break;
    case LockTake::Busy: ::close(fd); return Result::Busy;
    case LockTake::Failed: {
        const int error = errno;
        ::close(fd);
        return unavailable(QString::fromLocal8Bit(std::strerror(error)));
    }
    }
    m_fd = fd;
    return Result::Held;
}

LockHolder ProgramFolderLock::holderOf(const QString& folder) { return fileLockHolder(lockPath(folder)); }

} // namespace cv
