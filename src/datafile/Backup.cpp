#include "datafile/Backup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <stdexcept>

#include <sys/stat.h>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "common/ModPaths.h"
#include "platform/ModRegAPI.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileHost.h"
#include "datafile/DbConnection.h"
#include "datafile/RestoreJournal.h"
#include "datafile/TransferFile.h"
#include "platform/Clock.h"
#include "platform/EventYield.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/SafeFiles.h"
#include "platform/db/Ado.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {

// How long a backup waits for another program that holds the data file.
constexpr int kBackupWaitMs = 30000;
int g_backupWaitMs = kBackupWaitMs;

// A copy of the open data file and its wait for another program in the
// main window's status bar (when there is one), with the windows drawn
// between the engine's steps. They take no input meanwhile: the data file
// is in the middle of its copy, and no command may start on it or close it
// (what arrives meanwhile is held by the DataFileWork). `working` says what
// the copy is while it runs.
class BackupProgress {
public:
    explicit BackupProgress(QString working = QStringLiteral("Please wait backing up the data file..."))
        : m_host(ledgerHost()), m_working(std::move(working)) {}
    ~BackupProgress() {
        if (!m_shown) return;
        m_host->hideProgress();
        m_host->setStatusBar(m_kept);
    }
    BackupProgress(const BackupProgress&) = delete;
    BackupProgress& operator=(const BackupProgress&) = delete;

    db::EngineProgressFn function() {
        return [this](const db::EngineProgress& state) { step(state); };
    }

private:
    void step(const db::EngineProgress& state) {
        if (m_host) {
            if (!m_shown) {
                m_kept = m_host->statusBarText();
                m_host->showProgress(100);
                m_shown = true;
            }
            const QString text = state.waiting
                                     ? QStringLiteral("Waiting for another program to finish writing to the data file...")
                                     : m_working;
            if (text != m_text) m_host->setProgressMessage(m_text = text);
            const int percent = state.total > 0 ? int(state.done * 100 / state.total) : 0;
            if (percent != m_percent) m_host->updateProgress(m_percent = percent);
        }
        yieldToEvents(QEventLoop::ExcludeUserInputEvents);
    }

    const DataFileWork m_work;
    ILedgerHost* m_host;
    const QString m_working;
    bool m_shown = false;
    QString m_kept;
    QString m_text;
    int m_percent = -1;
};

QString normalised(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

QString removeTrailingSlash(QString path) {
    if (path.endsWith(QLatin1Char('/')) && path.size() > 1) path.chop(1);
    return path;
}

// Copies a file over another in one step: the target keeps its old content
// until the complete copy, synced to disk and readable by the user alone,
// takes its name.
void replaceFile(const QString& source, const QString& target) {
    QString error;
    if (!copyFileAtomically(source, target, FileAccess::OwnerOnly, &error))
        throw std::runtime_error(error.toLocal8Bit().constData());
}

// Copies the attachment folder into a folder; a folder that could not be
// copied whole is an error.
void copyFileStore(const QString& fileStore, const QString& destination) {
    QString error;
    if (CopyFolder(fileStore, destination, &error) != 0)
        throw std::runtime_error(error.toLocal8Bit().constData());
}

// The refusal of a backup onto the data file's own set.
void refuseOwnFileAsBackup() {
    MsgBox(QStringLiteral("The selected backup file is the same as your data file.\r\nFiles were not backed up."),
           vbInformation, QStringLiteral("Backup Files Warning"));
}

// True when a backup to `path` would write over this run's own data file or
// transfer file, under whatever name it reaches them.
bool backupMeetsOwnFiles(const QString& path) {
    return targetInUse(path).kind == FileInUse::OpenHere
           || targetInUse(backupNamesFor(path).transferPath).kind == FileInUse::OpenHere;
}

// Throws the refusal when another program holds the file or another user
// owns it.
void refuseFileInUse(const QString& path) {
    const FileInUse use = targetInUse(path);
    if (use.kind == FileInUse::HeldElsewhere || use.kind == FileInUse::OtherUsers)
        throw std::runtime_error(inUseText(path, use).toLocal8Bit().constData());
}

// Why a restore source cannot be read at once: something is at the path
// but it is no plain file (a pipe would hold the restore up until a writer
// came, a device or folder is no backup). Empty for a plain file, or for a
// path with nothing there (the copy tells that one).
QString notPlainSource(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return QString();
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + plainFileRefusal(st, 0);
}

// Anything under a name counts as there (a pipe or a dangling link too).
bool somethingAt(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The transfer copy's name of a backup named `name`: up to the first ".dat"
// (in any case) followed by "tfr", or, without ".dat", the name and ".tfr".
QString backupTransferName(const QString& name) {
    const int dat = int(name.indexOf(QStringLiteral(".dat"), 0, Qt::CaseInsensitive));
    return dat >= 0 ? name.left(dat + 1) + QStringLiteral("tfr") : name + QStringLiteral(".tfr");
}

// Files that are no backup's data file: the engine's journal files beside a
// database belong to that database, and a transfer file to its data file.
bool isNoDataFile(const QString& name) {
    return name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String("-wal"))
           || name.endsWith(QLatin1String("-shm")) || name.endsWith(QLatin1String(".tfr"), Qt::CaseInsensitive);
}

// The files of `folder`, other than those of `own` under any of their names,
// whose transfer copy as a backup is `transferName`: a file written under
// that name would replace theirs. The transfer file a start reads beside a
// data file is the same, for every name a backup or a restore writes (they
// hold no ".dat" before "tfr").
QStringList otherSetsOf(const QString& folder, const QString& transferName, const QStringList& own) {
    QStringList out;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (isNoDataFile(entry) || backupTransferName(entry) != transferName) continue;
        const QString path = folder.isEmpty() ? entry : folder + QLatin1Char('/') + entry;
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (std::any_of(own.begin(), own.end(), [&](const QString& file) {
                return QFileInfo(file).absoluteFilePath() == absolute || sameFile(file, path);
            }))
            continue;
        out << path;
    }
    return out;
}

