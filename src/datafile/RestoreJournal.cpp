#include "datafile/RestoreJournal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/ErrorReport.h"
#include "datafile/TransferFile.h"
#include "platform/MessageService.h"
#include "platform/ModRegAPI.h"
#include "platform/SafeFiles.h"

namespace cv {

namespace {

std::function<void(int)> g_renameSeam;

void renamed(int count) {
    if (g_renameSeam) g_renameSeam(count);
}

constexpr const char* JournalHeader = "corvanta-restore-journal 1";
// A journal larger than this was not written by a restore.
constexpr qint64 MaxJournalBytes = 64 * 1024;

// One file of the journal: a part file (in the data folder) that takes the
// name of its target there. The part file is known by its inode, size and
// time of change, which its rename keeps: no other file, of the same name
// or not, is taken for it.
struct Step {
    QString target;
    QString part;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
};

struct Journal {
    QString backup;
    std::vector<Step> steps; // the data file first
};

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QByteArray field(const QString& text) { return QFile::encodeName(text).toPercentEncoding("/"); }

QString unfield(const QByteArray& text) { return QFile::decodeName(QByteArray::fromPercentEncoding(text)); }

qint64 modifiedOf(const struct stat& st) { return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

bool sameFileAs(const struct stat& st, const Step& s) {
    return quint64(st.st_ino) == s.inode && qint64(st.st_size) == s.size && modifiedOf(st) == s.modified;
}

QString journalPath(const QString& folder) { return folder + QLatin1Char('/') + QLatin1String(RestoreJournalName); }

// The data folder, opened once for all a start or a restore does with the
// journal's files: each is taken in it by its bare name (openat, renameat,
// unlinkat), and no link on the way is followed. The folder's own path is
// the user's (DBPath), reached through its links as the data file is.
struct FolderHandle {
    int fd = -1;
    explicit FolderHandle(const QString& folder) {
        if (!folder.isEmpty())
            fd = ::open(QFile::encodeName(realFilePath(folder)).constData(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    ~FolderHandle() {
        if (fd >= 0) ::close(fd);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
};

QByteArray nameBytes(const QString& name) { return QFile::encodeName(name); }

// A bare name in the folder.
bool plainName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

// What the journal names that is not one of the files a restore into the
// folder makes, for a message (a name in quotes), empty when there is none.
// A restore writes two steps, the data file first and its transfer file
// second (a set of one file takes its name without a journal), each with
// the part file AtomicFile made for it beside its target: bare names, the
// transfer file's derived from the data file's as a start derives it.
QString nameNotTheRestores(const Journal& j) {
    auto quoted = [](const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); };
    if (j.steps.size() > 2) return quoted(j.steps[2].target);
    if (j.steps.size() < 2) return quoted(j.steps[0].target) + QStringLiteral(" without its transfer file");
    const Step& data = j.steps[0];
    const Step& transfer = j.steps[1];
    if (!plainName(data.target) || data.target == QLatin1String(RestoreJournalName)) return quoted(data.target);
    if (transfer.target != transferNameFor(data.target)) return quoted(transfer.target);
    for (const Step& s : j.steps)
        if (!isPartFileNameOf(s.part, s.target)) return quoted(s.part);
    return QString();
}

QByteArray journalText(const Journal& j) {
    QByteArray text = QByteArray(JournalHeader) + '\n';
    text += "backup " + field(j.backup) + '\n';
    for (const Step& s : j.steps)
        text += "step " + field(s.target) + ' ' + field(s.part) + ' ' + QByteArray::number(s.inode) + ' '
                + QByteArray::number(s.size) + ' ' + QByteArray::number(s.modified) + '\n';
    return text;
}

enum class JournalRead {
    None,    // no journal, or a file that is not one a restore of this user's wrote: left alone unsaid
    Refused, // a journal that names another file than the restore's: left alone, and told
    Read,
};

// Reads the journal in the folder open as `folderFd`. Refused: `named` is
// the first name in it that a restore does not make.
JournalRead readJournal(int folderFd, Journal& out, QString* named = nullptr) {
    if (folderFd < 0) return JournalRead::None;
    struct stat st {};
    const int fd = openPlainFileAt(folderFd, QLatin1String(RestoreJournalName), O_RDONLY | O_NOFOLLOW, &st);
    if (fd < 0) return JournalRead::None;
    QFile file;
    if (st.st_uid != ::geteuid() || st.st_size > MaxJournalBytes
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (!file.isOpen()) ::close(fd);
        return JournalRead::None;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.first() != JournalHeader) return JournalRead::None;
    Journal j;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        if (lines[i].isEmpty()) continue;
        if (parts.first() == "backup" && parts.size() == 2) {
            j.backup = unfield(parts[1]);
        } else if (parts.first() == "step" && parts.size() == 6) {
            Step s{unfield(parts[1]), unfield(parts[2])};
            bool a = false, b = false, c = false;
            s.inode = parts[3].toULongLong(&a);
            s.size = parts[4].toLongLong(&b);
            s.modified = parts[5].toLongLong(&c);
            if (!a || !b || !c) return JournalRead::None;
            j.steps.push_back(s);
        } else {
            return JournalRead::None;
        }
    }
    if (j.backup.isEmpty() || j.steps.empty()) return JournalRead::None;
    if (const QString other = nameNotTheRestores(j); !other.isEmpty()) {
        if (named) *named = other;
        return JournalRead::Refused;
    }
    out = j;
    return JournalRead::Read;
}

void removeJournal(int folderFd) {
    ::unlinkat(folderFd, RestoreJournalName, 0);
    syncFileDescriptor(folderFd);
}

void removeJournal(const QString& folder) {
    const FolderHandle dir(folder);
    if (dir.fd >= 0) removeJournal(dir.fd);
}

// Where one file of a cut-off restore stands.
enum class StepState {
    Waiting, // its part file is there, held now by `fd`
    Placed,  // the part file has taken the target's name
    Gone,    // neither: the part file went another way
    Held,    // its part file is held by a writer: the restore is running
    Foreign, // something else than a plain file has the part's name (a link, a folder): not the restore's
};

struct Found {
    StepState state = StepState::Gone;
    int fd = -1;
};

Found look(int folderFd, const Step& s) {
    struct stat st {};
    const int fd = openPlainFileAt(folderFd, s.part, O_RDONLY | O_NOFOLLOW, &st);
    if (fd < 0 && (errno == ELOOP || st.st_mode != 0)) return {StepState::Foreign};
    if (fd >= 0) {
        if (st.st_uid == ::geteuid() && sameFileAs(st, s)) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return {StepState::Waiting, fd};
            ::close(fd);
            return {StepState::Held};
        }
        ::close(fd);
    }
    // In place by its inode alone: a data file opened since has changed.
    struct stat target {};
    if (::fstatat(folderFd, nameBytes(s.target).constData(), &target, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(target.st_mode) && quint64(target.st_ino) == s.inode)
        return {StepState::Placed};
    return {StepState::Gone};
}

// The paths of the steps' targets, for a message.
QString targetPath(const QString& folder, const Step& s) { return folder + QLatin1Char('/') + s.target; }

// Tells the user once that the journal in `folder` has been left alone: it
// names `named`, which is no file of a restore into the folder.
void tellJournalLeftAlone(const QString& folder, const QString& named) {
    MsgBox(QStringLiteral("The journal of a restore %1 names %2, which is not a file that a restore into %3 makes. "
                          "Corvanta has left the journal as it is and has touched nothing it names.\r\n"
                          "If a restore was cut off there, move the journal out of the folder and restore the "
                          "backup again (Tools > Restore Files).")
               .arg(QDir::toNativeSeparators(journalPath(folder)),
                    named, QDir::toNativeSeparators(folder)),
           vbExclamation, ErrorTitle());
}

} // namespace

void setRestoreRenameSeamForTesting(std::function<void(int renames)> seam) { g_renameSeam = std::move(seam); }

void replaceFilesTogether(const QString& backup, const std::vector<RestoreCopy>& copies) {
    // The journal lies in the folder the copies wait in. The user's own file
    // of its name is neither read as one nor written over; one an earlier
    // restore left (told at the start since) is replaced.
    const QString folder = copies.empty() ? QString() : QFileInfo(copies.front().target).path();
    const QString path = journalPath(folder);
    if (copies.size() > 1) {
        const QFileInfo there(path);
        const FolderHandle dir(folder);
        if (Journal earlier; (there.exists() || there.isSymLink()) && readJournal(dir.fd, earlier) != JournalRead::Read)
            throw std::runtime_error(
                QStringLiteral("The file %1 has the name under which Corvanta keeps the journal of a restore in the "
                               "data folder, and it is not one. It has been left as it is, and nothing has been "
                               "restored. Give it another name and restore again.")
                    .arg(path)
                    .toLocal8Bit()
                    .constData());
    }
    // Every copy whole and on the disk before any takes its name.
    std::vector<std::unique_ptr<AtomicFile>> parts;
    Journal journal{backup, {}};
    for (const RestoreCopy& c : copies) {
        auto part = std::make_unique<AtomicFile>(c.target, FileAccess::OwnerOnly);
        if (!part->open() || !part->copyFrom(c.source))
            throw std::runtime_error(part->errorString().toLocal8Bit().constData());
        const int fd = part->file().handle();
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !syncFileDescriptor(fd))
            throw std::runtime_error(QStringLiteral("%1 cannot be written: %2")
                                         .arg(QDir::toNativeSeparators(c.target),
                                              writeFailureText(QFileInfo(c.target).absolutePath(), systemError(errno)))
                                         .toLocal8Bit()
                                         .constData());
        journal.steps.push_back({QFileInfo(c.target).fileName(), QFileInfo(part->file().fileName()).fileName(),
                                 quint64(st.st_ino), qint64(st.st_size), modifiedOf(st)});
        parts.push_back(std::move(part));
    }
    if (parts.empty()) return;
    if (parts.size() == 1) {
        if (!parts.front()->commit()) throw std::runtime_error(parts.front()->errorString().toLocal8Bit().constData());
        return;
    }

    QString why;
    if (!writeFileAtomically(path, journalText(journal), FileAccess::OwnerOnly, &why)) {
        // Nothing has been renamed: no journal may say otherwise.
        removeJournal(folder);
        throw std::runtime_error(why.toLocal8Bit().constData());
    }
    renamed(0);

    // A rename that reached the name but not the disk (the folder's sync
    // failed) is told once every file has its name.
    QString notSynced;
    for (size_t i = 0; i < parts.size(); ++i) {
        AtomicFile& part = *parts[i];
        if (!part.commit()) {
            if (part.replaced()) {
                if (notSynced.isEmpty()) notSynced = part.errorString();
            } else if (i == 0) {
                // Nothing has been replaced: the set is as it was.
                removeJournal(folder);
                throw std::runtime_error(part.errorString().toLocal8Bit().constData());
            } else {
                // The data file is restored, and its copy went with the
                // failure: the copy is made once more. Failing that, the
                // journal stays, and the next start says what to do.
                QString again;
                if (!copyFileAtomically(copies[i].source, copies[i].target, FileAccess::OwnerOnly, &again))
                    throw std::runtime_error(
                        QStringLiteral("%1 has been restored, but %2 could not be: %3\r\nRestore the backup %4 again.")
                            .arg(copies.front().target, copies[i].target, again, backup)
                            .toLocal8Bit()
                            .constData());
            }
        }
        renamed(int(i) + 1);
    }
    removeJournal(folder);
    if (!notSynced.isEmpty()) throw std::runtime_error(notSynced.toLocal8Bit().constData());
}

bool finishCutRestore(const QString& folder) {
    if (folder.isEmpty()) return false;
    const FolderHandle dir(folder);
    Journal journal;
    QString named;
    switch (readJournal(dir.fd, journal, &named)) {
    case JournalRead::None: return false;
    case JournalRead::Refused: tellJournalLeftAlone(folder, named); return false;
    case JournalRead::Read: break;
    }

    // A restore running now (its part files held by their writer) is left
    // to finish; one that stays held is not waited for longer.
    std::vector<Found> found;
    auto release = [&found] {
        for (Found& f : found)
            if (f.fd >= 0) ::close(std::exchange(f.fd, -1));
        found.clear();
    };
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        release();
        bool held = false;
        for (const Step& s : journal.steps) {
            found.push_back(look(dir.fd, s));
            if (found.back().state == StepState::Foreign) {
                release();
                tellJournalLeftAlone(folder, QLatin1Char('"') + s.part + QLatin1Char('"'));
                return false;
            }
            held = held || found.back().state == StepState::Held;
        }
        if (!held) break;
        if (waited.elapsed() > 2000) {
            release();
            return false;
        }
        QThread::msleep(50);
    }

    const Step& data = journal.steps.front();
    const QString dataPath = targetPath(folder, data);
    bool gone = false, placed = false;
    for (const Found& f : found) {
        gone = gone || f.state == StepState::Gone;
        placed = placed || f.state == StepState::Placed;
    }
    QStringList targets;
    for (const Step& s : journal.steps) targets << QDir::toNativeSeparators(targetPath(folder, s));

    if (!gone) {
        // Every copy is there, under its part name or its own: the rest
        // take their names, as the restore would have done.
        for (size_t i = 0; i < journal.steps.size(); ++i) {
            if (found[i].state != StepState::Waiting) continue;
            const Step& s = journal.steps[i];
            if (!syncFileDescriptor(found[i].fd)
                || ::renameat(dir.fd, nameBytes(s.part).constData(), dir.fd, nameBytes(s.target).constData()) != 0) {
                const QString why = systemError(errno);
                syncFileDescriptor(dir.fd);
                release();
                MsgBox(QStringLiteral("A restore of the backup %1 was cut off before it had put all its files in "
                                      "place, and it could not be finished now: %2 cannot take its name (%3).\r\n"
                                      "Corvanta tries again at its next start.")
                           .arg(QDir::toNativeSeparators(journal.backup), targetPath(folder, s), why),
                       vbExclamation, ErrorTitle());
                return false;
            }
        }
        release();
        syncFileDescriptor(dir.fd);
        // The restore ends by naming its data file as the one to open.
        QString before;
        QueryRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("DBPath"), before);
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("DBPath"), dataPath);
        removeJournal(dir.fd);
        MsgBox(QStringLiteral("A restore of the backup %1 was cut off before it had put all its files in place. It "
                              "has been finished now: %2 are the backup's.")
                   .arg(QDir::toNativeSeparators(journal.backup), targets.join(QStringLiteral(" and "))),
               vbInformation, appTitle());
        return before != dataPath;
    }

