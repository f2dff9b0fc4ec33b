#include "platform/InstallJournal.h"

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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cv {

namespace {

std::function<void(int)> g_renameSeam;
int g_renames = 0;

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

struct Journal {
    std::vector<InstallStep> steps;
    QStringList folders;
};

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
        } else if (parts.first() == "step" && (parts.size() == 3 || parts.size() == 4)) {
            const QString target = unfield(parts[1]);
            const QString incoming = unfield(parts[2]);
            const QString kept = parts.size() == 4 ? unfield(parts[3]) : QString();
            if (!insideFolder(target) || !insideFolder(incoming) || (!kept.isEmpty() && !insideFolder(kept)))
                return refuse(QStringLiteral("names a file outside the install"));
            const QString where = QFileInfo(target).path();
            if (!installName(incoming, QStringLiteral(".part")) || QFileInfo(incoming).path() != where
                || (!kept.isEmpty() && (!installName(kept, QStringLiteral(".old")) || QFileInfo(kept).path() != where)))
                return refuse(QStringLiteral("names files the install does not make"));
            out.steps.push_back({root.filePath(target), root.filePath(incoming), kept.isEmpty() ? QString() : root.filePath(kept)});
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

bool unlinkIfPresent(const QString& path) {
    if (!present(path)) return true;
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

} // namespace

void setInstallRenameSeamForTesting(std::function<void(int renames)> seam) {
    g_renameSeam = std::move(seam);
    g_renames = 0;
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
    if (m_lock >= 0) ::close(m_lock); // the lock goes with the descriptor
}

bool InstallJournal::lock() {
    if (m_lock >= 0) return true;
    const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_lock = fd;
    return true;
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

bool InstallJournal::begin(const std::vector<InstallStep>& steps, const QStringList& createdFolders, QString* error) {
    const QDir root(m_folder);
    QByteArray text = QByteArray(JournalHeader) + '\n';
    // Folders made for the install, outermost first (a roll-back removes
    // them innermost first).
    for (const QString& f : createdFolders) text += "folder " + field(root.relativeFilePath(f)) + '\n';
    for (const InstallStep& s : steps) {
        text += "step " + field(root.relativeFilePath(s.target)) + ' ' + field(root.relativeFilePath(s.incoming));
        if (!s.kept.isEmpty()) text += ' ' + field(root.relativeFilePath(s.kept));
        text += '\n';
    }
    g_renames = 0;
    if (!writeFileAtomically(root.filePath(QString::fromLatin1(InstallJournalName)), text, FileAccess::OwnerOnly, error))
        return false;
    if (g_renameSeam) g_renameSeam(0);
    return true;
}

void InstallJournal::renamed() {
    ++g_renames;
    if (g_renameSeam) g_renameSeam(g_renames);
}

void InstallJournal::finish(const std::vector<InstallStep>& steps) {
    bool whole = true;
    for (const InstallStep& s : steps)
        if (!s.kept.isEmpty() && !unlinkIfPresent(s.kept)) whole = false;
    syncFoldersOf(steps, m_folder);
    // A kept copy that would not go is removed by the next recovery.
    if (whole) abandon();
}

void InstallJournal::abandon() {
    ::unlink(QFile::encodeName(m_folder + QLatin1Char('/') + QString::fromLatin1(InstallJournalName)).constData());
    syncFolder(m_folder);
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

    // Every new file took its name (each part file is gone) before any kept
    // copy was removed: the install is finished by removing the rest.
    bool allPlaced = true;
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

    // Otherwise it is rolled back, last step first: a kept copy takes its
    // name again (over the new file when that was placed); a file that was
    // new to the folder goes once it had its name; part files go.
    bool whole = true;
    for (auto it = journal.steps.rbegin(); it != journal.steps.rend(); ++it) {
        const QByteArray target = QFile::encodeName(it->target);
        if (!it->kept.isEmpty() && present(it->kept)) {
            if (std::rename(QFile::encodeName(it->kept).constData(), target.constData()) != 0) whole = false;
        } else if (it->kept.isEmpty() && !present(it->incoming)) {
            if (!unlinkIfPresent(it->target)) whole = false;
        }
        if (!unlinkIfPresent(it->incoming)) whole = false;
    }
    for (auto it = journal.folders.crbegin(); it != journal.folders.crend(); ++it) QDir().rmdir(*it);
    syncFoldersOf(journal.steps, m_folder);
    if (!whole) {
        if (error)
            *error = QStringLiteral("An update that was cut off in %1 could not be undone: %2")
                         .arg(m_folder, QString::fromLocal8Bit(std::strerror(errno)));
        return InstallRecovery::Failed;
    }
    abandon();
    return InstallRecovery::RolledBack;
}

InstallRecovery recoverInstall(const QString& folder, QString* error) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return InstallRecovery::Nothing;
    InstallJournal journal(folder);
    // Another program is installing into the folder right now: its journal
    // is its own business.
    if (!journal.lock()) return InstallRecovery::Nothing;
    return journal.recover(error);
}

} // namespace cv