// A backup path in the backup's folder that neither names a file there nor
// has a transfer copy that a file there has or takes.
QString freeBackupPath(const BackupNames& names) {
    const QString stem = QFileInfo(names.transferPath).fileName().chopped(4);
    const QString prefix = names.folder.isEmpty() ? QString() : names.folder + QLatin1Char('/');
    for (int n = 2;; ++n) {
        const QString name = stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".dat");
        const QString copy = backupTransferName(name);
        if (!somethingAt(prefix + name) && !somethingAt(prefix + copy) && otherSetsOf(names.folder, copy, {}).isEmpty())
            return prefix + name;
    }
}

// Throws the refusal of a backup whose transfer copy would replace the one
// another backup of its folder has under that name (X.dat beside X.DAT,
// a.dat.old beside a.dat): that backup could no longer be restored. Writing
// over an earlier backup of the same name, with its own copy, goes ahead.
void refuseSharedTransferCopy(const QString& path, const BackupNames& names) {
    if (!somethingAt(names.transferPath)) return;
    const QStringList others = otherSetsOf(names.folder, QFileInfo(names.transferPath).fileName(), {path});
    if (others.isEmpty()) return;
    throw std::runtime_error(
        QStringLiteral("The transfer copy %1 of the backup %2 would replace the transfer file of the backup %3 in that "
                       "folder, which could then no longer be restored. Nothing has been backed up. A name whose "
                       "transfer copy no other backup there has would do, such as %4.")
            .arg(names.transferPath, path, others.first(), freeBackupPath(names))
            .toLocal8Bit()
            .constData());
}

// Where a restore of a backup puts its data file and its transfer copy.
struct RestoreTargets {
    QString data;
    QString transfer;
};
RestoreTargets restoreTargetsFor(const QString& backupPath) {
    const QString name = restoredNameFor(backupPath);
    const QString folder = removeTrailingSlash(mod::DataFolder) + QLatin1Char('/');
    return {folder + name, folder + transferNameFor(name)};
}

// Why a restore of `source` must not write its transfer copy to `targets`:
// that name is the transfer file of another data file or backup of the data
// folder, which could no longer be opened. Empty when it may: also when the
// data file it restores is there, whose transfer file it is and which is
// replaced with it (a copy kept beside it shared it before).
QString sharedTransferFileRefusal(const QString& source, const RestoreTargets& targets) {
    if (!somethingAt(targets.transfer) || somethingAt(targets.data)) return QString();
    const QStringList others =
        otherSetsOf(QFileInfo(targets.transfer).path(), QFileInfo(targets.transfer).fileName(), {targets.data, source});
    if (others.isEmpty()) return QString();
    return QStringLiteral("The transfer file %1 is the one of %2 in the data folder: restoring %3 as %4 would replace "
                          "it, and %2 could then no longer be opened. Nothing has been restored.")
        .arg(targets.transfer, others.first(), source, targets.data);
}

} // namespace

