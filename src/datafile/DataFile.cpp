#include "datafile/DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <utility>

#include "common/ErrorReport.h"
#include "common/ModCorvanta.h"
#include "common/ModPaths.h"
#include "platform/LeadingNumber.h"
#include "platform/ModRegAPI.h"
#include "datafile/DataFileHost.h"
#include "datafile/DbConnection.h"
#include "datafile/Schema.h"
#include "datafile/SeedData.h"
#include "datafile/TransferFile.h"
#include "platform/MessageService.h"
#include "platform/SafeFiles.h"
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

// Removes a file left by an earlier run that ended midway; a path that
// cannot be cleared is an error, so such a file is never taken for new.
void removeLeftover(const QString& path, const QString& what) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return;
    if (info.isDir() || !QFile::remove(path))
        throw db::AdoError(db::adErrUnspecified,
                           QStringLiteral("The %1 %2 left by an earlier run cannot be removed.").arg(what, path));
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
    return fileInUse(path, {dataFilePath(), mod::TransferFileName});
}

QString inUseText(const QString& path, const FileInUse& use) {
    const qint64 me = qint64(::geteuid());
    if (use.kind == FileInUse::HeldElsewhere && use.holder.uid >= 0 && use.holder.uid != me)
        return currentlyOpenText(path)
               + QStringLiteral("\r\nIt is held by a program of another user (%1, process %2).")
                     .arg(userNameOf(use.holder.uid), QString::number(use.holder.pid));
    if (use.kind == FileInUse::OtherUsers)
        return currentlyOpenText(path)
               + QStringLiteral("\r\nIt belongs to another user (%1).").arg(userNameOf(use.owner));
    return currentlyOpenText(path);
}

bool CreateDataFile(const QString& folder, const QString& name, const QString& password, bool silent) {
    const QString path = folder + name;
    // Built under this name and renamed only when complete, as a compaction
    // is: a start that finds no data file never finds a half-built one.
    const QString building = path + QStringLiteral(".new");
    bool opened = false;
    try {
        if (QFileInfo::exists(path))
            throw db::AdoError(db::adErrUnspecified, QStringLiteral("Database '%1' already exists.").arg(path));
        removeLeftover(building, QStringLiteral("unfinished data file"));
        db::Catalog catalog;
        catalog.Create(db::connectionString(building, password));
        DataConnection().CursorLocation = db::adUseClient;
        DataConnection().Open(db::connectionString(building, password), QString(), QString(), -1);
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
        // The file is encrypted with the password from its creation on; it
        // counts only once it opens with it.
        if (!opensWith(building, password))
            throw db::AdoError(db::adErrUnspecified,
                               QStringLiteral("The new data file does not open with its password."));
        if (QFileInfo::exists(path))
            throw db::AdoError(db::adErrUnspecified, QStringLiteral("Database '%1' already exists.").arg(path));
        QString renameError;
        if (!renameDurably(building, path, &renameError))
            throw db::AdoError(db::adErrUnspecified,
                               QStringLiteral("The new data file could not be given the name %1. %2").arg(path, renameError));
        return true;
    } catch (const std::exception& e) {
        if (opened) CloseConnection();
        QFile::remove(building);
        QFile::remove(building + QStringLiteral("-journal"));
        MsgBox(QStringLiteral("The data file ") + path + QStringLiteral(" could not be created.\r\n") + errorText(e),
               vbExclamation, ErrorTitle());
        return false;
    }
}

