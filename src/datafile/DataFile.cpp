#include "datafile/DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <unistd.h>

#include <optional>
#include <utility>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "common/ModPaths.h"
#include "platform/LeadingNumber.h"
#include "platform/ModRegAPI.h"
#include "datafile/DataFileHost.h"
#include "datafile/DbConnection.h"
#include "datafile/RestoreJournal.h"
#include "datafile/Schema.h"
#include "datafile/SeedData.h"
#include "datafile/TransferFile.h"
#include "platform/MessageService.h"
#include "platform/SafeFiles.h"
#include "platform/SettingsStore.h"
#include "platform/db/Ado.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {


// Paths typed by the user or stored in settings may use "\" as well.
QString normalisedPath(QString path) {
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Runs a seed routine inside one database transaction (far fewer disk
// syncs). A failure rolls it back and passes on: the new file is given up.
void seedInTransaction(void (*routine)()) {
    store::TransactionGuard guard;
    routine();
    guard.commit();
}

// A database password: 1 to 10 digits. A damaged transfer file's line
// decodes to anything else.
bool isPassword(const QString& key) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    return digits.match(key).hasMatch();
}

// Opens a second connection on a file to see whether it takes a key.
bool opensWith(const QString& path, const QString& password) {
    try {
        db::Connection probe;
        probe.Open(db::connectionString(path, password));
        probe.Close();
        return true;
    } catch (...) {
        // Only a probe: any failure means the key does not open the file.
        return false;
    }
}

// Tells the user why the compaction at start-up was not done.
void reportCompactionFailure(const QString& path, bool rekey, const QString& why) {
    MsgBox(QStringLiteral("The data file ") + path
               + (rekey ? QStringLiteral(" could not be given this computer's password.")
                        : QStringLiteral(" could not be compacted and repaired; it is used as it was."))
               + QStringLiteral("\r\n") + why,
           vbExclamation, ErrorTitle());
}

std::function<DataFileClaimResult(const QString&)> g_claimHandler;

// A data file chosen for the next start (File > Open, a data file named on
// the command line): stored as DBPath only once it has opened as one.
QString g_chosenFile;

} // namespace

void setDataFileClaimHandler(std::function<DataFileClaimResult(const QString& path)> handler) {
    g_claimHandler = std::move(handler);
}

QString dataFilePath() { return mod::DataFolder + mod::DataFileName; }

QString currentlyOpenText(const QString& path) {
    return QStringLiteral("The file ") + path + QStringLiteral(" is currently open and cannot be over written!");
}

FileInUse targetInUse(const QString& path) {
    // The settings file is this run's too: written over, every setting and
    // the name of the data file would be lost.
    return fileInUse(path, {dataFilePath(), mod::TransferFileName, SettingsStore::filePath(Hive::CurrentUser)});
}

QString inUseText(const QString& path, const FileInUse& use) {
    const qint64 me = qint64(::geteuid());
    if (use.kind == FileInUse::HeldElsewhere && use.holder.uid >= 0 && use.holder.uid != me)
        return currentlyOpenText(path)
               + QStringLiteral("\r\nIt is held by a program of another user (%1, process %2).")
                     .arg(userNameOf(use.holder.uid), QString::number(use.holder.pid));
    // Not open that anyone can see: only whose it is.
    if (use.kind == FileInUse::OtherUsers)
        return QStringLiteral("The file ") + path
               + QStringLiteral(" belongs to another user (%1) and cannot be over written!").arg(userNameOf(use.owner));
    return currentlyOpenText(path);
}

bool mayWriteTarget(const QString& path, const QString& title) {
    const FileInUse use = targetInUse(path);
    if (use.kind == FileInUse::OpenHere) {
        MsgBox(currentlyOpenText(path), vbInformation, title);
        return false;
    }
    if (use.kind != FileInUse::Free) {
        MsgBox(inUseText(path, use), vbExclamation, title);
        return false;
    }
    const QString notPlain = notPlainWriteTarget(path);
    if (!notPlain.isEmpty()) {
        MsgBox(notPlain, vbExclamation, title);
        return false;
    }
    return true;
}

