#pragma once
// One Corvanta per data file: the data file's lock, and the question every
// command asks before it replaces or removes a file.
//
// A running Corvanta holds its data file by an advisory lock on the file
// itself, so every start on that file meets it, whatever its environment
// says and under whatever name (a hard link, a link, another session).
#include <QString>
#include <QStringList>

#include "platform/FileLocks.h"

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
    // the lock is taken on (or held by, when this claim holds it already),
    // so that it is tightened even when another holds it, and no other
    // descriptor opened and closed on it drops a lock carried as a record
    // lock (NFS).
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

// How a file that a command is about to replace or remove is in use:
// - OpenHere: it is one of `ownFiles` (the files this run works on: its
//   data file first, then its transfer file) or the file this process's
//   claim holds, under whatever name it is reached (a folder link, a hard
//   link, ".."); the files are compared by device and inode, never by their
//   path texts;
// - HeldElsewhere: another program holds its lock (another Corvanta has it
//   open); `holder` names the process where the system shows it;
// - OtherUsers: it belongs to another user (`owner`), who may have it open
//   where no lock shows it;
// - Free: nothing keeps it, or there is no plain file at the path.
// A transfer file is held with its data file: a path that is, or would be,
// the transfer file of a data file that this run or another Corvanta holds
// (a data file of its folder whose transfer file takes that name, the
// folder reached through its links) is OpenHere or HeldElsewhere as that
// data file is, whether the transfer file exists yet or not.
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

// The name of a data file's transfer file, from the data file's name (a
// folder before it is dropped): up to the first ".dat" (lower case), then
// "tfr"; "Corvanta.tfr" for a name without ".dat".
QString transferFileNameOf(const QString& dataFileName);

// Test seam: the lock call of DataFileClaim (nullptr restores flock).
using FlockFunction = int (*)(int fd, int operation);
void setFlockFunctionForTesting(FlockFunction lock);

} // namespace cv