void CopyOpenDataFile(const QString& target, db::JetEngine::CopyPurpose purpose) {
    BackupProgress progress(purpose == db::JetEngine::CopyPurpose::Backup
                                ? QStringLiteral("Please wait backing up the data file...")
                                : QStringLiteral("Please wait copying the data file..."));
    db::JetEngine::BackupDatabase(DataConnection(), target, g_backupWaitMs, progress.function(), purpose);
}

void setBackupWaitForTesting(int ms) { g_backupWaitMs = ms > 0 ? ms : kBackupWaitMs; }

QString backupDateText(const QDate& date) { return formatShortDate(date); }

QDate backupDateFromText(const QString& text) { return parseShortDate(text.trimmed()); }

bool isAutoBackupDue(const QString& lastBackup, int frequency, const QDate& today) {
    const QDate last = backupDateFromText(lastBackup);
    if (!last.isValid()) return true;
    switch (frequency) {
    case 1: return true;
    case 2: return last.addDays(1) <= today;
    case 3: return last.addDays(7) <= today;
    default: return false;
    }
}

BackupNames backupNamesFor(const QString& backupPath) {
    BackupNames names;
    const int slash = int(backupPath.lastIndexOf(QLatin1Char('/')));
    names.folder = slash >= 0 ? backupPath.left(slash) : QString();
    names.name = slash >= 0 ? backupPath.mid(slash) : backupPath;
    // In the backup's own folder and after its own name: a name shared by
    // every backup of a folder lets one backup's copy replace another's.
    names.transferPath = names.folder + backupTransferName(names.name);
    const int lowerDat = int(names.name.indexOf(QStringLiteral(".dat")));
    const QString oldPath = names.folder + (lowerDat >= 0 ? names.name.left(lowerDat + 1) : QString()) + QStringLiteral("tfr");
    if (oldPath != names.transferPath) names.oldTransferPath = oldPath;
    return names;
}

QString transferCopyToRestore(const BackupNames& names) {
    // A pipe under either name is then refused as such.
    if (somethingAt(names.transferPath) || names.oldTransferPath.isEmpty() || !somethingAt(names.oldTransferPath))
        return names.transferPath;
    return names.oldTransferPath;
}

QString restoredNameFor(const QString& backupPath) {
    const QString name = backupPath.mid(backupPath.lastIndexOf(QLatin1Char('/')) + 1);
    const QString copy = backupTransferName(name);
    // Not Home.DAT, whose start reads Corvanta.tfr (another data file's).
    if (name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive) && name.contains(QLatin1String(".dat"))
        && transferNameFor(name) == copy)
        return name;
    return copy.chopped(3) + QStringLiteral("dat");
}

int CopyFolder(const QString& source, const QString& destination, QString* error) {
    int result = 0;
    auto failed = [&](int code, const QString& text) {
        if (result == 0 && error) *error = text;
        result = code;
    };
    const QFileInfo src(source);
    if (!src.isDir()) {
        failed(2, QStringLiteral("The folder %1 cannot be found.").arg(source));
        return result;
    }
    const QString target = destination + QLatin1Char('/') + src.fileName();
    if (!makeOwnerOnlyFolder(target)) {
        failed(5, QStringLiteral("The folder %1 cannot be created.").arg(target));
        return result;
    }
    QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = target + from.mid(source.size());
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            if (!makeOwnerOnlyFolder(to)) failed(5, QStringLiteral("The folder %1 cannot be created.").arg(to));
        } else if (!info.isFile()) {
            // A pipe, socket or device is no attachment, and reading a pipe
            // would wait for a writer that never comes.
            failed(5, QStringLiteral("%1 is not a regular file and cannot be copied.").arg(from));
        } else {
            try {
                replaceFile(from, to);
            } catch (const std::exception& e) {
                failed(5, QString::fromLocal8Bit(e.what()));
            }
        }
    }
    return result;
}