QString keptFileText(const QString& path) {
    return QStringLiteral("The existing file ") + path + QStringLiteral(" has been kept as it was.");
}

QString replacedFileText(const QString& path) {
    return QStringLiteral("The existing file ") + path
           + QStringLiteral(" has been replaced by the new one, but the change may not have reached the disk.");
}

bool CreateDataFile(const QString& folder, const QString& name, const QString& password, bool silent,
                    bool replaceExisting) {
    const QString path = folder + name;
    // Set while the file there is still the one that was there.
    const bool replacing = replaceExisting && QFileInfo::exists(path);
    // Built under a part name of the program's own beside it and renamed
    // only when complete, as a compaction is: a start that finds no data
    // file never finds a half-built one, and no file of the user's (such as
    // "<name>.new") is taken for a leftover. Only stale part files of the
    // program's own are cleared away first.
    AtomicFile building(path, FileAccess::OwnerOnly);
    QString part;
    bool opened = false;
    try {
        if (!replaceExisting && QFileInfo::exists(path))
            throw db::AdoError(db::adErrUnspecified, QStringLiteral("Database '%1' already exists.").arg(path));
        if (!building.open()) throw db::AdoError(db::adErrUnspecified, building.errorString());
        part = building.partPath();
        db::Catalog catalog;
        catalog.CreateInEmptyFile(db::connectionString(part, password));
        DataConnection().CursorLocation = db::adUseClient;
        DataConnection().Open(db::connectionString(part, password), QString(), QString(), -1);
        opened = true;

        db::Connection& conn = DataConnection();
        {
            // The tables in one database transaction: one disk sync instead
            // of one per statement.
            store::TransactionGuard guard;
            CreateAllTables();
            conn.Execute(QStringLiteral(
                "INSERT INTO tblVerification ([Password], UpdateSchedule, UpdateRun) VALUES (Null, Null, Null)"));
            guard.commit();
        }
        seedInTransaction(&SeedReferenceData);
        seedInTransaction(&SeedDefaultData);
        if (!silent) seedInTransaction(&AddSampleData);
        conn.Execute(QStringLiteral("UPDATE tblVerification set UpdateRun = Now();"));
        CloseConnection();
        opened = false;
        // The file is encrypted with the password from its creation on; it
        // counts only once it opens with it.
        if (!opensWith(part, password))
            throw db::AdoError(db::adErrUnspecified,
                               QStringLiteral("The new data file does not open with its password."));
        if (!replaceExisting && QFileInfo::exists(path))
            throw db::AdoError(db::adErrUnspecified, QStringLiteral("Database '%1' already exists.").arg(path));
        if (!building.commit())
            throw db::AdoError(db::adErrUnspecified,
                               building.replaced()
                                   ? building.errorString()
                                   : QStringLiteral("The new data file could not be given the name %1. %2")
                                         .arg(path, building.errorString()));
        return true;
    } catch (const std::exception& e) {
        if (opened) CloseConnection();
        building.discard();
        if (!part.isEmpty()) QFile::remove(part + QStringLiteral("-journal"));
        // What became of a file that was there: replaced by the new one
        // when the rename was done (only its folder's sync failed), else
        // kept as it was.
        const QString fate = !replacing            ? QString()
                             : building.replaced() ? replacedFileText(path)
                                                   : keptFileText(path);
        const QString what = building.replaced()
                                 ? QStringLiteral(" has been made, but may not have reached the disk.\r\n")
                                 : QStringLiteral(" could not be created.\r\n");
        MsgBox(QStringLiteral("The data file ") + path + what + errorText(e)
                   + (fate.isEmpty() ? QString() : QStringLiteral("\r\n") + fate),
               vbExclamation, ErrorTitle());
        return false;
    }
}

