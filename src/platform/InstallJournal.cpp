#include "platform/InstallJournal.h"

#include "platform/FileLocks.h"
#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cv {

namespace {

std::function<void(int)> g_renameSeam;
int g_renames = 0;
std::function<void(int)> g_recoverySeam;
int g_recoverySteps = 0;
std::function<void()> g_lockSeam;

void recoveryStep() {
    ++g_recoverySteps;
    if (g_recoverySeam) g_recoverySeam(g_recoverySteps);
}

constexpr const char* JournalHeader = "tarnwick-install-journal 1";
// A journal larger than this was not written by an install.
constexpr qint64 MaxJournalBytes = 4 * 1024 * 1024;

bool present(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QByteArray field(const QString& relative) { return QFile::encodeName(relative).toPercentEncoding("/"); }

QString unfield(const QByteArray& text) { return QFile::decodeName(QByteArray::fromPercentEncoding(text)); }

// A name in the folder: relative, clean, never leading out of it.
bool insideFolder(const QString& relative) {
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || QDir::cleanPath(relative) != relative) return false;
    for (const QString& part : relative.split(QLatin1Char('/')))
        if (part == QLatin1String("..") || part == QLatin1String(".")) return false;
    return true;
}

// Names the install itself gives its part and kept files.
bool installName(const QString& relative, const QString& suffix) {
    const QString name = QFileInfo(relative).fileName();
    return name.size() == 10 + 6 + suffix.size() && name.startsWith(QLatin1String(".tarnwick-")) && name.endsWith(suffix);
}

} // namespace

// Where a journal stands: written before the install's first rename, marked
// before a roll-back's first step, and marked again once every old file is
// back (then only the new files, the folders made for them and the journal
// are left to remove).
enum class JournalState { Installing, RollingBack, RolledBack };

struct InstallJournal::Journal {
    std::vector<InstallStep> steps;
    QStringList folders;
    JournalState state = JournalState::Installing;
    QStringList lost; // targets whose kept copy had gone, relative
};

namespace {

using Journal = InstallJournal::Journal;

// Reads the journal; false when it is not one an install wrote (then
// nothing is touched).
bool readJournal(const QString& folder, const QString& path, Journal& out, QString* error) {
    auto refuse = [&](const QString& why) {
        if (error) *error = QStringLiteral("The install journal %1 %2; nothing was changed.").arg(path, why);
        return false;
    };
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return refuse(QStringLiteral("is not a file of this user's own"));
    if (st.st_size > MaxJournalBytes) return refuse(QStringLiteral("is too large"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return refuse(QStringLiteral("cannot be read: ") + file.errorString());
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.first() != JournalHeader) return refuse(QStringLiteral("has no journal header"));
    const QDir root(folder);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty()) continue;
        const QList<QByteArray> parts = line.split(' ');
        if (parts.first() == "folder" && parts.size() == 2) {
            const QString relative = unfield(parts[1]);
            if (!insideFolder(relative)) return refuse(QStringLiteral("names a folder outside the install"));
            out.folders << root.filePath(relative);
        } else if (parts.first() == "state" && parts.size() == 2
                   && (parts[1] == "rolling-back" || parts[1] == "rolled-back")) {
            out.state = parts[1] == "rolling-back" ? JournalState::RollingBack : JournalState::RolledBack;
        } else if (parts.first() == "lost" && parts.size() == 2) {
            const QString relative = unfield(parts[1]);
            if (!insideFolder(relative)) return refuse(QStringLiteral("names a file outside the install"));
            out.lost << relative;
        } else if (parts.first() == "step" && parts.size() >= 3 && parts.size() <= 5) {
            const QString target = unfield(parts[1]);
            const QString incoming = unfield(parts[2]);
            const QString kept = parts.size() >= 4 ? unfield(parts[3]) : QString();
            bool number = true;
            const quint64 inode = parts.size() == 5 ? parts[4].toULongLong(&number) : 0;
            if (!number) return refuse(QStringLiteral("holds a line it cannot read"));
            if (!insideFolder(target) || !insideFolder(incoming) || (!kept.isEmpty() && !insideFolder(kept)))
                return refuse(QStringLiteral("names a file outside the install"));
            const QString where = QFileInfo(target).path();
            if (!installName(incoming, QStringLiteral(".part")) || QFileInfo(incoming).path() != where
                || (!kept.isEmpty() && (!installName(kept, QStringLiteral(".old")) || QFileInfo(kept).path() != where)))
                return refuse(QStringLiteral("names files the install does not make"));
            out.steps.push_back(
                {root.filePath(target), root.filePath(incoming), kept.isEmpty() ? QString() : root.filePath(kept), inode});
        } else {
            return refuse(QStringLiteral("holds a line it cannot read"));
        }
    }
    return true;
}

