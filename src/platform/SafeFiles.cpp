#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <functional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <vector>

namespace cv {

namespace {

SyncFunction g_sync = nullptr;
FreeSpaceFunction g_freeSpace = nullptr;
std::function<void()> g_beforeModeChange;

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

// Reads the umask without changing it (Linux shows it in /proc), else by
// setting it and back.
unsigned currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) return mask;
            }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return unsigned(mask);
}

unsigned modeFor(FileAccess access) { return access == FileAccess::OwnerOnly ? 0600u : umaskedFileMode(); }

} // namespace

void setSyncFunctionForTesting(SyncFunction sync) { g_sync = sync; }

void setFreeSpaceFunctionForTesting(FreeSpaceFunction freeSpace) { g_freeSpace = freeSpace; }

QString doesNotFitText(const QString& folder, qint64 bytes) {
    qint64 free = -1;
    if (g_freeSpace) {
        free = g_freeSpace(folder);
    } else {
        struct statvfs fs {};
        if (::statvfs(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), &fs) == 0)
            free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    }
    if (free < 0 || bytes <= free) return QString();
    const QLocale c = QLocale::c();
    return QStringLiteral("the disk is full (%1 needed, %2 free)")
        .arg(c.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat),
             c.formattedDataSize(free, 1, QLocale::DataSizeTraditionalFormat));
}

bool syncFileDescriptor(int fd) {
    const int result = g_sync ? g_sync(fd) : ::fsync(fd);
    return result == 0;
}

bool syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = syncFileDescriptor(fd);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

QString writeFailureText(const QString& folder, const QString& systemText, qint64 sizeReached) {
    const QString full = QStringLiteral("the disk is full");
    for (const int code : {ENOSPC, EDQUOT, EFBIG})
        if (systemText == systemError(code)) return full;
    struct statvfs fs {};
    if (!folder.isEmpty() && ::statvfs(QFile::encodeName(folder).constData(), &fs) == 0
        && (fs.f_bavail == 0 || fs.f_bfree == 0))
        return full;
    struct rlimit limit {};
    if (sizeReached >= 0 && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && rlim_t(sizeReached) >= limit.rlim_cur)
        return full;
    return systemText;
}

QString writeFailureText(const QFile& file) {
    qint64 size = -1;
    struct stat st {};
    if (file.handle() >= 0 && ::fstat(file.handle(), &st) == 0) size = st.st_size;
    return writeFailureText(QFileInfo(file.fileName()).absolutePath(), file.errorString(), size);
}

unsigned umaskedFileMode() { return 0666u & ~currentUmask(); }

struct AtomicFile::Impl {
    QString target;
    FileAccess access;
    unsigned mode;
    std::unique_ptr<QTemporaryFile> temp;
    QString error;
    bool committed = false;
    bool filledByName = false;
};

AtomicFile::AtomicFile(const QString& target, FileAccess access) : d(std::make_unique<Impl>()) {
    d->target = target;
    d->access = access;
    d->mode = modeFor(access);
}

AtomicFile::~AtomicFile() = default;

bool AtomicFile::open() {
    const QFileInfo info(d->target);
    removeStalePartFiles(d->target);
    // Beside the target: a rename within one file system is one step.
    d->temp = std::make_unique<QTemporaryFile>(info.absolutePath() + QLatin1Char('/') + partFileTemplate(info.fileName()));
    if (!d->temp->open()) {
        d->error = QStringLiteral("%1 cannot be written: %2").arg(nativePath(d->target), d->temp->errorString());
        d->temp.reset();
        return false;
    }
    // Held until the part file has its final name: another writer of the
    // same file sees it in use and leaves it alone.
    holdPartFile(d->temp->handle());
    return true;
}

QFile& AtomicFile::file() { return *d->temp; }

QString AtomicFile::partPath() {
    d->filledByName = true;
    return d->temp ? d->temp->fileName() : QString();
}

void AtomicFile::setMode(unsigned mode) { d->mode = mode; }

QString AtomicFile::errorString() const { return d->error; }

QString AtomicFile::target() const { return d->target; }

bool AtomicFile::replaced() const { return d->committed; }

void AtomicFile::discard() { d->temp.reset(); }