bool CompactDataFile(const QString& path, const QString& oldPassword, const QString& newPassword, QString* why) {
    // The copy is made under a part name of the program's own beside the
    // file (a rename across file systems is not one step), never under a
    // name a file of the user's may have; only stale part files of the
    // program's are cleared away first, and no copy of an earlier run is
    // ever used.
    AtomicFile copy(path, FileAccess::OwnerOnly);
    QString part;
    auto fail = [&](const QString& reason) {
        copy.discard();
        if (!part.isEmpty()) QFile::remove(part + QStringLiteral("-journal"));
        if (why) *why = reason;
        return false;
    };
    CloseConnection();
    if (!copy.open()) return fail(copy.errorString());
    part = copy.partPath();
    try {
        db::JetEngine::CompactDatabase(db::connectionString(path, oldPassword),
                                       db::connectionString(part, newPassword), true);
    } catch (const db::AdoError& e) {
        copy.discard();
        if ((e.number() == db::adErrPasswordRefused || !isPassword(oldPassword)) && oldPassword != newPassword
            && opensWith(path, newPassword)) {
            // Re-keyed already (the run that did it ended before the
            // transfer file was rewritten), or a transfer file whose line is
            // damaged: only the password line is behind.
            RewriteTransferPasswordLine();
            return true;
        }
        if (e.number() == db::adErrUnspecified) return fail(e.description());
        throw;
    }
    if (!opensWith(part, newPassword)) return fail(QStringLiteral("The compacted copy does not open with its password."));
    // Replace the original in one step: it stays whole until the verified
    // copy takes its name, synced to disk first, so a power cut never leaves
    // an empty file under the data file's name.
    if (!copy.commit() && !copy.replaced())
        return fail(QStringLiteral("The compacted data file could not replace %1. %2").arg(path, copy.errorString()));
    // Record the new key at once (also when only the folder's sync failed:
    // the file in place is the copy), so no later failure can leave a data
    // file whose transfer file names a key it no longer has.
    RewriteTransferPasswordLine();
    return true;
}

bool ReopenDataConnection() {
    if (DataConnection().State() != db::adStateClosed) return true;
    const QString path = dataFilePath();
    try {
        OpenConnection(path, GetVolumeSerial());
        return true;
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("The data file ") + path + QStringLiteral(" could not be opened again.\r\n")
                   + errorText(e) + QStringLiteral("\r\n\r\n") + appTitle()
                   + QStringLiteral(" cannot go on without it and will now close."),
               vbExclamation, ErrorTitle());
        EndProgramWithoutDataFile();
        return false;
    }
}

void OpenDataFile(bool onlyChoose) {
    FileDialogRequest request;
    request.save = false;
    request.title = QStringLiteral("Select File to Open");
    request.filter = QStringLiteral("Data Files (*.dat)|*.dat");
    request.initialFolder = mod::DataFolder;
    const QString typed = messages().fileDialog(request);
    if (typed.trimmed().isEmpty() || !typed.contains(QStringLiteral(".dat"))) return;
    // Stored for later starts, which may run in another folder.
    const QString choice = absoluteUserPath(typed);
    if (onlyChoose) {
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("DBPath"), choice);
        return;
    }
    chooseDataFileForNextStart(choice);
    RestartApplication();
}

void chooseDataFileForNextStart(const QString& path) { g_chosenFile = path; }

