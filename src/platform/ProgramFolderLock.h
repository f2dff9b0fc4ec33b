#pragma once
// Whether a Corvanta runs from a program folder, seen from any session: every
// running Corvanta holds a shared lock on a file that ships in the folder,
// and the update program takes it exclusively before it replaces anything
// there (the close request reaches only the programs of its own runtime
// folder; the lock reaches every one, whoever started it).
//
// The lock is a flock, as the data file's is. On NFS the client carries a
// flock as a lock on the whole file that the server keeps, so it holds
// between machines too; a shared one then needs the file open for reading,
// an exclusive one open for writing, which is how each side opens it. (A
// process that closes any other descriptor of the file drops such a lock:
// nothing else opens this file.)
#include <QString>

namespace cv {

// The file, in the program folder. The build puts it beside the programs and
// the install ships it.
inline constexpr const char* ProgramLockName = "corvanta.lock";

class ProgramFolderLock {
public:
    ProgramFolderLock() = default;
    ~ProgramFolderLock();
    ProgramFolderLock(const ProgramFolderLock&) = delete;
    ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;

    // Held: the lock is this process's until release() or its end. Busy:
    // the other side holds it. Unavailable: the file cannot be locked (the
    // reason in `why`): not there and not creatable, not a plain file, or a
    // file system that keeps no locks.
    enum class Result { Held, Busy, Unavailable };

    // A running Corvanta: a shared lock through a read-only descriptor, so
    // a folder that is not the user's serves as well. Busy while an update
    // is being installed.
    Result share(const QString& folder, QString* why = nullptr);
    // The update program: an exclusive lock, without waiting (the file is
    // made when an older install lacks it). Busy while a Corvanta runs.
    Result takeExclusive(const QString& folder, QString* why = nullptr);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    Result take(const QString& folder, bool exclusive, QString* why);
    int m_fd = -1;
};

} // namespace cv