bool CompactDataFile(const QString& path, const QString& oldPassword, const QString& newPassword, QString* why) {
    const QString copy = path + QStringLiteral(".000");
    auto fail = [&](const QString& reason) {
        QFile::remove(copy);
        if (why) *why = reason;
        return false;
    };
    CloseConnection();
    // A copy left by an earlier run is never used.
    try {
        removeLeftover(copy, QStringLiteral("compaction copy"));
    } catch (const db::AdoError& e) {
        if (why) *why = e.description();
        return false;
    }
    try {
        db::JetEngine::CompactDatabase(db::connectionString(path, oldPassword),
                                       db::connectionString(copy, newPassword));
    } catch (const db::AdoError& e) {
        QFile::remove(copy);
        if (e.number() == db::adErrPasswordRefused && oldPassword != newPassword && opensWith(path, newPassword)) {
            // Re-keyed already (the run that did it ended before the
            // transfer file was rewritten): only the password line is behind.
            RewriteTransferPasswordLine();
            return true;
        }
        if (e.number() == db::adErrUnspecified) return fail(e.description());
        throw;
    }
    if (!opensWith(copy, newPassword)) return fail(QStringLiteral("The compacted copy does not open with its password."));
    // Replace the original in one step: it stays whole until the verified
    // copy takes its name.
    // Synced to disk first: a power cut never leaves an empty file under the
    // data file's name.
    QString renameError;
    if (!renameDurably(copy, path, &renameError))
        return fail(QStringLiteral("The compacted data file could not replace %1. %2").arg(path, renameError));
    // Record the new key at once, so no later failure can leave a data file
    // whose transfer file names a key it no longer has.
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
    const QString choice = messages().fileDialog(request);
    if (choice.trimmed().isEmpty() || !choice.contains(QStringLiteral(".dat"))) return;
    if (onlyChoose) {
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("DBPath"), choice);
        return;
    }
    chooseDataFileForNextStart(choice);
    RestartApplication();
}

void chooseDataFileForNextStart(const QString& path) { g_chosenFile = path; }

namespace {

// What became of a start on a file: opened, refused before it was touched
// (held elsewhere, a question answered No), or not opened as a data file.
// OpenedOther: the start went on with another file the user chose.
enum class StartOutcome { Opened, OpenedOther, Stopped, NotOpened };

StartOutcome initDataFileFrom(bool silent, const QString& chosen);

} // namespace

bool InitDataFile(bool silent) {
    const QString chosen = std::exchange(g_chosenFile, QString());
    if (chosen.isEmpty()) {
        const StartOutcome outcome = initDataFileFrom(silent, chosen);
        return outcome == StartOutcome::Opened || outcome == StartOutcome::OpenedOther;
    }
    switch (initDataFileFrom(silent, chosen)) {
    case StartOutcome::Opened:
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("DBPath"), chosen);
        return true;
    case StartOutcome::OpenedOther: return true;
    case StartOutcome::Stopped: return false;
    case StartOutcome::NotOpened: break;
    }
    // The choice did not open as a data file (the reason has been shown):
    // the program goes on with the data file it has stored.
    return InitDataFile(silent);
}