namespace {

// The transfer file's password, else this computer's: the keys a start
// tries on a data file, in its order. A transfer file that cannot be used
// names none; `damage` (when given) then says why.
QStringList keysFor(const QString& transferPath, const QString& password, QString* damage = nullptr) {
    QStringList keys;
    QString line;
    const QFileInfo transfer(transferPath);
    if ((transfer.exists() || transfer.isSymLink()) && readTransferPasswordLine(transferPath, &line, damage))
        keys << decodeTransferPassword(line);
    if (!keys.contains(password)) keys << password;
    return keys;
}

// The tables every data file has had, in every layout: an unencrypted
// database that holds them all is the program's own (decrypted by the user,
// or kept by an older version), any other is another program's.
bool holdsLedgerTables(const QStringList& tables) {
    for (const char* name : {"tblAccounts", "tblCategory", "tblPayees", "tblTransactions", "tblVerification"})
        if (!tables.contains(QLatin1String(name), Qt::CaseInsensitive)) return false;
    return true;
}

// Whether the file is an unencrypted database the start brings under this
// computer's password; throws, touching nothing, when it is another
// program's unencrypted database.
bool isPlainDataFile(const QString& path) {
    QStringList tables;
    if (!db::JetEngine::PlainTables(path, &tables)) return false;
    if (!holdsLedgerTables(tables))
        throw db::AdoError(db::adErrUnspecified,
                           QStringLiteral("The file %1 is not a data file: it is a database of another program, "
                                          "without the tables of a ledger. It has not been changed.")
                               .arg(path));
    return true;
}

// Throws when the file opens with none of the keys: a failure that is not a
// refused key (a file that is no data file, whatever the key) before a
// refusal of the first key.
void checkOpensWithOneOf(const QString& path, const QStringList& keys) {
    std::optional<db::AdoError> refused;
    for (const QString& key : keys) {
        try {
            if (!isPassword(key)) throw db::AdoError(db::adErrPasswordRefused, QStringLiteral("Not a valid password."));
            db::JetEngine::CheckDatabase(db::connectionString(path, key));
            return;
        } catch (const db::AdoError& e) {
            if (e.number() != db::adErrPasswordRefused) throw;
            if (!refused) refused = e;
        }
    }
    if (refused) throw *refused;
}

} // namespace

bool opensAsDataFile(const QString& path, const QString& transferPath, QString* why) {
    QString damage;
    try {
        // An unencrypted ledger is opened by a start (and re-keyed); another
        // program's unencrypted database is refused.
        if (isPlainDataFile(path)) return true;
        checkOpensWithOneOf(path, keysFor(transferPath, GetVolumeSerial(), &damage));
        return true;
    } catch (const db::AdoError& e) {
        if (why)
            *why = e.number() != db::adErrPasswordRefused ? e.description()
                   : damage.isEmpty()
                       ? QStringLiteral("The file does not open as a data file with the password its transfer file %1 "
                                        "holds, nor with this computer's.")
                             .arg(transferPath)
                       : QStringLiteral("The file does not open as a data file with this computer's password, and "
                                        "its transfer file %1 cannot be used: %2.")
                             .arg(transferPath, damage);
        return false;
    }
}

