#include "platform/DataFileLock.h"

#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cv {

namespace {

// The files the claims of this process hold, by key: a question whether
// another program holds one of them must not meet this process's own lock.
QSet<QString>& keysHeldHere() {
    // Never destroyed: a claim that is a global of its own lets go at exit,
    // after the statics of this file may have gone.
    static auto* keys = new QSet<QString>;
    return *keys;
}

// A data file of the user's own that others may read is the user's alone
// from now on, changed through the descriptor that holds (or is to hold)
// its lock: opening and closing another would drop a lock carried as a
// record lock (flock on NFS).
void tightenHeld(int fd, const struct stat& st) {
    if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) (void)::fchmod(fd, st.st_mode & 07700);
}

FlockFunction g_flock = nullptr;
int lockFile(int fd, int operation) { return g_flock ? g_flock(fd, operation) : ::flock(fd, operation); }

} // namespace

DataFileClaim::~DataFileClaim() { release(); }

DataFileClaim::Result DataFileClaim::claim(const QString& dataFile) {
    m_lockError.clear();
    const QByteArray name = QFile::encodeName(dataFile);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return Result::NoFile;
    // The file already held: no second descriptor is opened and closed on
    // it (a close would drop the engine's fcntl locks of this process, and
    // the claim itself where the lock is carried as one); it is made the
    // user's alone through the claim's own.
    if (m_fd >= 0 && fileIdentityKey(st) == m_key) {
        struct stat held {};
        if (::fstat(m_fd, &held) == 0) tightenHeld(m_fd, held);
        m_dataFile = dataFile;
        return Result::Claimed;
    }
    // Opened for writing where it can be: a file system that carries the
    // lock as a byte-range lock (NFS) takes an exclusive one only then.
    struct stat opened {};
    int fd = openPlainFile(dataFile, O_RDWR, &opened);
    if (fd < 0 && opened.st_mode == 0) fd = openPlainFile(dataFile, O_RDONLY, &opened);
    if (fd < 0) return Result::NoFile;
    // A file of an older run that others may read is the user's alone from
    // now on, whoever holds it: another user who could open it before keeps
    // only what they have open.
    tightenHeld(fd, opened);
    if (lockFile(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Result::HeldElsewhere;
        m_lockError = QString::fromLocal8Bit(std::strerror(why));
        return Result::NotLockable;
    }
    release();
    m_fd = fd;
    m_key = fileIdentityKey(opened);
    m_dataFile = dataFile;
    keysHeldHere().insert(m_key);
    return Result::Claimed;
}

void DataFileClaim::release() {
    if (m_fd >= 0) {
        ::close(m_fd); // the lock goes with the descriptor
        keysHeldHere().remove(m_key);
    }
    m_fd = -1;
    m_key.clear();
    m_dataFile.clear();
}

bool DataFileClaim::holds(const QString& dataFile) const {
    struct stat st {};
    return m_fd >= 0 && ::stat(QFile::encodeName(dataFile).constData(), &st) == 0 && fileIdentityKey(st) == m_key;
}

namespace {

// Whether the plain file `path` (its status in `st`) is one of this run's
// own or held by another program; `opened` gets the status of the file as
// opened (zero when it could not be).
FileInUse heldFile(const QString& path, const struct stat& st, const QStringList& ownFiles, struct stat* opened) {
    FileInUse use;
    bool own = keysHeldHere().contains(fileIdentityKey(st));
    for (const QString& file : ownFiles) own = own || sameFile(path, file);
    if (own) {
        use.kind = FileInUse::OpenHere;
        return use;
    }
    const int fd = openPlainFile(path, O_RDONLY, opened);
    if (fd >= 0) {
        // A shared lock meets only an exclusive one: a Corvanta's claim.
        const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd); // a shared lock taken goes with it
        if (held) {
            use.kind = FileInUse::HeldElsewhere;
            use.holder = lockHolderOf(*opened);
        }
    } else if (opened->st_mode == 0) {
        // Not to be opened (another user's file of mode 0600): the lock
        // table still names a holder by the file's device and inode.
        use.holder = lockHolderOf(st);
        if (use.holder.found()) use.kind = FileInUse::HeldElsewhere;
    }
    return use;
}

// The data files of `folder` whose transfer file is named `name`. Only a name
// that ends in ".dat" (in any case: "Home.DAT" has "Corvanta.tfr") can be a
// data file; any other locked file of the folder (another program's lock or
// pid file) is none, although its name would give "Corvanta.tfr" too.
QStringList dataFilesNaming(const QString& folder, const QString& name) {
    QStringList out;
    if (!name.endsWith(QLatin1String(".tfr"))) return out;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry != name && entry.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)
            && transferFileNameOf(entry) == name)
            out << dir.filePath(entry);
    }
    return out;
}

// The path as a transfer file: the data files, held here or by another
// Corvanta, whose transfer file it is or would be. The name is taken in the
// folder its links lead to, and, for a link to a file, at the file too.
FileInUse heldAsTransferFile(const QString& path, const QStringList& ownFiles) {
    const QFileInfo info(path);
    QStringList places;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty()) places << folder + QLatin1Char('/') + info.fileName();
    if (info.isSymLink() && info.exists()) places << info.canonicalFilePath();
    for (const QString& place : places) {
        const QFileInfo at(place);
        for (const QString& dataFile : dataFilesNaming(at.absolutePath(), at.fileName())) {
            struct stat st {};
            if (::stat(QFile::encodeName(dataFile).constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            // This run's transfer file: its own data file (never opened here).
            if (!ownFiles.isEmpty() && sameFile(dataFile, ownFiles.first())) return {FileInUse::OpenHere, {}, -1};
            if (keysHeldHere().contains(fileIdentityKey(st))) return {FileInUse::OpenHere, {}, -1};
            // Another file of this run's (its transfer file) is no data file.
            if (ownFiles.size() > 1 && std::any_of(ownFiles.begin() + 1, ownFiles.end(), [&](const QString& own) {
                    return sameFile(dataFile, own);
                }))
                continue;
            struct stat opened {};
            const FileInUse use = heldFile(dataFile, st, {}, &opened);
            if (use.kind == FileInUse::HeldElsewhere) return use;
        }
    }
    return {};
}

} // namespace

FileInUse fileInUse(const QString& path, const QStringList& ownFiles) {
    struct stat st {};
    const bool plain = ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
    // A folder or a pipe of the name is no data file's transfer file.
    if (!plain && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISLNK(st.st_mode)) return {};
    FileInUse use;
    struct stat opened {};
    if (plain) {
        use = heldFile(path, st, ownFiles, &opened);
        if (use.kind != FileInUse::Free) return use;
    }
    const FileInUse transfer = heldAsTransferFile(path, ownFiles);
    if (transfer.kind != FileInUse::Free) return transfer;
    if (plain) {
        const uid_t owner = opened.st_mode != 0 ? opened.st_uid : st.st_uid;
        if (owner != ::geteuid()) {
            use.kind = FileInUse::OtherUsers;
            use.owner = qint64(owner);
        }
    }
    return use;
}

QString transferFileNameOf(const QString& dataFileName) {
    const QString name = dataFileName.mid(dataFileName.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype at = name.indexOf(QLatin1String(".dat"));
    return at < 0 ? QStringLiteral("Corvanta.tfr") : name.left(at + 1) + QStringLiteral("tfr");
}

void setFlockFunctionForTesting(FlockFunction lock) { g_flock = lock; }

} // namespace cv