namespace {

StartOutcome initDataFileFrom(bool silent, const QString& chosen) {
    QString dataPath;
    // Set while the data file is compacted with the password its transfer
    // file names: a refusal then means that file holds another password,
    // not that it is missing.
    bool keyFromTransferFile = false;
    // Set while the data file that exists is opened and checked.
    bool opening = false;
    DataFileClaimResult claim = DataFileClaimResult::Claimed;
    // The lock is on the file itself, so a file is claimed once it exists:
    // before anything changes it, and again when a compaction has put a new
    // file in its place. False when the start must go no further.
    auto claimFile = [&claim](const QString& file) {
        if (!g_claimHandler || !QFileInfo::exists(file)) return true;
        claim = g_claimHandler(file);
        return claim != DataFileClaimResult::Refused;
    };
    try {
        const QString password = GetVolumeSerial();

        QString path = chosen;
        if (path.isEmpty()) QueryRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("DBPath"), path);
        if (path.trimmed().isEmpty()) {
            path.clear();
            QueryRegString(HKEY_LOCAL_MACHINE, settingsKey(), QStringLiteral("DBPath"), path);
        }
        if (path.trimmed().isEmpty()) {
            MsgBox(QStringLiteral("Corrupted application. Please re-install Corvanta Personal Finance."),
                   vbExclamation, QStringLiteral("Application Error"));
            return StartOutcome::Stopped;
        }
        path = normalisedPath(path);
        if (path.endsWith(QLatin1Char('/')) && path.size() > 1) path.chop(1);

        if (IsFolderPath(path)) {
            mod::DataFolder = path + QLatin1Char('/');
            mod::DataFileName = QString::fromLatin1(DefaultDataFileName);
            dataPath = dataFilePath();
            if (!QFileInfo(path).isDir() && !makeOwnerOnlyFolder(path))
                throw db::AdoError(db::adErrPathNotFound, QStringLiteral("Path not found"));
            if (!fileExists(dataPath) && !CreateDataFile(mod::DataFolder, mod::DataFileName, password, silent))
                return StartOutcome::NotOpened;
            if (!claimFile(dataPath)) return StartOutcome::Stopped;
        } else {
            const int slash = int(path.lastIndexOf(QLatin1Char('/')));
            if (slash < 0)
                throw db::AdoError(db::adErrUnspecified,
                                   QStringLiteral("The data file path %1 names no folder.").arg(path));
            mod::DataFolder = path.left(slash + 1);
            mod::DataFileName = path.mid(slash + 1);
            dataPath = path;
            if (!claimFile(dataPath)) return StartOutcome::Stopped;
        }

        bool compact = false;
        bool fromTransferFile = false;
        QString oldPassword;
        QString reindex;
        // Beside another running program that holds the file, nothing is
        // repaired or re-keyed: the repair stays asked for its next start.
        const bool shared = claim == DataFileClaimResult::Shared;
        if (!shared) {
            QueryRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Reindex"), reindex);
            SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Reindex"), QString());
        }
        if (leadingNumber(reindex) > 0) {
            compact = true;
            oldPassword = password;
        }

        SetTransferFileName();
        if (fileExists(mod::TransferFileName)) {
            oldPassword = decodeTransferPassword(readTransferPasswordLine(mod::TransferFileName));
            fromTransferFile = true;
            ReadTransferFile();
            if (oldPassword != password) compact = true;
        }

        if (compact && !shared && fileExists(dataPath)) {
            keyFromTransferFile = fromTransferFile;
            QString why;
            const bool compacted = CompactDataFile(dataPath, oldPassword, password, &why);
            keyFromTransferFile = false;
            if (compacted) {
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
                const bool rekey = oldPassword != password;
                reportCompactionFailure(dataPath, rekey, why);
                if (rekey) return StartOutcome::NotOpened;
            }
        }

        if (fileExists(dataPath)) {
            // Files of an older run may be readable by other users: the
            // ledger and what opens it are the user's alone.
            // A link is resolved once and its real file tightened; the
            // change itself never follows a link.
            tightenToOwner(realFilePath(dataPath));
            tightenToOwner(realFilePath(mod::TransferFileName));
            tightenToOwner(realFilePath(mod::DataFolder + QStringLiteral("FileStore")));
            opening = true;
            OpenConnection(dataPath, password);
            VerifyDatabaseSchema();
            return StartOutcome::Opened;
        }

        int answer = vbYes;
        if (!silent)
            answer = MsgBox(QStringLiteral("Data file could not be found at, ") + dataPath
                                + QStringLiteral(". Do you want to create a new data file?"),
                            vbYesNo | vbInformation, QStringLiteral("Create new data file?"));
        if (answer == vbYes) {
            if (!CreateDataFile(mod::DataFolder, mod::DataFileName, password, silent)) return StartOutcome::NotOpened;
            if (!claimFile(dataPath)) return StartOutcome::Stopped;
            OpenConnection(dataPath, password);
            return StartOutcome::Opened;
        }
        OpenDataFile(true);
        return InitDataFile(true) ? StartOutcome::OpenedOther : StartOutcome::Stopped;
    } catch (const db::AdoError& e) {
        if (e.number() == db::adErrPasswordRefused) {
            if (keyFromTransferFile)
                MsgBox(QStringLiteral("The data file ") + dataPath
                           + QStringLiteral(" does not open with the password held in its transfer file ")
                           + mod::TransferFileName + QStringLiteral(".\r\nThe data file has not been changed."),
                       vbExclamation, ErrorTitle());
            else
                MsgBox(QStringLiteral("Backup files are incomplete, \n") + mod::TransferFileName
                           + QStringLiteral("\n Is missing!"),
                       vbExclamation, ErrorTitle());
            if (chosen.isEmpty()) OpenDataFile(true);
        } else if (e.number() == db::adErrPathNotFound) {
            MsgBox(QStringLiteral("Data File Path, ") + mod::DataFolder
                       + QStringLiteral(" has been deleted. Please re-create and restart application."),
                   vbExclamation, ErrorTitle());
        } else {
            reportError(e);
            // A stored data file that does not open as one (another file
            // named .dat, a damaged file) never locks the program out: the
            // user may choose another for the next start.
            if (opening && chosen.isEmpty()) OpenDataFile(true);
        }
        return StartOutcome::NotOpened;
    } catch (const std::exception& e) {
        reportError(e);
        return StartOutcome::NotOpened;
    }
}

} // namespace

} // namespace cv