namespace {

// What became of one try at a data file.
enum class StartOutcome {
    Opened,    // DataConnection is open on it
    NotOpened, // it did not open as a data file; the user has been told why
    Stopped,   // the start goes no further (another program holds it); the user has been told
    ChooseNow, // a missing file the user did not want created: another is chosen at once
};

StartOutcome startOn(QString path, bool silent, MissingDataFile missing);

// The folder a data file path names its file in (the path itself when it
// names a folder), without a trailing "/"; empty when it names none.
QString dataFolderOf(QString path) {
    path = normalisedPath(path);
    if (path.endsWith(QLatin1Char('/')) && path.size() > 1) path.chop(1);
    if (IsFolderPath(path)) return path;
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// The data file path of the settings: the current user's DBPath, else the
// local machine's.
QString storedDataPath() {
    QString path;
    QueryRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("DBPath"), path);
    if (path.trimmed().isEmpty()) {
        path.clear();
        QueryRegString(HKEY_LOCAL_MACHINE, settingsKey(), QStringLiteral("DBPath"), path);
    }
    return path.trimmed().isEmpty() ? QString() : path;
}

// The data file a start on `path` opens: the file it names, or the
// default data file of the folder it names.
QString dataFileNamedBy(QString path) {
    path = normalisedPath(path);
    if (path.endsWith(QLatin1Char('/')) && path.size() > 1) path.chop(1);
    return IsFolderPath(path) ? path + QLatin1Char('/') + QLatin1String(DefaultDataFileName) : path;
}

// What a start did with a restore cut off in its data file's folder.
enum class CutRestoreStep {
    Left,     // none there, or left as it is; the start goes on
    Finished, // finished, and DBPath names another file than before
    Stopped,  // another program holds the data file: the start goes no further
};

// A restore cut off in the folder of the data file a start on `path` opens
// is finished or undone only by the start that holds that data file: it
// claims the file first (before the file is seen to open, since the restore
// may be what makes it open), and none of the restore's files may be held
// by another program. A start that does not hold it (a second start, which
// ends here; a command-line backup beside the running program, which goes
// on and copies the files as they are) leaves the journal to the program
// that has the data file open.
CutRestoreStep takeUpCutRestore(const QString& path, const QString& folder) {
    const CutRestore cut = cutRestoreIn(folder);
    if (cut.isEmpty()) return CutRestoreStep::Left;
    // A connection still open belongs to the file opened before, which the
    // restore may replace.
    CloseConnection();
    const QString dataPath = dataFileNamedBy(path);
    if (g_claimHandler && QFileInfo::exists(dataPath)) {
        switch (g_claimHandler(dataPath)) {
        case DataFileClaimResult::Refused: return CutRestoreStep::Stopped;
        case DataFileClaimResult::Shared:
            // A journal the start leaves alone was told by the program that
            // holds the data file.
            if (cut.leftAlone) return CutRestoreStep::Left;
            MsgBox(QStringLiteral("A restore of the backup %1 into %2 was cut off before it had put all its files in "
                                  "place. A backup does not finish it while another Corvanta has the data file %3 "
                                  "open: this backup copies the files as they are now, not as the restore leaves "
                                  "them.\r\nCorvanta finishes the restore at its next start on the data file.")
                       .arg(QDir::toNativeSeparators(cut.backup), QDir::toNativeSeparators(folder),
                            QDir::toNativeSeparators(dataPath)),
                   vbExclamation, appTitle());
            return CutRestoreStep::Left;
        case DataFileClaimResult::Claimed: break;
        }
    }
    for (const QString& target : cut.targets) {
        if (fileInUse(target).kind != FileInUse::HeldElsewhere) continue;
        MsgBox(QStringLiteral("A restore of the backup %1 was cut off before it had put all its files in place, and "
                              "it has not been finished now: %2 is open in another Corvanta.\r\nCorvanta finishes "
                              "the restore at a start once that file is no longer open.")
                   .arg(QDir::toNativeSeparators(cut.backup), QDir::toNativeSeparators(target)),
               vbExclamation, appTitle());
        return CutRestoreStep::Left;
    }
    return finishCutRestore(folder) ? CutRestoreStep::Finished : CutRestoreStep::Left;
}

} // namespace