bool CopyDataFilesTo(const QString& path) {
    const BackupNames names = backupNamesFor(path);
    bool copied = false;
    try {
        // Another window's data file or transfer file, or another user's
        // file, is never backed up over.
        refuseFileInUse(path);
        refuseFileInUse(names.transferPath);
        refuseSharedTransferCopy(path, names);
        // The copy is read through the open connection; one lost earlier
        // is opened again first (or the program ends, told why).
        if (DataConnection().State() == db::adStateClosed && !ReopenDataConnection()) return false;
        if (!names.folder.isEmpty() && !makeOwnerOnlyFolder(names.folder))
            throw std::runtime_error(
                QStringLiteral("The folder %1 cannot be created.").arg(names.folder).toLocal8Bit().constData());
        if (!fileExists(mod::TransferFileName)) WriteTransferFile();
        // Both copies are made whole before either takes its name, the data
        // file first: a full disk, a busy file or a data file that no
        // longer reads leaves the old backup set, never a transfer file
        // without its data file.
        AtomicFile transfer(names.transferPath, FileAccess::OwnerOnly);
        AtomicFile data(path, FileAccess::OwnerOnly);
        if (!data.open()) throw std::runtime_error(data.errorString().toLocal8Bit().constData());
        // Through the engine, under its read lock: a state the file had,
        // also while another program commits to it, and checked before the
        // old backup is replaced.
        CopyOpenDataFile(data.partPath(), db::JetEngine::CopyPurpose::Backup);
        if (!transfer.open() || !transfer.copyFrom(mod::TransferFileName))
            throw std::runtime_error(transfer.errorString().toLocal8Bit().constData());
        if (!data.commit()) throw std::runtime_error(data.errorString().toLocal8Bit().constData());
        if (!transfer.commit()) throw std::runtime_error(transfer.errorString().toLocal8Bit().constData());
        copied = true;
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Error in backing up files. ") + errorText(e), vbInformation,
               QStringLiteral("Backup Files"));
    }
    if (!copied) return false;
    try {
        const QString fileStore = mod::DataFolder + QStringLiteral("FileStore");
        if (mod::BackupFileStore && QFileInfo(fileStore).isDir()) copyFileStore(fileStore, names.folder);
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("LastBackup"), backupDateText(today()));
        return true;
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Error in backing up files. ") + errorText(e), vbInformation,
               QStringLiteral("Backup Files"));
        return false;
    }
}

bool CopyDataFilesFrom(const QString& path) {
    bool result = false;
    try {
        const BackupNames names = backupNamesFor(path);
        const QString transferCopy = transferCopyToRestore(names);
        for (const QString& source : {path, transferCopy})
            if (const QString why = notPlainSource(source); !why.isEmpty())
                throw std::runtime_error(why.toLocal8Bit().constData());
        if (fileExists(path) && fileExists(transferCopy)) {
            result = true;
            // Under the names a start reads together: the backup's data file
            // and, as its transfer file, the copy (one found under the old
            // name too). A file that lies in the data folder under its
            // target's name, under any name of its own there, is not copied
            // onto itself.
            const RestoreTargets targets = restoreTargetsFor(path);
            const bool dataInPlace = targets.data == path || sameFile(targets.data, path);
            const bool transferInPlace = targets.transfer == transferCopy || sameFile(targets.transfer, transferCopy);
            // A file of either name in the data folder that another window
            // has open (a data file, or the transfer file held with it), or
            // another user's, stays as it is; so does another set's
            // transfer file.
            if (!dataInPlace) refuseFileInUse(targets.data);
            if (!transferInPlace) refuseFileInUse(targets.transfer);
            // Neither is replaced when the other could not be (a folder
            // under the transfer file's name would leave the data file
            // restored without it).
            for (const QString& target : {targets.data, targets.transfer})
                if (const QString why = notPlainWriteTarget(target); !why.isEmpty())
                    throw std::runtime_error(why.toLocal8Bit().constData());
            if (!transferInPlace)
                if (const QString why = sharedTransferFileRefusal(path, targets); !why.isEmpty())
                    throw std::runtime_error(why.toLocal8Bit().constData());
            std::vector<RestoreCopy> copies;
            if (!dataInPlace) copies.push_back({path, targets.data});
            if (!transferInPlace) copies.push_back({transferCopy, targets.transfer});
            if (!copies.empty()) CloseConnection();
            // Together, the data file first: a restore cut off between the
            // two renames is finished by the next start from its journal.
            replaceFilesTogether(path, copies);
        }
        const QString fileStore = names.folder + QStringLiteral("/FileStore");
        if (QFileInfo(fileStore).isDir()) copyFileStore(fileStore, removeTrailingSlash(mod::DataFolder));
    } catch (const std::exception& e) {
        result = false;
        MsgBox(QStringLiteral("Error in restoring files. ") + errorText(e), vbInformation,
               QStringLiteral("Restore Files"));
    }
    // A restore that goes ahead restarts on the restored file; otherwise the
    // program stays with the file it had open.
    if (!result) ReopenDataConnection();
    return result;
}

