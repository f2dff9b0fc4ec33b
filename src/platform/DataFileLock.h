#pragma once
// One Corvanta per data file: the data file's lock, and the question every
// command asks before it replaces or removes a file.
//
// A running Corvanta holds its data file by an advisory lock on the file
// itself, so every start on that file meets it, whatever its environment
// says and under whatever name (a hard link, a link, another session).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct stat;

namespace cv {

// Holds a data file for this process while the object lives (the lock goes
// with the process too, however it ends): an exclusive flock on the file,
// which the database engine's own (fcntl) locks never meet. The file is
// named by its device and inode, so a file put in the data file's place (a
// compaction's copy) is claimed anew.
class DataFileClaim {
public:
    DataFileClaim() = default;
    ~DataFileClaim();
    DataFileClaim(const DataFileClaim&) = delete;
    DataFileClaim& operator=(const DataFileClaim&) = delete;

    // NoFile: there is no file to lock (yet); nothing is held for it.
    // NotLockable: the file system refuses the lock for another reason than
    // a holder (no lock manager, no lock records: lockError() says which);
    // nothing is held, and another start could open the file too.
    enum class Result { Claimed, HeldElsewhere, NoFile, NotLockable };
    // Takes the lock of `dataFile`, giving up any held before. HeldElsewhere
    // when another process holds it. A file of the user's own that others
    // may read is tightened to the user alone first, through the descriptor
    // the lock is taken on, so that it is tightened even when another holds
    // it.
    Result claim(const QString& dataFile);
    void release();
    bool holds(const QString& dataFile) const;
    QString dataFile() const { return m_dataFile; }
    // Why the last claim found the file not lockable.
    QString lockError() const { return m_lockError; }

private:
    int m_fd = -1;
    QString m_key;
    QString m_dataFile;
    QString m_lockError;
};

// The process that holds the lock of a file, as the system's lock table
// (/proc/locks) names it, and the user it runs as. pid 0 when the table
// names none; uid -1 when the process cannot be looked up.
struct LockHolder {
    qint64 pid = 0;
    qint64 uid = -1;
};
LockHolder fileLockHolder(const QString& path);
// The processes a lock table's text names as holders of the file with the
// given device numbers and inode (waiters left out); `anyDevice`: of any
// file with that inode.
QList<qint64> lockHolderPids(const QByteArray& table, quint32 major, quint32 minor, quint64 inode,
                             bool anyDevice = false);

// How a file that a command is about to replace or remove is in use:
// - OpenHere: it is one of `ownFiles` (the files this run works on: its
//   data file and transfer file) or the file this process's claim holds,
//   under whatever name it is reached (a folder link, a hard link, "..");
//   the files are compared by device and inode, never by their path texts;
// - HeldElsewhere: another program holds its lock (another Corvanta has it
//   open); `holder` names the process where the lock table does;
// - OtherUsers: it belongs to another user (`owner`), who may have it open
//   where no lock shows it;
// - Free: nothing keeps it, or there is no plain file at the path.
// A file that cannot be opened is not taken as free: its holder is looked
// up in the lock table by its device and inode. The question opens nothing
// on a file of `ownFiles` (a descriptor closed on it would drop the
// engine's own locks) and leaves no lock behind.
struct FileInUse {
    enum Kind { Free, OpenHere, HeldElsewhere, OtherUsers };
    Kind kind = Free;
    LockHolder holder;
    qint64 owner = -1;
};
FileInUse fileInUse(const QString& path, const QStringList& ownFiles = {});

// True when both paths reach one existing file (device and inode).
bool sameFile(const QString& a, const QString& b);

// The same text for every name of one file: its device and inode.
QString fileIdentityKey(const struct stat& st);

// The user named in a message: the login name, else "user <number>".
QString userNameOf(qint64 uid);

// Test seams: the lock call of DataFileClaim (nullptr restores flock), and
// the folder read as /proc (empty restores it).
using FlockFunction = int (*)(int fd, int operation);
void setFlockFunctionForTesting(FlockFunction lock);
void setProcFolderForTesting(const QString& folder);

} // namespace cv