    QStringList lost;
    for (size_t i = 0; i < journal.steps.size(); ++i)
        if (found[i].state == StepState::Gone) lost << QDir::toNativeSeparators(folder + QLatin1Char('/') + journal.steps[i].part);
    if (!placed) {
        // Nothing was replaced: the files are as they were before the
        // restore. Its copies that are left go with the journal.
        for (size_t i = 0; i < journal.steps.size(); ++i) {
            if (found[i].state != StepState::Waiting) continue;
            // The name must still be the copy checked, not another put in its place.
            struct stat held {}, now {};
            const QByteArray part = nameBytes(journal.steps[i].part);
            if (::fstat(found[i].fd, &held) == 0
                && ::fstatat(dir.fd, part.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == held.st_ino
                && now.st_dev == held.st_dev)
                ::unlinkat(dir.fd, part.constData(), 0);
        }
        release();
        removeJournal(dir.fd);
        MsgBox(QStringLiteral("A restore of the backup %1 was cut off before it had replaced any file, and its copy "
                              "%2 has gone since. Nothing has been restored: %3 are as they were before it.\r\n"
                              "To restore the backup, restore %1 again (Tools > Restore Files).")
                   .arg(QDir::toNativeSeparators(journal.backup), lost.join(QStringLiteral(", ")),
                        targets.join(QStringLiteral(" and "))),
               vbExclamation, ErrorTitle());
        return false;
    }
    // Some files are the backup's and some are not, and what would complete
    // them has gone: the journal stays, so every start says so until the
    // backup is restored again.
    release();
    QStringList restored, notRestored;
    for (size_t i = 0; i < journal.steps.size(); ++i)
        (found[i].state == StepState::Placed ? restored : notRestored)
            << QDir::toNativeSeparators(targetPath(folder, journal.steps[i]));
    MsgBox(QStringLiteral("A restore of the backup %1 was cut off between its files, and its copy %2 has gone since: "
                          "%3 is the backup's, but %4 is not, and they may not open together.\r\nRestore the backup "
                          "%1 again (Tools > Restore Files) to put its whole set in place.")
               .arg(QDir::toNativeSeparators(journal.backup), lost.join(QStringLiteral(", ")),
                    restored.join(QStringLiteral(" and ")), notRestored.join(QStringLiteral(" and "))),
           vbExclamation, ErrorTitle());
    return false;
}

namespace {

// A restore's copy waiting in the data folder for its name: named by the
// folder's journal, it is no writer's stale part file, and a write of its
// target (the running program's transfer file) leaves it for the start that
// finishes the restore.
bool waitsForRestore(const QString& partPath) {
    const QFileInfo part(partPath);
    const FolderHandle dir(part.absolutePath());
    Journal journal;
    if (readJournal(dir.fd, journal) != JournalRead::Read) return false;
    for (const Step& s : journal.steps)
        if (s.part == part.fileName()) return true;
    return false;
}

[[maybe_unused]] const bool g_restorePartsKept = (setKeptPartFileCheck(&waitsForRestore), true);

} // namespace

CutRestore cutRestoreIn(const QString& folder) {
    const FolderHandle dir(folder);
    Journal journal;
    switch (readJournal(dir.fd, journal)) {
    case JournalRead::None: return {};
    case JournalRead::Refused: return {{}, {}, true};
    case JournalRead::Read: break;
    }
    CutRestore cut{journal.backup, {}};
    for (const Step& s : journal.steps) cut.targets << targetPath(folder, s);
    return cut;
}

} // namespace cv