bool AtomicFile::commit() {
    if (!d->temp) {
        if (d->error.isEmpty()) d->error = QStringLiteral("%1 was not opened.").arg(nativePath(d->target));
        return false;
    }
    auto fail = [this](const QString& why) {
        d->error = QStringLiteral("%1 cannot be written: %2")
                       .arg(nativePath(d->target), writeFailureText(QFileInfo(d->target).absolutePath(), why));
        d->temp.reset();
        return false;
    };
    QTemporaryFile& f = *d->temp;
    if (f.error() != QFileDevice::NoError || !f.flush()) {
        d->error = QStringLiteral("%1 cannot be written: %2").arg(nativePath(d->target), writeFailureText(f));
        d->temp.reset();
        return false;
    }
    const int fd = f.handle();
    // A full disk may take part of the bytes and report success: what
    // reached the file is measured before it replaces the old one.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(systemError(errno));
    if (!d->filledByName && st.st_size != f.pos()) return fail(systemError(ENOSPC));
    if (::fchmod(fd, mode_t(d->mode)) != 0) return fail(systemError(errno));
    if (!syncFileDescriptor(fd)) return fail(systemError(errno));
    // Renamed while still open (and locked), so no other writer takes it
    // for a part file left behind.
    const QByteArray from = QFile::encodeName(f.fileName());
    if (std::rename(from.constData(), QFile::encodeName(d->target).constData()) != 0) return fail(systemError(errno));
    f.setAutoRemove(false);
    f.close();
    d->temp.reset();
    d->committed = true;
    // The rename itself reaches the disk only with its folder.
    if (!syncFolder(QFileInfo(d->target).absolutePath())) {
        d->error = QStringLiteral("%1 cannot be written: %2").arg(nativePath(d->target), systemError(errno));
        return false;
    }
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, FileAccess access, QString* error) {
    AtomicFile out(path, access);
    bool ok = out.open();
    if (ok && out.file().write(bytes) != bytes.size()) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2")
                         .arg(nativePath(path), writeFailureText(out.file()));
        return false;
    }
    ok = ok && out.commit();
    if (!ok && error) *error = out.errorString();
    return ok;
}

bool AtomicFile::copyFrom(const QString& source, const CopyProgress& progress) {
    if (!d->temp) return false;
    // A pipe of that name would hold the copy up until a writer came.
    struct stat st {};
    const int fd = openPlainFile(source, O_RDONLY, &st);
    if (fd < 0) {
        const int error = errno;
        d->error = QStringLiteral("%1 cannot be read: %2").arg(nativePath(source), plainFileRefusal(st, error));
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    const qint64 size = st.st_size;
    // What the copy will take of the disk: the source's own blocks (its
    // holes stay holes), never more than its size rounded to whole blocks.
    const qint64 needed = std::min<qint64>(qint64(st.st_blocks) * 512, (size + 4095) / 4096 * 4096);
    if (const QString why = doesNotFitText(QFileInfo(d->target).absolutePath(), needed); !why.isEmpty()) {
        d->error = QStringLiteral("%1 cannot be written: %2").arg(nativePath(d->target), why);
        return false;
    }
    auto readFailed = [&](int error) {
        d->error = QStringLiteral("%1 cannot be read: %2").arg(nativePath(source), systemError(error));
        return false;
    };
    auto writeFailed = [&] {
        d->error = QStringLiteral("%1 cannot be written: %2").arg(nativePath(d->target), writeFailureText(*d->temp));
        return false;
    };
    QTemporaryFile& out = *d->temp;
    std::vector<char> buffer(1 << 16);
    if (progress) progress(0, size);
    qint64 pos = 0;
    while (pos < size) {
        // The next run of data, and where it ends: a hole is passed over, not
        // read (a system that cannot tell reads it all, as data).
        off_t data = ::lseek(fd, off_t(pos), SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) break; // holes to the end
            data = off_t(pos);
        }
        off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole < 0 || hole > size) hole = off_t(size);
        for (qint64 at = data; at < hole;) {
            const ssize_t n = ::pread(fd, buffer.data(), size_t(std::min<qint64>(qint64(buffer.size()), hole - at)), off_t(at));
            if (n < 0) {
                if (errno == EINTR) continue;
                return readFailed(errno);
            }
            if (n == 0) { // the file shrank meanwhile: what is there is copied
                hole = off_t(at);
                break;
            }
            // A run of zero bytes is left a hole in the copy too.
            const bool zeros = buffer[0] == 0 && std::memcmp(buffer.data(), buffer.data() + 1, size_t(n - 1)) == 0;
            if (!zeros && ((out.pos() != at && !out.seek(at)) || out.write(buffer.data(), n) != n)) return writeFailed();
            at += n;
            if (progress) progress(at, size);
        }
        pos = std::max<qint64>(qint64(hole), pos + 1);
        if (progress) progress(std::min(pos, size), size);
    }
    // The copy has the source's length, its holes included.
    if (!out.resize(size) || !out.seek(size)) return writeFailed();
    // On the disk now, not in a buffer: a writer that goes on with the file
    // by its name (the database engine) finds the whole copy there. A full
    // disk may take part of the bytes and report success, so what reached
    // the file is measured.
    struct stat written {};
    if (!out.flush() || ::fstat(out.handle(), &written) != 0 || written.st_size != size) return writeFailed();
    return true;
}