bool CheckAutoBackup(const QString& path) {
    if (!path.trimmed().isEmpty()) {
        const QString target = removeTrailingSlash(normalised(path));
        if (!fileExists(dataFilePath())) return true;
        if (backupMeetsOwnFiles(target)) {
            refuseOwnFileAsBackup();
            return false;
        }
        return CopyDataFilesTo(target);
    }
    if (mod::SkipAutoBackup) return true;
    // A data file the program could not open again has been reported and
    // the program is ending: copying it again would only repeat that.
    if (DataConnection().State() == db::adStateClosed) return true;
    QString last;
    QueryRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("LastBackup"), last);
    if (isAutoBackupDue(last, mod::AutoBackupFrequency, today())) BackupDataFiles(true);
    return true;
}

void BackupDataFiles(bool silent) {
    try {
        if (!silent
            && MsgBox(QStringLiteral("This option allows you to backup your data.\r\n Do you wish to continue?"),
                      vbYesNo | vbInformation, QStringLiteral("Backup Data Files")) != vbYes)
            return;
        QString path;
        QueryRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Backup"), path);
        if (path.trimmed().isEmpty() || !silent) {
            FileDialogRequest request;
            request.save = true;
            request.title = QStringLiteral("Save Backup File As");
            request.filter = QStringLiteral("Data Files (*.dat)|*.dat");
            request.initialFolder = mod::DataFolder;
            request.defaultExtension = QStringLiteral("dat");
            path = messages().fileDialog(request);
        }
        if (path.trimmed().isEmpty()) return;
        path = normalised(path);
        if (IsFolderPath(path)) path = removeTrailingSlash(path) + QLatin1Char('/') + mod::DataFileName;
        if (path.compare(dataFilePath(), Qt::CaseInsensitive) == 0 || backupMeetsOwnFiles(path)) {
            refuseOwnFileAsBackup();
            return;
        }
        // From its first wait on, the backup keeps what would close or write
        // the data file (a close request, a statement handed over) until it
        // has told its result: the program closes after it, not inside it.
        const DataFileWork work;
        // A data file whose bytes were replaced under the program is not
        // weighed against the backup: the copy is refused before any
        // question about writing over the last one.
        if (DataConnection().State() != db::adStateClosed) {
            try {
                BackupProgress progress;
                db::JetEngine::CheckOpenDatabase(DataConnection(), g_backupWaitMs, progress.function());
            } catch (const db::AdoError& e) {
                MsgBox(QStringLiteral("Error in backing up files. ") + errorText(e), vbInformation,
                       QStringLiteral("Backup Files"));
                if (!silent)
                    ShowStatusWindow(QStringLiteral("Files could not be backed up to \r\n\r\n") + path
                                     + QStringLiteral("\r\n\r\nPlease try again."));
                return;
            }
        }
        if (fileExists(path) && QFileInfo(path).size() > QFileInfo(dataFilePath()).size()
            && MsgBox(QStringLiteral("Your current data file is smaller than your backup data file.\r\n"
                                     " Do you wish to over write your backup data file?"),
                      vbYesNo | vbInformation, QStringLiteral("Backup Data Files")) != vbYes)
            return;
        const bool ok = CopyDataFilesTo(path);
        // A data file that could not be opened again has been reported and
        // ends the program: no status to show.
        if (!silent && DataConnection().State() != db::adStateClosed) {
            ShowStatusWindow(ok ? QStringLiteral("Files have been backed up to \r\n\r\n") + path
                                      + QStringLiteral("\r\n\r\nTo restore these files run the Restore Files function.")
                                : QStringLiteral("Files could not be backed up to \r\n\r\n") + path
                                      + QStringLiteral("\r\n\r\nPlease try again."));
        }
    } catch (const std::exception& e) {
        MsgBox(errorText(e) + QStringLiteral("\r\nError in backing up files."), vbExclamation,
               QStringLiteral("Backup Warning"));
    }
}

