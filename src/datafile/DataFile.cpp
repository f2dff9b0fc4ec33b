#include "datafile/DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "common/ModCorvanta.h"
#include "common/ModPaths.h"
#include "common/ModRegAPI.h"
#include "datafile/DataFileHost.h"
#include "datafile/DbConnection.h"
#include "datafile/Schema.h"
#include "datafile/SeedData.h"
#include "datafile/TransferFile.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {

const QString kErrorTitle = QStringLiteral("Error Occured");

QString settingsKey() { return QString::fromLatin1(mod::SettingsKey); }

// Paths typed by the user or stored in settings may use "\" as well.
QString normalisedPath(QString path) {
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool fileExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

void closeDataConnection() {
    if (DataConnection().State() != db::adStateClosed) DataConnection().Close();
}

void tryStep(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
        // Best effort: the next step runs.
    }
}

// Runs a seed routine inside one database transaction (far fewer disk
// syncs); the rows written before a failure are kept, as without it.
void seedInTransaction(void (*routine)()) {
    db::Connection& conn = DataConnection();
    conn.BeginTrans();
    try {
        routine();
    } catch (...) {
        conn.CommitTrans();
        throw;
    }
    conn.CommitTrans();
}

// A leading number as Val reads it: digits after optional blanks and sign.
double leadingNumber(const QString& text) {
    QString digits;
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) digits += t[i++];
    while (i < t.size() && (t[i].isDigit() || t[i] == QLatin1Char('.'))) digits += t[i++];
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0.0;
}

// Opens a second connection on a file to see whether it takes a key.
bool opensWith(const QString& path, const QString& password) {
    try {
        db::Connection probe;
        probe.Open(db::connectionString(path, password));
        probe.Close();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

QString dataFilePath() { return mod::DataFolder + mod::DataFileName; }

void CreateDataFile(const QString& folder, const QString& name, const QString& password, bool silent) {
    const QString path = folder + name;
    try {
        db::Catalog catalog;
        catalog.Create(db::connectionString(path, password));
        DataConnection().CursorLocation = db::adUseClient;
        DataConnection().Open(db::connectionString(path, password), QString(), QString(), -1);
    } catch (const db::AdoError& e) {
        MsgBox(e.description(), vbExclamation, kErrorTitle);
        return;
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), vbExclamation, kErrorTitle);
        return;
    }
    // The tables in one database transaction: one disk sync instead of one
    // per statement. A statement that fails still fails alone.
    tryStep([] {
        DataConnection().BeginTrans();
        CreateTables(QString(), false);
        DataConnection().CommitTrans();
    });
    // The file is encrypted with the password from its creation on, so no
    // compacted copy under a new password is needed.
    tryStep([] {
        DataConnection().Execute(QStringLiteral(
            "INSERT INTO tblVerification ([Password], UpdateSchedule, UpdateRun) VALUES (Null, Null, Null)"));
    });
    tryStep([] { seedInTransaction(&SeedReferenceData); });
    tryStep([] { seedInTransaction(&SeedDefaultData); });
    if (!silent) tryStep([] { seedInTransaction(&AddSampleData); });
    tryStep([] { DataConnection().Execute(QStringLiteral("UPDATE tblVerification set UpdateRun = Now();")); });
    tryStep([] { closeDataConnection(); });
}

bool CompactDataFile(const QString& path, const QString& oldPassword, const QString& newPassword) {
    const QString copy = path + QStringLiteral(".000");
    closeDataConnection();
    // A copy left by an earlier run is never used.
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        throw db::AdoError(db::adErrUnspecified,
                           QStringLiteral("The old compaction copy %1 cannot be removed.").arg(copy));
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
        if (e.number() == db::adErrUnspecified) return false;
        throw;
    }
    if (!opensWith(copy, newPassword)) {
        QFile::remove(copy);
        return false;
    }
    // Replace the original in one step: it stays whole until the verified
    // copy takes its name.
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(copy);
        throw db::AdoError(db::adErrUnspecified,
                           QStringLiteral("The compacted data file could not replace %1.").arg(path));
    }
    // Record the new key at once, so no later failure can leave a data file
    // whose transfer file names a key it no longer has.
    RewriteTransferPasswordLine();
    return true;
}

