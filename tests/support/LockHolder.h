#pragma once
// Another program that has a data file open: a child process that takes the
// file's lock as a running Corvanta does (an exclusive flock on a descriptor
// of its own) and keeps it until the object goes. The child does nothing
// but system calls between fork and exit, so it is safe beside the test's
// threads (a lock taken by other code in the child must be as sparing).
#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cvtest {

// The permission bits of a file (0xFFFF when it cannot be read).
inline unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

// A lock call on a file system that refuses locks (as NFS without its lock
// service does).
inline int refusingLock(int, int) {
    errno = ENOLCK;
    return -1;
}

class LockHolder {
public:
    explicit LockHolder(const QString& path)
        : LockHolder([name = QFile::encodeName(path)] {
              int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
              if (fd < 0) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
              return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
          }) {}
    // Any other lock: `hold` takes it in the child and says whether it holds;
    // `letGo`, when given, lets go of it there as its holder would once the
    // test lets go.
    LockHolder(const std::function<bool()>& hold, const std::function<void()>& letGo = {}) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0) return;
        if (::pipe(release) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            // Nothing of the test's own: no copy of its locks' descriptors,
            // nor of another holder's pipe (whose end would never come).
            const unsigned low = unsigned(std::min(ready[1], release[0]));
            const unsigned high = unsigned(std::max(ready[1], release[0]));
            if (low > 3) ::close_range(3, low - 1, 0);
            if (high > low + 1) ::close_range(low + 1, high - 1, 0);
            ::close_range(high + 1, ~0U, 0);
            const char held = hold() ? '1' : '0';
            (void)!::write(ready[1], &held, 1);
            char byte;
            while (::read(release[0], &byte, 1) > 0) {} // until the test lets go
            if (letGo) letGo();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char held = '0';
        if (m_pid > 0 && ::read(ready[0], &held, 1) == 1) m_holding = held == '1';
        ::close(ready[0]);
    }
    ~LockHolder() { letGo(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool holding() const { return m_holding; }
    pid_t pid() const { return m_pid; }
    // Ends the child; its lock goes with it.
    void letGo() {
        if (m_release >= 0) ::close(m_release);
        m_release = -1;
        if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        m_holding = false;
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_holding = false;
};

} // namespace cvtest
