#pragma once
// Files that survive a power cut and stay private: every write that replaces
// a file goes to a temporary file in the same folder, is synced to disk,
// renamed over the target and the folder synced, so the target holds either
// its old or its new content; the program's own files are readable by the
// user alone.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QFile;
struct stat;

namespace cv {

// Who may read a file the program writes: the user alone (the data file, its
// transfer file, backups, attachments, settings) or whoever the user's umask
// lets (exports and update files, which the user hands on).
enum class FileAccess { OwnerOnly, UserUmask };

// Where a long copy stands: bytes done of the whole (the holes of a sparse
// file count as done when they are passed).
using CopyProgress = std::function<void(qint64 done, qint64 total)>;

// A file written under a temporary name beside its target and put in the
// target's place by commit(). Destroyed without commit(), the temporary file
// goes and the target is untouched.
class AtomicFile {
public:
    AtomicFile(const QString& target, FileAccess access);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. False with errorString() when it cannot.
    bool open();
    // The temporary file, open for writing.
    QFile& file();
    // The temporary file's path, for a writer that fills it by name (the
    // database engine, the printer); commit() then takes the file as that
    // writer left it, and the writer answers for its content.
    QString partPath();
    // Writes the whole content of `source` into the temporary file. False
    // with errorString() when it cannot be read or written; a source that
    // is no plain file (a pipe, a device) is refused at once, never waited on.
    // The holes of a sparse source stay holes (so do runs of zero bytes),
    // and a source whose bytes do not fit in the free space of the target's
    // disk is refused before anything is copied, both sizes named.
    // `progress`, when given, hears how far the copy is as it goes.
    bool copyFrom(const QString& source, const CopyProgress& progress = {});
    // The permission bits the file gets at commit (by default those of the
    // access: 0600, or 0666 less the umask).
    void setMode(unsigned mode);
    // Flushes and syncs the file, renames it over the target and syncs the
    // folder. False with errorString() when any step failed; the target then
    // keeps its old content unless replaced() (only the folder's sync failed).
    bool commit();
    // True once the file has taken the target's name, also when commit()
    // then failed to sync the folder: the target holds the new content
    // (which may not be on the disk yet), not its old one.
    bool replaced() const;
    void discard();
    QString errorString() const;
    QString target() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The bytes written to `path` in one step (AtomicFile). False with the reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, FileAccess access, QString* error = nullptr);

// A copy of `source` put in the place of `target` in one step, with the
// given access. False with the reason; the target then is as it was.
bool copyFileAtomically(const QString& source, const QString& target, FileAccess access, QString* error = nullptr,
                        const CopyProgress& progress = {});

// Why `bytes` more cannot be written into `folder`: "the disk is full" with
// what is needed and what is free, when the disk's free space is smaller;
// empty when they fit (or the free space cannot be read).
QString doesNotFitText(const QString& folder, qint64 bytes);
// Test seam: replaces the free space the system gives for a folder
// (nullptr restores it), so that a test can play a nearly full disk.
using FreeSpaceFunction = qint64 (*)(const QString& folder);
void setFreeSpaceFunctionForTesting(FreeSpaceFunction freeSpace);

// For a file another component wrote under a temporary name (the database
// engine's new file): syncs it, renames it over `to` and syncs the folder.
bool renameDurably(const QString& from, const QString& to, QString* error = nullptr);

// Syncs an open file's data to disk; the test seam below decides how.
bool syncFileDescriptor(int fd);
// Syncs a folder's entries (a rename in it) to disk.
bool syncFolder(const QString& folder);

// Test seam: replaces fsync (nullptr restores it), so that a test can make a
// sync fail and see the write fail.
using SyncFunction = int (*)(int fd);
void setSyncFunctionForTesting(SyncFunction sync);

// A write failure in words a user can act on: "the disk is full" when the
// system's text says so (no space, quota, file size limit), the folder has
// no free block left, or the file has reached the size this process may
// write (`sizeReached`, when known); else the system's text. The system's
// own text is often lost on the way ("Unknown error"), hence the checks.
QString writeFailureText(const QString& folder, const QString& systemText, qint64 sizeReached = -1);
// The same for a file that failed a write (its folder, text and size).
QString writeFailureText(const QFile& file);

// The permission bits 0666 less the process's umask.
unsigned umaskedFileMode();

// Opens `path` with `flags` (O_CLOEXEC, O_NOCTTY and O_NONBLOCK added: a
// pipe or device of that name cannot hold the program up) and keeps the
// descriptor only when fstat of it finds a plain file; with O_CREAT a file
// made gets `createMode`. Returns the descriptor, or -1: when the open or
// fstat failed, errno says why and `st` (when given) stays zeroed; when the
// path is something else than a plain file, `st` says what it is.
int openPlainFile(const QString& path, int flags, struct stat* st = nullptr, unsigned createMode = 0600);
// The same for `name` taken in the folder open as `folderFd` (AT_FDCWD: the
// current folder), as openat does: with a bare name and O_NOFOLLOW, no link
// on the way is followed.
int openPlainFileAt(int folderFd, const QString& name, int flags, struct stat* st = nullptr,
                    unsigned createMode = 0600);

// Why openPlainFile refused a path, in words for a message ("it does not
// exist", "it is a folder", "it is not a plain file", or the system's text),
// from the `st` and errno it left.
QString plainFileRefusal(const struct stat& st, int error);

// Why nothing may write or replace a file at `path`, asked before anything
// opens it (a pipe of that name would hold the writer until another program
// read it): "The file <path> cannot be written: it is a folder." (or "it is
// not a plain file"). Empty for a plain file, reached through its links or
// not, and for nothing there.
QString notPlainWriteTarget(const QString& path);

// The first bytes of a file a user or another file named, opened as
// openPlainFile does (a pipe or device is refused at once, never waited on),
// and never more than `maxBytes` of it read: a file of gigabytes costs no
// more than its head. `whole` tells whether the file ended within the limit
// (false: `bytes` holds its first `maxBytes` only); `size` is what fstat gave.
struct PlainFileHead {
    QByteArray bytes;
    bool whole = true;
    qint64 size = 0;
};
// False with the reason (plainFileRefusal's words) when the file cannot be
// read; `out` then is empty.
bool readPlainFileHead(const QString& path, qint64 maxBytes, PlainFileHead* out, QString* why = nullptr);

// Creates the folder and any missing parents; every folder created is
// readable by the user alone (0700). An existing folder keeps its mode.
bool makeOwnerOnlyFolder(const QString& path);
// Creates an empty file readable by the user alone, refusing an existing
// file or link (for an engine that then fills it).
bool createOwnerOnlyFile(const QString& path, QString* error = nullptr);
// Takes the group and other bits off a file or folder of the program's own
// that has them; a path that is missing, a link, or not the user's is left
// alone. The path is opened without following a link and changed through
// the descriptor, so a link swapped in meanwhile cannot redirect the change.
void tightenToOwner(const QString& path);
// The file a path reaches through its links, resolved once (the path itself
// when it does not exist): a data file reached through a link is tightened
// at its real file.
QString realFilePath(const QString& path);
// Test seam: runs between the opening and the mode change (nullptr: none).
void setBeforeModeChangeForTesting(std::function<void()> hook);

// Part files: the temporary file a write fills before it takes its
// target's name (".<name>.XXXXXX.part" beside it). A writer holds a lock on
// its part file until the rename; one left by a run that was killed holds
// none.
// The name AtomicFile gives its part file for a target named `targetName`
// (no folder): QTemporaryFile puts six letters for the X's.
QString partFileTemplate(const QString& targetName);
// True when `name` is exactly a name AtomicFile makes for `targetName`
// (both bare names): "." + the target's name + "." + six of the letters
// A-Z, a-z + ".part"; nothing else, so no "/" and no other character.
bool isPartFileNameOf(const QString& name, const QString& targetName);
// Locks an open part file for its writer. False when another holds it.
bool holdPartFile(int fd);
// Removes one part file when it is stale: a plain file of the user's own,
// at least `minAgeSeconds` old (a writer that has only just made it may not
// hold it yet), that no writer holds. True when it was removed.
inline constexpr int StalePartAgeSeconds = 10;
bool removeStalePartFile(const QString& path, int minAgeSeconds = StalePartAgeSeconds);
// Removes the stale part files of `target` (AtomicFile does so before each
// write). Returns how many went.
int removeStalePartFiles(const QString& target);
// Part files that a write cut off still needs are never stale, however old
// (a restore's copies waiting in the data folder for the next start to give
// them their names): `kept` tells them apart by their paths. Installed once
// by the layer that writes them; nullptr: none.
using KeptPartFileCheck = bool (*)(const QString& path);
void setKeptPartFileCheck(KeptPartFileCheck kept);
// The file a part file is written for (its target, in the part file's
// folder), so that a message names the file the user chose; any other path
// is returned as it is.
QString partFileTarget(const QString& path);

} // namespace cv