void syncFoldersOf(const std::vector<InstallStep>& steps, const QString& root) {
    QSet<QString> folders{root};
    for (const InstallStep& s : steps) folders.insert(QFileInfo(s.target).absolutePath());
    for (const QString& f : folders) syncFolder(f);
}

QByteArray journalText(const QString& folder, const Journal& journal) {
    const QDir root(folder);
    QByteArray text = QByteArray(JournalHeader) + '\n';
    // Folders made for the install, outermost first (a roll-back removes
    // them innermost first).
    for (const QString& f : journal.folders) text += "folder " + field(root.relativeFilePath(f)) + '\n';
    for (const InstallStep& s : journal.steps) {
        text += "step " + field(root.relativeFilePath(s.target)) + ' ' + field(root.relativeFilePath(s.incoming));
        if (!s.kept.isEmpty()) text += ' ' + field(root.relativeFilePath(s.kept));
        if (!s.kept.isEmpty() && s.oldInode != 0) text += ' ' + QByteArray::number(s.oldInode);
        text += '\n';
    }
    if (journal.state == JournalState::RollingBack) text += "state rolling-back\n";
    if (journal.state == JournalState::RolledBack) text += "state rolled-back\n";
    for (const QString& t : journal.lost) text += "lost " + field(t) + '\n';
    return text;
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Undoes one step of an install, last rename first, so that each rename
// here leaves the step as the install had it before one of its own: the
// new file goes back to its part name, then the kept copy takes its name
// again. Run again on a step already undone, it does nothing. False with
// the reason when a rename failed; `lost` when the kept copy had gone (the
// new file then keeps, or takes, the target's name: it is all there is).
bool undoStep(const InstallStep& s, bool& lost, QString& why) {
    const bool part = present(s.incoming);
    struct stat st {};
    const bool target = ::lstat(QFile::encodeName(s.target).constData(), &st) == 0;
    // The old file under the target's name (known by its inode; a journal
    // without it: while the new one still waits as a part file).
    const bool oldInPlace = target && (s.oldInode != 0 ? quint64(st.st_ino) == s.oldInode : part);
    auto renamed = [&](const QString& from, const QString& to, bool replace) {
        const bool ok = replace ? std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
                                : renameNoReplace(from, to);
        if (!ok) {
            why = QStringLiteral("%1 cannot be put back: %2").arg(s.target, errnoText());
            return false;
        }
        recoveryStep();
        return true;
    };
    if (s.kept.isEmpty()) {
        // A file new to the folder: once placed, it goes back to its part name.
        return part || !target || renamed(s.target, s.incoming, false);
    }
    if (present(s.kept)) {
        if (target && !part && !oldInPlace && !renamed(s.target, s.incoming, false)) return false;
        return renamed(s.kept, s.target, true);
    }
    // No kept copy: the old file has its name (never moved, or back
    // already). Otherwise the copy has gone, and the new file is kept.
    if (oldInPlace) return true;
    lost = true;
    return target || !part || renamed(s.incoming, s.target, false);
}

} // namespace

void setInstallRenameSeamForTesting(std::function<void(int renames)> seam) {
    g_renameSeam = std::move(seam);
    g_renames = 0;
}

void setInstallRecoverySeamForTesting(std::function<void(int steps)> seam) {
    g_recoverySeam = std::move(seam);
    g_recoverySteps = 0;
}

bool isInstallFileName(const QString& fileName) {
    return fileName.startsWith(QLatin1String(".tarnwick-")) || fileName.startsWith(QLatin1String("..tarnwick-"));
}

bool renameNoReplace(const QString& from, const QString& to) {
    return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                       RENAME_NOREPLACE)
           == 0;
}

InstallJournal::InstallJournal(QString folder) : m_folder(std::move(folder)) {
    while (m_folder.size() > 1 && m_folder.endsWith(QLatin1Char('/'))) m_folder.chop(1);
}

InstallJournal::~InstallJournal() {
    if (m_lock < 0) return;
    // Removed while still held, and only while the name is still the held
    // file: a program that opened it meanwhile finds the name gone once it
    // has the lock, and makes the file anew.
    const QByteArray name = QFile::encodeName(m_folder + QLatin1Char('/') + QLatin1String(InstallLockName));
    struct stat held {};
    struct stat named {};
    if (::fstat(m_lock, &held) == 0 && ::lstat(name.constData(), &named) == 0 && named.st_dev == held.st_dev
        && named.st_ino == held.st_ino)
        ::unlink(name.constData());
    ::close(m_lock); // the lock goes with the descriptor
}