bool InitDataFile(bool silent, MissingDataFile missing) {
    // Every road that asks for another data file goes round this one loop. A
    // file chosen for this start (File > Open, the command line) is tried
    // first and stored as DBPath once it has opened as a data file; one that
    // does not leaves the start with the stored file.
    QString chosen = std::exchange(g_chosenFile, QString());
    QSet<QString> restoresLookedAt;
    for (;;) {
        const QString path = chosen.isEmpty() ? storedDataPath() : chosen;
        if (path.isEmpty()) {
            MsgBox(QStringLiteral("Corrupted application. Please re-install Corvanta Personal Finance."),
                   vbExclamation, QStringLiteral("Application Error"));
            return false;
        }
        // A restore into the file's folder that was cut off between its
        // renames is finished first, before anything reads or clears a file
        // there, by the start that holds the data file; finished, it names
        // its own data file as the one to open.
        const QString folder = dataFolderOf(path);
        if (!restoresLookedAt.contains(folder)) {
            restoresLookedAt.insert(folder);
            switch (takeUpCutRestore(path, folder)) {
            case CutRestoreStep::Stopped: return false;
            case CutRestoreStep::Finished:
                if (chosen.isEmpty()) continue;
                break;
            case CutRestoreStep::Left: break;
            }
        }
        switch (startOn(path, silent, missing)) {
        case StartOutcome::Opened:
            if (!chosen.isEmpty()) SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("DBPath"), chosen);
            return true;
        case StartOutcome::Stopped: return false;
        case StartOutcome::NotOpened:
            if (!chosen.isEmpty()) {
                chosen.clear();
                continue;
            }
            // The stored file cannot be used, whatever step failed: the user
            // may choose another for the next start, so no start is locked out.
            OpenDataFile(true);
            return false;
        case StartOutcome::ChooseNow:
            // The file chosen is stored at once and opened now; cancelled,
            // the stored one is created without asking again.
            OpenDataFile(true);
            chosen.clear();
            silent = true;
            continue;
        }
    }
}

