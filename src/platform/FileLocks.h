#pragma once
// The program's file locks in one place: what each one guards, and the
// primitives they share (take and test a lock, find and name its holder).
//
// Only two kinds of lock are used, both owned by an open file description,
// so that closing some other descriptor of the same file (a file dialog that
// reads a file to tell its type, a backup copy, the held-file question) never
// drops them: flock, and fcntl's open-file-description (OFD) record locks.
// The classic fcntl record lock (F_SETLK) belongs to the whole process and
// goes with the first close of any of its descriptors: it is not used. The
// database engine's own locks on the data file are of that classic kind; it
// holds them only inside a statement or transaction, and the program opens no
// descriptor of its own data file while the engine works on it.
//
// 1. The data file (DataFileLock.h, DataFileClaim): an exclusive flock on the
//    data file itself, taken by every running Corvanta (the silent backup
//    goes on without it when another holds it). flock never meets the
//    engine's fcntl locks. Another program tests it with a shared flock
//    (fileInUse). The transfer file has no lock of its own: it is held with
//    its data file, found from the data files whose transfer file its name
//    would be (also before it is written); every write replaces a file by
//    renaming over its name, so that name is what must be kept. Holder:
//    /proc/locks names a flock's process. Crash: nothing stays.
// 2. The program folder (ProgramFolderLock.h): corvanta.lock, shipped in the
//    program folder. OFD read lock (shared) by every running Corvanta,
//    through a read-only descriptor; OFD write lock (alone) by Tarnwick while
//    it replaces files, which needs the file open for writing, so only a
//    user who may install there can take it. A Corvanta that cannot lock it
//    (missing where its user may not make it, or no locks) runs and says
//    that updates cannot see it; Tarnwick that had to make it asks the user
//    before it replaces anything. Crash: nothing stays.
// 3. The install (InstallJournal.h): .tarnwick-install.lock in the install
//    folder, OFD write lock, alone, taken by whoever installs or finishes a
//    cut-off install. Its file is its maker's (0600) and the holder removes
//    it as it lets go; a taker checks that the name is still the file it
//    locked. Crash: the file stays, unlocked, with the journal of the cut-off
//    install; a start that cannot take the lock says who holds it.
// 4. The settings folder (FolderLock, taken by SettingsStore.cpp): an
//    exclusive flock on the settings hive's folder, alone, taken once for a
//    batch of changes around its read-change-write of the hive file. A write
//    waits 2 s for it, then only 100 ms while the same holder is known to
//    keep it, and says once that the settings could not be saved, naming
//    the holder. Crash: nothing stays.
// 5. Part files (SafeFiles.h, holdPartFile): the temporary file a write fills
//    before it takes its target's name, under an exclusive flock until the
//    rename. Crash: the part file stays, unlocked; the next write of the same
//    target (or an install's recovery) removes it once stale.
//
// Naming a holder: /proc/locks gives a flock's and a classic record lock's
// process, but -1 for an OFD lock; that one is found through the lock lines
// of /proc/PID/fdinfo of the process's descriptors. A process whose
// descriptors this user may not see (another user's) is "a program of
// another user".
#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>

struct stat;

namespace cv {

// The process that holds a lock on a file, and the user it runs as.
// pid 0 when no other process holds one; uid -1 when unknown. `unseen`: a
// lock is held that no process this user can look into holds (another
// user's program, or one in another namespace).
struct LockHolder {
    qint64 pid = 0;
    qint64 uid = -1;
    bool unseen = false;
    bool found() const { return pid > 0 || unseen; }
    // A process of another user's, seen or not.
    bool anotherUser() const;
};

// The holder of a lock on the file (of any kind), this process left out.
LockHolder fileLockHolder(const QString& path);
LockHolder lockHolderOf(const struct stat& st);
// The processes a lock table's text names as holders of the file with the
// given device numbers and inode (waiters left out); -1 stands for an OFD
// lock, which names none. `anyDevice`: of any file with that inode.
QList<qint64> lockHolderPids(const QByteArray& table, quint32 major, quint32 minor, quint64 inode,
                             bool anyDevice = false);

// The user named in a message: the login name, else "user <number>".
QString userNameOf(qint64 uid);
// A holder in a message: "bob, process 4242" for another user's process,
// "process 4242" for one of this user's, "a program of another user" for one
// that cannot be seen; empty when none was found.
QString holderText(const LockHolder& holder);

// OFD record locks on the whole file, never waiting.
enum class LockTake { Taken, Busy, Failed };
// Takes a read (shared) or write lock on `fd`; Failed leaves errno.
LockTake takeOpenFileLock(int fd, bool exclusive);
// Whether a lock of that kind could be taken on `fd` now (nothing taken).
LockTake testOpenFileLock(int fd, bool exclusive);

// True when both paths reach one existing file (device and inode).
bool sameFile(const QString& a, const QString& b);
// The same text for every name of one file: its device and inode.
QString fileIdentityKey(const struct stat& st);

// An exclusive flock on a folder (the settings folder), waited for a
// bounded time and let go when the object ends.
class FolderLock {
public:
    // Held: this process has it. Busy: another holds it still after `wait`.
    // Unusable: the folder cannot be opened or its file system keeps no
    // locks; nothing is locked.
    enum State { Held, Busy, Unusable };

    FolderLock(const QString& folder, std::chrono::milliseconds wait);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return m_state; }

private:
    int m_fd = -1;
    State m_state = Unusable;
};

// Test seam: the folder read as /proc (empty restores it).
void setProcFolderForTesting(const QString& folder);

} // namespace cv