bool InstallJournal::lock(QString* why) {
    if (m_lock >= 0) return true;
    const QString path = m_folder + QLatin1Char('/') + QLatin1String(InstallLockName);
    const QByteArray name = QFile::encodeName(path);
    auto refuse = [&](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    // A lock taken on a file its holder removed as it let go keeps no one
    // out: then again, on the file that has the name now.
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct stat opened {};
        const int fd = openPlainFile(path, O_RDWR | O_CREAT | O_NOFOLLOW, &opened, 0600);
        if (fd < 0) {
            const QString reason = opened.st_mode == 0 ? errnoText() : QStringLiteral("it is not a plain file");
            return refuse(QStringLiteral("%1 cannot be opened: %2").arg(path, reason));
        }
        if (g_lockSeam) g_lockSeam();
        const LockTake taken = takeOpenFileLock(fd, true);
        if (taken != LockTake::Taken) {
            const int error = errno;
            ::close(fd);
            if (taken == LockTake::Busy) {
                const QString holder = holderText(fileLockHolder(path));
                return refuse(QStringLiteral("another update is being installed into %1%2")
                                  .arg(m_folder, holder.isEmpty() ? QString() : QStringLiteral(" (by %1)").arg(holder)));
            }
            return refuse(QStringLiteral("%1 cannot be locked: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
        }
        // The holder before may have removed the file as it let go, after
        // this open: a lock on a file without a name keeps no one out.
        struct stat named {};
        if (::lstat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            m_lock = fd;
            return true;
        }
        ::close(fd);
    }
    return refuse(QStringLiteral("%1 cannot be locked: it keeps being replaced").arg(path));
}

QString InstallJournal::keptNameFor(const QString& target) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QString folder = QFileInfo(target).absolutePath();
    for (;;) {
        QString name = QStringLiteral(".tarnwick-");
        for (int i = 0; i < 6; ++i) name += QLatin1Char(letters[QRandomGenerator::system()->bounded(62)]);
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".old");
        if (!present(path)) return path;
    }
}

bool InstallJournal::write(const Journal& journal, QString* error) {
    return writeFileAtomically(m_folder + QLatin1Char('/') + QString::fromLatin1(InstallJournalName),
                               journalText(m_folder, journal), FileAccess::OwnerOnly, error);
}

bool InstallJournal::begin(const std::vector<InstallStep>& steps, const QStringList& createdFolders, QString* error) {
    auto journal = std::make_unique<Journal>();
    journal->steps = steps;
    journal->folders = createdFolders;
    g_renames = 0;
    if (!write(*journal, error)) return false;
    m_begun = std::move(journal);
    if (g_renameSeam) g_renameSeam(0);
    return true;
}

void InstallJournal::renamed() {
    ++g_renames;
    if (g_renameSeam) g_renameSeam(g_renames);
}

void InstallJournal::finish(const std::vector<InstallStep>& steps) {
    bool whole = true;
    for (const InstallStep& s : steps) {
        if (s.kept.isEmpty() || !present(s.kept)) continue;
        if (::unlink(QFile::encodeName(s.kept).constData()) == 0) recoveryStep();
        else whole = false;
    }
    syncFoldersOf(steps, m_folder);
    // A kept copy that would not go is removed by the next recovery.
    if (whole) removeJournal();
}

void InstallJournal::removeJournal() {
    ::unlink(QFile::encodeName(m_folder + QLatin1Char('/') + QString::fromLatin1(InstallJournalName)).constData());
    syncFolder(m_folder);
    m_begun.reset();
    recoveryStep();
}

InstallRecovery InstallJournal::rollBack(QString* error) {
    if (!m_begun) return InstallRecovery::Nothing;
    return rollBack(*m_begun, error);
}

