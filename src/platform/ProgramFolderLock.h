#pragma once
// Whether a Corvanta runs from a program folder, seen from any session: every
// running Corvanta holds a read lock on a file that ships in the folder, and
// the update program takes a write lock on it before it replaces anything
// there (the close request reaches only the programs of its own runtime
// folder; the lock reaches every one, whoever started it).
//
// The locks are open-file-description (OFD) record locks on the whole file
// (FileLocks.h): they belong to the descriptor, so no other open and close
// of the file in the same process (a file dialog telling the file's type)
// lets them go. A write lock needs the file open for writing, so only a user
// who may write it (who installs into the folder) can take the lock that
// says "an update is being installed"; a user who can only read the folder
// takes a read lock at most, as a Corvanta of theirs does, which keeps
// updates off until it ends but never keeps a Corvanta from starting. The
// locks meet the classic record locks of older programs, and carry over NFS.
#include <QString>

#include "platform/FileLocks.h"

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
    // reason in `why`): not there and not creatable, not a plain file, not
    // open for writing to the update program, or a file system that keeps
    // no locks.
    enum class Result { Held, Busy, Unavailable };

    // A running Corvanta: a read lock through a read-only descriptor, so a
    // folder that is not the user's serves as well. Busy while an update is
    // being installed.
    Result share(const QString& folder, QString* why = nullptr);
    // The update program: a write lock, without waiting (the file is made
    // when an older install lacks it). Busy while a Corvanta runs.
    Result takeExclusive(const QString& folder, QString* why = nullptr);
    void release();
    bool held() const { return m_fd >= 0; }
    // The lock file was missing and this take made it: a Corvanta already
    // running from the folder could not lock it (it makes the file only
    // where its user may write), so the lock cannot tell whether one runs.
    bool created() const { return m_created; }

    // Who holds the folder's lock (FileLocks.h); found() is false when no
    // other process holds it.
    static LockHolder holderOf(const QString& folder);

private:
    Result take(const QString& folder, bool exclusive, QString* why);
    int m_fd = -1;
    bool m_created = false;
};

} // namespace cv