bool copyFileAtomically(const QString& source, const QString& target, FileAccess access, QString* error,
                        const CopyProgress& progress) {
    AtomicFile out(target, access);
    const bool ok = out.open() && out.copyFrom(source, progress) && out.commit();
    if (!ok && error) *error = out.errorString();
    return ok;
}

bool renameDurably(const QString& from, const QString& to, QString* error) {
    auto fail = [&](int code) {
        if (error) *error = QStringLiteral("%1 cannot be written: %2").arg(nativePath(to), systemError(code));
        return false;
    };
    const int fd = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    const bool synced = syncFileDescriptor(fd);
    const int saved = errno;
    ::close(fd);
    if (!synced) return fail(saved);
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) return fail(errno);
    if (!syncFolder(QFileInfo(to).absolutePath())) return fail(errno);
    return true;
}

bool makeOwnerOnlyFolder(const QString& path) {
    if (path.isEmpty()) return false;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(absolute).isDir()) return true;
    const QString parent = QFileInfo(absolute).absolutePath();
    if (parent != absolute && !QFileInfo(parent).isDir() && !makeOwnerOnlyFolder(parent)) return false;
    // mkdir's mode is cut by the umask, which may only take bits away.
    if (::mkdir(QFile::encodeName(absolute).constData(), 0700) != 0 && errno != EEXIST) return false;
    return QFileInfo(absolute).isDir();
}

int openPlainFile(const QString& path, int flags, struct stat* st, unsigned createMode) {
    return openPlainFileAt(AT_FDCWD, path, flags, st, createMode);
}

int openPlainFileAt(int folderFd, const QString& name, int flags, struct stat* st, unsigned createMode) {
    struct stat local {};
    struct stat& out = st ? *st : local;
    out = {};
    const int fd = ::openat(folderFd, QFile::encodeName(name).constData(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                            mode_t(createMode));
    if (fd < 0) return -1;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    out = opened;
    if (S_ISREG(opened.st_mode)) return fd;
    ::close(fd);
    return -1;
}

QString plainFileRefusal(const struct stat& st, int error) {
    if (S_ISDIR(st.st_mode)) return QStringLiteral("it is a folder");
    if (st.st_mode != 0) return QStringLiteral("it is not a plain file");
    return error == ENOENT ? QStringLiteral("it does not exist") : systemError(error);
}

QString notPlainWriteTarget(const QString& path) {
    struct stat st {};
    // stat opens nothing. A path that cannot be looked at (a folder of
    // another user's) is left to the write, which tells its own failure.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
    if (S_ISREG(st.st_mode)) return QString();
    return QStringLiteral("The file %1 cannot be written: %2.").arg(path, plainFileRefusal(st, 0));
}

bool readPlainFileHead(const QString& path, qint64 maxBytes, PlainFileHead* out, QString* why) {
    *out = {};
    struct stat st {};
    const int fd = openPlainFile(path, O_RDONLY, &st);
    if (fd < 0) {
        const int error = errno;
        if (why) *why = plainFileRefusal(st, error);
        return false;
    }
    out->size = st.st_size;
    // One byte past the limit tells a file that is longer than it.
    const qint64 want = std::max<qint64>(0, maxBytes) + 1;
    QByteArray bytes;
    bytes.resize(qsizetype(std::min<qint64>(want, std::max<qint64>(st.st_size, 0) + 1)));
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled >= want) break;
            bytes.resize(qsizetype(std::min<qint64>(want, filled + std::max<qint64>(filled, 4096))));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            if (why) *why = systemError(error);
            return false;
        }
        if (got == 0) break;
        filled += got;
    }
    ::close(fd);
    out->whole = filled < want;
    bytes.resize(qsizetype(std::min<qint64>(filled, std::max<qint64>(0, maxBytes))));
    out->bytes = std::move(bytes);
    return true;
}