void RestoreDataFiles() {
    try {
        if (MsgBox(QStringLiteral("This option allows you to restore your data.\r\n Do you wish to continue?"),
                   vbYesNo | vbInformation, QStringLiteral("Restore Data Files")) != vbYes)
            return;
        FileDialogRequest request;
        request.save = false;
        request.title = QStringLiteral("Select File to Restore");
        request.filter = QStringLiteral("Data Files (*.dat)|*.dat");
        request.initialFolder = mod::DataFolder;
        QString choice = messages().fileDialog(request);
        if (choice.trimmed().isEmpty()) return;
        choice = removeTrailingSlash(normalised(choice));
        if (choice == dataFilePath() || sameFile(choice, dataFilePath())) {
            MsgBox(QStringLiteral("The selected file is the same name as your data file.\r\nPlease reselect a different file."),
                   vbExclamation, QStringLiteral("Restore Files Warning"));
            return;
        }
        // A set whose file does not open as a data file is not restored: the
        // restart could not open it, and every later start would stop on it.
        // Nothing is copied and nothing changes. A pipe or other such thing
        // in the set's place is refused at once, before anything reads it.
        const QString transferCopy = transferCopyToRestore(backupNamesFor(choice));
        QString why;
        for (const QString& source : {choice, transferCopy})
            if (why.isEmpty()) why = notPlainSource(source);
        // A transfer copy the program could not have written (gigabytes, a
        // first line no password line fills) is not copied in: its head
        // alone is read to tell.
        if (QString line, damage; why.isEmpty() && fileExists(transferCopy)
                                  && !readTransferPasswordLine(transferCopy, &line, &damage))
            why = QDir::toNativeSeparators(transferCopy) + QStringLiteral(": ") + damage;
        if (!why.isEmpty()) {
            ShowStatusWindow(QStringLiteral("Files could not be restored from \r\n\r\n") + choice
                             + QStringLiteral("\r\n\r\n") + why);
            return;
        }
        const bool wholeSet = fileExists(choice) && fileExists(transferCopy);
        if (wholeSet && !opensAsDataFile(choice, transferCopy, &why)) {
            ShowStatusWindow(QStringLiteral("Files could not be restored from \r\n\r\n") + choice
                             + QStringLiteral("\r\n\r\n") + why);
            return;
        }
        // A backup whose name a start would not read with its transfer copy
        // (U.DAT, noext) comes in under one it reads. Files of those names
        // that the restore would replace are the user's to give up; a
        // transfer file that another set of the folder has is not (refused
        // here before the question, else by the copy).
        const RestoreTargets targets = restoreTargetsFor(choice);
        const bool renamed = QFileInfo(targets.data).fileName() != choice.mid(choice.lastIndexOf(QLatin1Char('/')) + 1);
        if (wholeSet && renamed) {
            if (targets.transfer != transferCopy && !sameFile(targets.transfer, transferCopy))
                why = sharedTransferFileRefusal(choice, targets);
            if (!why.isEmpty()) {
                ShowStatusWindow(QStringLiteral("Files could not be restored from \r\n\r\n") + choice
                                 + QStringLiteral("\r\n\r\n") + why);
                return;
            }
            QStringList replaced;
            if (somethingAt(targets.data) && !sameFile(targets.data, choice)) replaced << targets.data;
            if (somethingAt(targets.transfer) && !sameFile(targets.transfer, transferCopy)) replaced << targets.transfer;
            if (!replaced.isEmpty()
                && MsgBox(QStringLiteral("The backup %1 is restored as %2, the name under which Corvanta opens it "
                                         "with its transfer file %3.\r\nThis replaces %4 in the data folder.\r\n"
                                         " Do you wish to continue?")
                              .arg(choice, targets.data, targets.transfer, replaced.join(QStringLiteral(" and "))),
                          vbYesNo | vbExclamation, QStringLiteral("Restore Data Files")) != vbYes)
                return;
        }
        const bool ok = CopyDataFilesFrom(choice);
        QString text;
        if (ok) {
            SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("DBPath"),
                         mod::DataFolder + QFileInfo(targets.data).fileName());
            text = QStringLiteral("Files have been restored from \r\n\r\n") + choice
                   + (renamed ? QStringLiteral("\r\n\r\nas ") + targets.data : QString())
                   + QStringLiteral("\r\n\r\nThe application will now re-start.");
        } else {
            text = QStringLiteral("Files could not be restored from \r\n\r\n") + choice
                   + QStringLiteral("\r\n\r\nPlease try again.");
        }
        // After a failed restore the data file that could not be opened
        // again has been reported and ends the program: no status to show.
        if (ok || DataConnection().State() != db::adStateClosed) ShowStatusWindow(text);
        if (ok) RestartApplication();
    } catch (const std::exception& e) {
        MsgBox(errorText(e) + QStringLiteral("\r\nError in restoring files."), vbExclamation,
               QStringLiteral("Restore Warning"));
    }
}

} // namespace cv