namespace {

// A name that cannot be a data file: a folder (or a pipe, a device) under a
// data file's name. Neither "could not be found" nor created over.
void refuseWhatIsNoFile(const QString& dataPath) {
    const QFileInfo info(dataPath);
    if (info.isDir())
        throw db::AdoError(db::adErrUnspecified, dataPath + QStringLiteral(" is a folder, not a data file."));
    if (info.exists() && !info.isFile())
        throw db::AdoError(db::adErrUnspecified, dataPath + QStringLiteral(" is not a file, so not a data file."));
}

// The failure of a start that must not create the data file it cannot find.
[[noreturn]] void refuseToCreate(const QString& dataPath) {
    throw db::AdoError(db::adErrUnspecified,
                       QStringLiteral("Data file could not be found at, ") + dataPath
                           + QStringLiteral(". No data file has been created, and nothing has been backed up."));
}

StartOutcome startOn(QString path, bool silent, MissingDataFile missing) {
    QString dataPath;
    // Set when the data file is checked with the password its transfer
    // file names: a refusal then means that file holds another password,
    // not that it is missing.
    bool keyFromTransferFile = false;
    // Something is under the transfer file's name; `transferDamage` says
    // why it cannot be used when it cannot.
    bool transferPresent = false;
    QString transferDamage;
    DataFileClaimResult claim = DataFileClaimResult::Claimed;
    // The lock is on the file itself, so a file is claimed once it exists
    // and has opened as a data file (a claim makes the file the user's
    // alone: a file that is not ours keeps its mode), before anything
    // changes it, and again when a compaction has put a new file in its
    // place. False when the start must go no further.
    auto claimFile = [&claim](const QString& file) {
        if (!g_claimHandler || !QFileInfo::exists(file)) return true;
        claim = g_claimHandler(file);
        return claim != DataFileClaimResult::Refused;
    };
    try {
        // A connection still open belongs to the file opened before.
        CloseConnection();
        const QString password = GetVolumeSerial();
        path = normalisedPath(path);
        if (path.endsWith(QLatin1Char('/')) && path.size() > 1) path.chop(1);

        if (IsFolderPath(path)) {
            const QFileInfo folder(path);
            // A file whose name does not end in ".dat" is no folder to hold
            // one, and no data file either.
            if (folder.exists() && !folder.isDir())
                throw db::AdoError(db::adErrUnspecified,
                                   QStringLiteral("The file %1 is not a data file: the name of a data file ends in .dat.")
                                       .arg(path));
            mod::DataFolder = path + QLatin1Char('/');
            mod::DataFileName = QString::fromLatin1(DefaultDataFileName);
            dataPath = dataFilePath();
            if (!folder.isDir() && (missing == MissingDataFile::Fail || !makeOwnerOnlyFolder(path)))
                throw db::AdoError(db::adErrPathNotFound, QStringLiteral("Path not found"));
            refuseWhatIsNoFile(dataPath);
            if (!fileExists(dataPath) && missing == MissingDataFile::Create
                && !CreateDataFile(mod::DataFolder, mod::DataFileName, password, silent))
                return StartOutcome::NotOpened;
        } else {
            const int slash = int(path.lastIndexOf(QLatin1Char('/')));
            if (slash < 0)
                throw db::AdoError(db::adErrUnspecified,
                                   QStringLiteral("The data file path %1 names no folder.").arg(path));
            mod::DataFolder = path.left(slash + 1);
            mod::DataFileName = path.mid(slash + 1);
            dataPath = path;
            refuseWhatIsNoFile(dataPath);
        }
        const bool exists = fileExists(dataPath);
        // Before anything is read from beside it (the transfer file's
        // settings) or changed (the repair request).
        if (!exists && missing == MissingDataFile::Fail) {
            if (!QFileInfo(mod::DataFolder).isDir())
                throw db::AdoError(db::adErrPathNotFound, QStringLiteral("Path not found"));
            refuseToCreate(dataPath);
        }

        // A compaction is due for a repair asked for (Reindex), for a
        // transfer file that names another password than this computer's,
        // or for an unencrypted ledger, which is brought under it.
        QString reindex;
        QueryRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Reindex"), reindex);
        SetTransferFileName();
        // Anything under the transfer file's name counts as there: one that
        // cannot be used (a pipe, a folder, a file too long to be one) is
        // told as damaged, never as missing, and is neither read nor waited on.
        const QFileInfo transferInfo(mod::TransferFileName);
        transferPresent = transferInfo.exists() || transferInfo.isSymLink();
        QString passwordLine;
        const bool hasTransferFile =
            transferPresent && readTransferPasswordLine(mod::TransferFileName, &passwordLine, &transferDamage);
        const QString oldPassword = hasTransferFile ? decodeTransferPassword(passwordLine) : password;
        const bool plainLedger = exists && isPlainDataFile(dataPath);
        const bool compactAsked = leadingNumber(reindex) > 0 || oldPassword != password || plainLedger;

        // The file is seen to open as a data file before it is claimed: by
        // opening it, or, when it is to be compacted, with the key the
        // compaction reads it with (else this computer's: a re-key that was
        // done by a run that ended before it rewrote the transfer file); an
        // unencrypted ledger by its tables. A file another program holds
        // (another Corvanta's data file) goes to the claim as it is, which
        // refuses it, or shares it for a backup.
        if (exists && !plainLedger && fileInUse(dataPath).kind != FileInUse::HeldElsewhere) {
            if (compactAsked) {
                keyFromTransferFile = oldPassword != password;
                checkOpensWithOneOf(dataPath, keyFromTransferFile ? QStringList{oldPassword, password}
                                                                  : QStringList{password});
                keyFromTransferFile = false;
            } else {
                OpenConnection(dataPath, password);
            }
        }
        if (!claimFile(dataPath)) {
            CloseConnection();
            return StartOutcome::Stopped;
        }
        // Beside another running program that holds the file, nothing is
        // repaired or re-keyed: the repair stays asked for its next start.
        const bool shared = claim == DataFileClaimResult::Shared;
        if (!shared) SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Reindex"), QString());
        if (hasTransferFile) ReadTransferFile();

        if (compactAsked && !shared && exists) {
            QString why;
            // An unencrypted source is read without a key.
            if (CompactDataFile(dataPath, plainLedger ? QString() : oldPassword, password, &why)) {
                // The compacted copy is a new file under the old name.
                if (!claimFile(dataPath)) return StartOutcome::Stopped;
                OpenConnection(dataPath, password);
                UpgradeDatabase();
                DataObject().DeleteOrphanedAllocated();
                CloseConnection();
            } else {
                // The file is as it was. Under another computer's password
                // it cannot be opened here; a repair that could not run
                // leaves a file that still opens.
                const bool rekey = oldPassword != password || plainLedger;
                reportCompactionFailure(dataPath, rekey, why);
                if (rekey) return StartOutcome::NotOpened;
            }
        }

        if (exists) {
            if (DataConnection().State() == db::adStateClosed) OpenConnection(dataPath, password);
            // Files of an older run may be readable by other users: the
            // ledger and what opens it are the user's alone, now that it has
            // opened as one. A link is resolved once and its real file
            // tightened; the change itself never follows a link.
            // The data file itself was made so by its claim, through the
            // claim's own descriptor: another descriptor opened and closed on
            // it here would drop the claim where the lock is carried as a
            // record lock (NFS).
            if (!g_claimHandler) tightenToOwner(realFilePath(dataPath));
            tightenToOwner(realFilePath(mod::TransferFileName));
            tightenToOwner(realFilePath(mod::DataFolder + QStringLiteral("FileStore")));
            VerifyDatabaseSchema();
            if (!transferDamage.isEmpty())
                MsgBox(QStringLiteral("The transfer file ") + mod::TransferFileName
                           + QStringLiteral(" cannot be used: ") + transferDamage
                           + QStringLiteral(".\r\nIts settings have not been read; it is written anew when "
                                            "Corvanta closes."),
                       vbExclamation, ErrorTitle());
            return StartOutcome::Opened;
        }

        int answer = vbYes;
        if (!silent)
            answer = MsgBox(QStringLiteral("Data file could not be found at, ") + dataPath
                                + QStringLiteral(". Do you want to create a new data file?"),
                            vbYesNo | vbInformation, QStringLiteral("Create new data file?"));
        if (answer != vbYes) return StartOutcome::ChooseNow;
        if (!CreateDataFile(mod::DataFolder, mod::DataFileName, password, silent)) return StartOutcome::NotOpened;
        if (!claimFile(dataPath)) return StartOutcome::Stopped;
        OpenConnection(dataPath, password);
        return StartOutcome::Opened;
    } catch (const db::AdoError& e) {
        CloseConnection();
        if (e.number() == db::adErrPasswordRefused) {
            if (keyFromTransferFile)
                MsgBox(QStringLiteral("The data file ") + dataPath
                           + QStringLiteral(" does not open with the password held in its transfer file ")
                           + mod::TransferFileName + QStringLiteral(".\r\nThe data file has not been changed."),
                       vbExclamation, ErrorTitle());
            else if (!transferDamage.isEmpty())
                MsgBox(QStringLiteral("The data file ") + dataPath
                           + QStringLiteral(" does not open with this computer's password, and its transfer file ")
                           + mod::TransferFileName
                           + QStringLiteral(", which would name the password it was written with, cannot be used: ")
                           + transferDamage + QStringLiteral(".\r\nThe data file has not been changed."),
                       vbExclamation, ErrorTitle());
            else if (transferPresent)
                MsgBox(QStringLiteral("The data file ") + dataPath
                           + QStringLiteral(" does not open with this computer's password, which its transfer file ")
                           + mod::TransferFileName
                           + QStringLiteral(" names.\r\nIt is not a data file, or it was written with another "
                                            "password and this is not the transfer file written with it. "
                                            "The data file has not been changed."),
                       vbExclamation, ErrorTitle());
            else
                MsgBox(QStringLiteral("Backup files are incomplete, \n") + mod::TransferFileName
                           + QStringLiteral("\n Is missing!"),
                       vbExclamation, ErrorTitle());
        } else if (e.number() == db::adErrPathNotFound) {
            MsgBox(QStringLiteral("Data File Path, ") + mod::DataFolder
                       + QStringLiteral(" has been deleted. Please re-create and restart application."),
                   vbExclamation, ErrorTitle());
        } else {
            reportError(e);
        }
        return StartOutcome::NotOpened;
    } catch (const std::exception& e) {
        CloseConnection();
        reportError(e);
        return StartOutcome::NotOpened;
    }
}

} // namespace

} // namespace cv
