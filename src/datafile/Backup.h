#pragma once
// Backup and restore of the data file's set: the data file, its transfer
// file and (when the user keeps attachments in the program's own folder and
// asks for it) the attachment folder "FileStore".
#include <QDate>
#include <QString>

#include "platform/db/Ado.h"

namespace cv {

// The names derived from a backup data-file path P.
struct BackupNames {
    QString folder;        // P up to its last "/" (excluded)
    QString name;          // P from its last "/" on ("/" included)
    QString transferPath;  // the transfer copy beside it, in the same folder
    // Where earlier versions wrote the transfer copy of a backup whose name
    // holds no lower-case ".dat" ("U.DAT", "noext"): beside the folder, as the
    // folder's path followed by "tfr". Empty when it is the same as
    // `transferPath`.
    QString oldTransferPath;
};
// The transfer copy is named after the backup: its name up to the first
// ".dat" (in any case) followed by "tfr", or, without ".dat", the whole name
// followed by ".tfr" (U.DAT: U.tfr; noext: noext.tfr).
BackupNames backupNamesFor(const QString& backupPath);
// The transfer copy a restore of the backup reads: the one of its own name,
// else one an earlier version wrote under the old name, else (neither
// there) the one of its own name.
QString transferCopyToRestore(const BackupNames& names);
// The name (without folder) a restore of the backup takes in the data
// folder, so that a start on it reads the backup's transfer copy: the
// backup's own name when it ends in ".dat" and a start derives the copy's
// name from its lower-case ".dat" (Home.dat, my.data.dat); otherwise the
// copy's name with "dat" for "tfr" (U.DAT: U.dat beside U.tfr; noext:
// noext.dat beside noext.tfr; a.dat.old: a.dat beside a.tfr; Corvanta.DAT,
// beside which a start would read Corvanta.tfr, as Corvanta.dat).
QString restoredNameFor(const QString& backupPath);

// Every copy of the open data file (a backup, Save As, Archive) is made
// here: through its connection into `target` (the part file of the file
// the caller makes), one state the file had whatever another program
// writes meanwhile, after a wait for another program's write lock (the
// windows drawn and the wait shown in the status bar), and checked by the
// engine before it counts (see JetEngine::BackupDatabase). Throws
// db::AdoError, telling what failed in the purpose's words: the data file
// in use, or which of the data file and the copy is damaged.
void CopyOpenDataFile(const QString& target, db::JetEngine::CopyPurpose purpose);

// Copies the data file's set to a backup data-file path; true on success,
// the attachment folder included when it goes along. Failures are shown
// ("Backup Files"); a data file that cannot be opened again afterwards is
// reported and ends the program (ReopenDataConnection). A transfer copy
// that another backup of the folder has under the same name (X.dat beside
// X.DAT, a.dat.old beside a.dat) is refused before anything is written,
// with a name that would do.
bool CopyDataFilesTo(const QString& path);
// Copies the set of a backup data-file path into the data folder, under
// restoredNameFor and the transfer file a start derives from it; true when
// both the backup file and its transfer copy exist and everything was
// copied, the attachment folder included. Failures are shown ("Restore
// Files"); after a false result the connection is open on the data file again.
// The two files take their names under a journal (RestoreJournal.h): a
// restore cut off between the renames is finished by the next start.
// A transfer file of that name that belongs to another data file (or
// backup) of the data folder is refused before anything is replaced.
bool CopyDataFilesFrom(const QString& path);
// Copies a folder with all it holds into another folder, replacing files;
// 0 on success. Otherwise every entry that could be copied is, and `error`
// receives the first failure.
int CopyFolder(const QString& source, const QString& destination, QString* error = nullptr);
// Non-blank path: the command-line copy to that backup path. Blank: the
// exit backup when one is due by LastBackup and the backup frequency.
// False when a copy was tried and failed.
bool CheckAutoBackup(const QString& path);
// File > Backup (silent false: asks first and reports in the status window).
void BackupDataFiles(bool silent);
// File > Restore: copies a backup set back and restarts on it.
void RestoreDataFiles();

// Test seam: how long a backup waits for another program that holds the
// data file (0 restores the usual half a minute).
void setBackupWaitForTesting(int ms);

// The exit backup's rule: due when `lastBackup` is no date, or by the
// frequency (1 every exit, 2 daily, 3 weekly) on `today`.
bool isAutoBackupDue(const QString& lastBackup, int frequency, const QDate& today);
// Today's date as LastBackup stores it (the regional short date), and back.
QString backupDateText(const QDate& date);
QDate backupDateFromText(const QString& text);

} // namespace cv
