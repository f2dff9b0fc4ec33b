#pragma once
// One Corvanta per data file, and the update program's close request.
//
// A running Corvanta holds its data file by an advisory lock on the file
// itself, so every start on that file meets it, whatever its environment
// says and under whatever name (a hard link, a link, another session). It
// also listens on a local socket named after the file (its device and
// inode) in the user's runtime folder: a second start on that file hands a
// statement file over through it, and the update program sends its close
// request to every socket in the folder. The folder is the user's own
// ($XDG_RUNTIME_DIR/corvanta, else a 0700 folder of the user's in the
// temporary folder), so no other user can take a name first; when there is
// none, the lock holds all the same.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace cv {

// The runtime folder, made when missing. Empty, with the reason in `why`,
// when there is none the user alone owns.
QString corvantaRuntimeFolder(QString* why = nullptr);

// The socket of the Corvanta that holds a data file (empty without a
// runtime folder).
QString closeRequestServerName(const QString& dataFile);

// The request line the update program sends.
inline constexpr const char* CloseRequestText = "CLOSE\n";
// The line a second start sends to hand a statement file to the running
// program: this text followed by the file's absolute path, percent-encoded
// (any byte of a file name survives the line), and a line feed.
inline constexpr const char* ImportRequestText = "IMPORT ";
// The running program's answer: taken (imported now, or kept until its
// password window has been passed), or not taken.
inline constexpr const char* HandOffTaken = "TAKEN\n";
inline constexpr const char* HandOffRefused = "REFUSED\n";

// The import line for a statement file, and the path a line carries (empty
// when the line is not an import line).
QByteArray importRequestLine(const QString& absolutePath);
QString importRequestPath(const QByteArray& line);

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

// True when another program holds the lock of the file at `path` (another
// Corvanta has it open): a shared lock is tried on it without waiting and
// let go at once. The file this process holds itself (by any name), a path
// with no plain file behind it and a file whose file system keeps no locks
// count as not held. A command that replaces or removes a file asks this
// first, so that it never pulls a data file from under another window.
bool heldByAnotherProgram(const QString& path);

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

// Test seams: the lock call of DataFileClaim (nullptr restores flock), and
// the folder read as /proc (empty restores it).
using FlockFunction = int (*)(int fd, int operation);
void setFlockFunctionForTesting(FlockFunction lock);
void setProcFolderForTesting(const QString& folder);

// Sends one line to the Corvanta that holds the data file and returns its
// one-line answer (empty when none listens or none came in time).
QByteArray askRunningProgram(const QString& dataFile, const QByteArray& line, int timeoutMs = 5000);

// Sends the close request to every running Corvanta; true when at least one
// received it. Waits at most `timeoutMs` for each.
bool sendCloseRequest(int timeoutMs = 2000);

enum class CloseOutcome { NotRunning, Ended, StillRunning };
// Sends the request to every running Corvanta and waits, for at most waitMs,
// until each process that received it has ended (its normal unload
// included). NotRunning when no Corvanta listens; StillRunning when one has
// not ended in time or the wait was stopped (see ProcessWait.h).
CloseOutcome closeRunningProgram(int waitMs, const std::function<bool()>& stop = {});

} // namespace cv