InstallRecovery InstallJournal::rollBack(Journal& journal, QString* error) {
    // Marked first: from here on the next start goes on undoing, whatever
    // files it finds in place.
    if (journal.state == JournalState::Installing) {
        journal.state = JournalState::RollingBack;
        if (!write(journal, error)) return InstallRecovery::Failed;
        recoveryStep();
    }
    if (journal.state == JournalState::RollingBack) {
        QStringList lost;
        const QDir root(m_folder);
        for (auto it = journal.steps.rbegin(); it != journal.steps.rend(); ++it) {
            bool gone = false;
            QString why;
            if (!undoStep(*it, gone, why)) {
                syncFoldersOf(journal.steps, m_folder);
                if (error) *error = QStringLiteral("An update that was cut off in %1 could not be undone: %2").arg(m_folder, why);
                return InstallRecovery::Failed;
            }
            if (gone) lost.prepend(root.relativeFilePath(it->target));
        }
        // Every old file is back on the disk before a new one goes.
        syncFoldersOf(journal.steps, m_folder);
        journal.state = JournalState::RolledBack;
        journal.lost = lost;
        if (!write(journal, error)) return InstallRecovery::Failed;
        recoveryStep();
    }
    // What is left: the new files under their part names, the folders made
    // for them, the journal.
    for (const InstallStep& s : journal.steps) {
        if (!present(s.incoming)) continue;
        if (::unlink(QFile::encodeName(s.incoming).constData()) == 0) recoveryStep();
    }
    for (auto it = journal.folders.crbegin(); it != journal.folders.crend(); ++it)
        if (QDir().rmdir(*it)) recoveryStep();
    syncFoldersOf(journal.steps, m_folder);
    const QStringList lost = journal.lost;
    removeJournal();
    if (lost.isEmpty()) return InstallRecovery::RolledBack;
    if (error) {
        QStringList names;
        for (const QString& t : lost) names << QDir(m_folder).filePath(t);
        *error = QStringLiteral("An update that was cut off in %1 has been undone, but the old copy of %2 had gone, so "
                                "it could not be put back; the new %3 kept in its place.")
                     .arg(m_folder, names.join(QStringLiteral(", ")),
                          lost.size() == 1 ? QStringLiteral("file was") : QStringLiteral("files were"));
    }
    return InstallRecovery::Failed;
}

InstallRecovery InstallJournal::recover(QString* error) {
    if (m_lock < 0) return InstallRecovery::Nothing;
    const QString journalPath = m_folder + QLatin1Char('/') + QString::fromLatin1(InstallJournalName);
    Journal journal;
    const bool hasJournal = present(journalPath);
    if (hasJournal && !readJournal(m_folder, journalPath, journal, error)) return InstallRecovery::Failed;

    // Part files an install wrote before its journal (or a download cut
    // off): no install runs now but this one, so none is in use unless a
    // download still holds it.
    QSet<QString> named;
    for (const InstallStep& s : journal.steps) named.insert(s.incoming);
    const QDir root(m_folder);
    for (const QString& name : root.entryList({QStringLiteral(".tarnwick-*.part")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = root.filePath(name);
        if (installName(name, QStringLiteral(".part")) && !named.contains(path)) removeStalePartFile(path, 0);
    }
    if (!hasJournal) return InstallRecovery::Nothing;

    g_recoverySteps = 0;
    // Every new file took its name (each part file is gone) before any kept
    // copy was removed: the install is finished by removing the rest. A
    // journal marked for a roll-back is rolled back whatever is in place.
    bool allPlaced = journal.state == JournalState::Installing;
    for (const InstallStep& s : journal.steps)
        if (present(s.incoming)) allPlaced = false;
    if (allPlaced) {
        finish(journal.steps);
        if (present(journalPath)) {
            if (error) *error = QStringLiteral("The copies an update kept in %1 could not all be removed.").arg(m_folder);
            return InstallRecovery::Failed;
        }
        return InstallRecovery::Finished;
    }
    return rollBack(journal, error);
}

InstallRecovery recoverInstall(const QString& folder, QString* error) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return InstallRecovery::Nothing;
    InstallJournal journal(folder);
    QString why;
    if (journal.lock(&why)) return journal.recover(error);
    // Nothing was left unfinished, or this user may not write the folder.
    const QString journalPath = folder + QLatin1Char('/') + QString::fromLatin1(InstallJournalName);
    if (!present(journalPath)) return InstallRecovery::Nothing;
    // An install cut off (or running) that this program may not finish or
    // undo: whoever holds its lock, or owns the lock's file, can.
    const QString lockPath = folder + QLatin1Char('/') + QString::fromLatin1(InstallLockName);
    const LockHolder holder = fileLockHolder(lockPath);
    struct stat st {};
    QString who = why;
    if (holder.found())
        who = QStringLiteral("its lock %1 is held by %2").arg(lockPath, holderText(holder));
    else if (::lstat(QFile::encodeName(lockPath).constData(), &st) == 0 && st.st_uid != ::geteuid())
        who = QStringLiteral("its lock %1 belongs to another user (%2)").arg(lockPath, userNameOf(st.st_uid));
    if (error)
        *error = QStringLiteral("An update of Corvanta into %1 has not been finished, and it cannot be finished or undone "
                                "from here: %2. Until it is, the folder may hold old and new files side by side.")
                     .arg(folder, who);
    return InstallRecovery::Unfinished;
}

void setInstallLockSeamForTesting(std::function<void()> seam) { g_lockSeam = std::move(seam); }

} // namespace cv