bool createOwnerOnlyFile(const QString& path, QString* error) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          0600);
    if (fd < 0) {
        if (error) *error = QStringLiteral("%1 cannot be created: %2").arg(nativePath(path), systemError(errno));
        return false;
    }
    ::close(fd);
    return true;
}

void setBeforeModeChangeForTesting(std::function<void()> hook) { g_beforeModeChange = std::move(hook); }

void tightenToOwner(const QString& path) {
    // Opened without following a link, then checked and changed through the
    // descriptor: a link put in the path's place meanwhile changes nothing.
    // Non-blocking, so a pipe of that name cannot hold the program up.
    struct stat st {};
    int fd = openPlainFile(path, O_RDONLY | O_NOFOLLOW, &st);
    // A folder is opened as one: the open itself refuses anything else.
    if (fd < 0 && S_ISDIR(st.st_mode))
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (g_beforeModeChange) g_beforeModeChange();
    if (::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) && st.st_uid == ::geteuid()
        && (st.st_mode & 077) != 0)
        (void)::fchmod(fd, st.st_mode & 07700); // at worst the file stays as it was: nothing to tell
    ::close(fd);
}

QString realFilePath(const QString& path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

QString partFileTemplate(const QString& targetName) {
    return QLatin1Char('.') + targetName + QStringLiteral(".XXXXXX.part");
}

bool isPartFileNameOf(const QString& name, const QString& targetName) {
    const QString form = partFileTemplate(targetName);
    const qsizetype letters = form.size() - 11; // where ".XXXXXX.part" begins, past its "."
    if (targetName.isEmpty() || targetName.contains(QLatin1Char('/')) || targetName.contains(QChar(0)) || name.size() != form.size() || !name.startsWith(form.left(letters))
        || !name.endsWith(QLatin1String(".part")))
        return false;
    for (qsizetype i = letters; i < letters + 6; ++i) {
        const char16_t c = name.at(i).unicode();
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
    }
    return true;
}

bool holdPartFile(int fd) { return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool removeStalePartFile(const QString& path, int minAgeSeconds) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    const int fd = openPlainFile(path, O_RDONLY | O_NOFOLLOW, &st);
    if (fd < 0) return false;
    // Only a plain file of the user's own, that no living writer holds and
    // that is old enough not to be one a writer has only just made.
    bool stale = st.st_uid == ::geteuid()
                 && ::time(nullptr) - st.st_mtime >= minAgeSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (stale) {
        // The name must still be the file checked (not another put in its place).
        struct stat now {};
        stale = ::lstat(name.constData(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev
                && ::unlink(name.constData()) == 0;
    }
    ::close(fd);
    return stale;
}

namespace {
KeptPartFileCheck g_keptPartFile = nullptr;
} // namespace

void setKeptPartFileCheck(KeptPartFileCheck kept) { g_keptPartFile = kept; }

int removeStalePartFiles(const QString& target) {
    const QFileInfo info(target);
    const QString prefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    const QString suffix = QStringLiteral(".part");
    const QDir folder(info.absolutePath());
    int removed = 0;
    // Names are compared as text: a file name may hold characters that a
    // name filter would take for wildcards.
    for (const QString& name : folder.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.size() != prefix.size() + 6 + suffix.size() || !name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        if (g_keptPartFile && g_keptPartFile(folder.filePath(name))) continue;
        if (removeStalePartFile(folder.filePath(name))) ++removed;
    }
    return removed;
}

QString partFileTarget(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString suffix = QStringLiteral(".part");
    // "." + the target's name + "." + six characters + ".part"
    const qsizetype core = name.size() - 1 - 7 - suffix.size();
    if (core < 1 || !name.startsWith(QLatin1Char('.')) || !name.endsWith(suffix) || name.at(1 + core) != QLatin1Char('.'))
        return path;
    return info.path() + QLatin1Char('/') + name.mid(1, core);
}

} // namespace cv