void OpenDataFile(bool onlyChoose) {
    FileDialogRequest request;
    request.save = false;
    request.title = QStringLiteral("Select File to Open");
    request.filter = QStringLiteral("Data Files (*.dat)|*.dat");
    request.initialFolder = mod::DataFolder;
    const QString choice = messages().fileDialog(request);
    if (choice.trimmed().isEmpty() || !choice.contains(QStringLiteral(".dat"))) return;
    SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("DBPath"), choice);
    if (!onlyChoose) RestartApplication();
}

bool InitDataFile(bool silent) {
    try {
        const QString password = GetVolumeSerial();

        QString path;
        QueryRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("DBPath"), path);
        if (path.trimmed().isEmpty()) {
            path.clear();
            QueryRegString(HKEY_LOCAL_MACHINE, settingsKey(), QStringLiteral("DBPath"), path);
        }
        if (path.trimmed().isEmpty()) {
            MsgBox(QStringLiteral("Corrupted application. Please re-install Corvanta Personal Finance."),
                   vbExclamation, QStringLiteral("Application Error"));
            return false;
        }
        path = normalisedPath(path);
        if (path.endsWith(QLatin1Char('/')) && path.size() > 1) path.chop(1);

        QString dataPath;
        if (IsFolderPath(path)) {
            mod::DataFolder = path + QLatin1Char('/');
            mod::DataFileName = QString::fromLatin1(DefaultDataFileName);
            dataPath = dataFilePath();
            if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
                throw db::AdoError(db::adErrPathNotFound, QStringLiteral("Path not found"));
            if (!fileExists(dataPath)) CreateDataFile(mod::DataFolder, mod::DataFileName, password, silent);
        } else {
            const int slash = int(path.lastIndexOf(QLatin1Char('/')));
            if (slash < 0)
                throw db::AdoError(db::adErrUnspecified,
                                   QStringLiteral("The data file path %1 names no folder.").arg(path));
            mod::DataFolder = path.left(slash + 1);
            mod::DataFileName = path.mid(slash + 1);
            dataPath = path;
        }

        bool compact = false;
        QString oldPassword;
        QString reindex;
        QueryRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Reindex"), reindex);
        SetRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("Reindex"), QString());
        if (leadingNumber(reindex) > 0) {
            compact = true;
            oldPassword = password;
        }

        SetTransferFileName();
        if (fileExists(mod::TransferFileName)) {
            oldPassword = decodeTransferPassword(readTransferPasswordLine(mod::TransferFileName));
            ReadTransferFile();
            if (oldPassword != password) compact = true;
        }

        if (compact && fileExists(dataPath)) {
            CompactDataFile(dataPath, oldPassword, password);
            OpenConnection(dataPath, password);
            UpgradeDatabase();
            DataObject().DeleteOrphanedAllocated();
            closeDataConnection();
        }

        if (fileExists(dataPath)) {
            OpenConnection(dataPath, password);
            VerifyDatabaseSchema();
            return true;
        }

        int answer = vbYes;
        if (!silent)
            answer = MsgBox(QStringLiteral("Data file could not be found at, ") + dataPath
                                + QStringLiteral(". Do you want to create a new data file?"),
                            vbYesNo | vbInformation, QStringLiteral("Create new data file?"));
        if (answer == vbYes) {
            CreateDataFile(mod::DataFolder, mod::DataFileName, password, silent);
            OpenConnection(dataPath, password);
            return true;
        }
        OpenDataFile(true);
        return InitDataFile(true);
    } catch (const db::AdoError& e) {
        if (e.number() == db::adErrPasswordRefused) {
            MsgBox(QStringLiteral("Backup files are incomplete, \n") + mod::TransferFileName
                       + QStringLiteral("\n Is missing!"),
                   vbExclamation, kErrorTitle);
            OpenDataFile(true);
        } else if (e.number() == db::adErrPathNotFound) {
            MsgBox(QStringLiteral("Data File Path, ") + mod::DataFolder
                       + QStringLiteral(" has been deleted. Please re-create and restart application."),
                   vbExclamation, kErrorTitle);
        } else {
            MsgBox(e.description(), vbExclamation, kErrorTitle);
        }
        return false;
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), vbExclamation, kErrorTitle);
        return false;
    }
}

} // namespace cv
