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
    m_created = false;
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
    // writing: a user who may not write it cannot take that lock. A file
    // made here is told (created()): a Corvanta that started while it was
    // missing holds no lock on it.
    const int mode = exclusive ? O_RDWR : O_RDONLY;
    struct stat st {};
    bool created = false;
    int fd = openPlainFile(path, mode, &st);
    if (fd < 0 && st.st_mode == 0 && errno == ENOENT) {
        fd = openPlainFile(path, mode | O_CREAT | O_EXCL, &st, 0644);
        created = fd >= 0;
        if (fd < 0 && st.st_mode == 0 && errno == EEXIST) {
            fd = openPlainFile(path, mode, &st); // another program made it meanwhile
        } else if (fd < 0 && st.st_mode == 0) {
            return unavailable(
                QStringLiteral("it is missing and cannot be made (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
    }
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
    m_created = created;
    return Result::Held;
}

LockHolder ProgramFolderLock::holderOf(const QString& folder) { return fileLockHolder(lockPath(folder)); }

} // namespace cv
