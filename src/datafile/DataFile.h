#pragma once
// Finding, creating, re-keying, repairing and opening the data file at
// start-up, and choosing another data file.
#include <QString>

#include "platform/DataFileLock.h"

#include <functional>

namespace cv {

// What the program may do with the data file InitDataFile is about to open:
// it holds it alone (Claimed), it may read it beside another running
// program that holds it (Shared: no repair, no re-key), or it must not
// touch it (Refused: the handler has told the user; InitDataFile returns
// false at once).
enum class DataFileClaimResult { Claimed, Shared, Refused };
// Installed by the program (one program per data file); without a handler
// every file counts as claimed.
void setDataFileClaimHandler(std::function<DataFileClaimResult(const QString& path)> handler);

// The default data file name, used when DBPath names a folder.
inline constexpr const char* DefaultDataFileName = "Corvanta.dat";

// Creates a new encrypted data file at folder + name with its tables and
// seed rows; the sample data unless `silent`. The file is built under a
// temporary name beside it and takes its own name only when every step has
// succeeded, so a half-built file is never left where a later start would
// open it. Leaves DataConnection closed. True when the file is complete; a
// failure is shown ("Error Occured") and nothing of the new file is kept.
// An existing file of that name is refused, unless `replaceExisting`: it is
// then replaced only by the finished file's rename, and stays as it was
// (the failure says so) when the new file cannot be made.
bool CreateDataFile(const QString& folder, const QString& name, const QString& password, bool silent,
                    bool replaceExisting = false);
// The end of a failure's message when a command was to replace an existing
// file: that file has been kept as it was.
QString keptFileText(const QString& path);
// The same when the new file has taken the existing file's name but the
// rename may not have reached the disk (its folder could not be synced):
// the existing file has been replaced.
QString replacedFileText(const QString& path);

// The start-up sequence: finds the data file from DBPath (or the file
// chosen for this start), creates a missing one, carries out a pending
// repair (Reindex) or a re-key from the transfer file, applies the transfer
// file's sections to the settings, opens DataConnection and checks the
// schema. True when DataConnection is open on a usable data file; failures
// are shown to the user. A file is claimed, and so made the user's alone,
// only once it has opened as a data file (one that another program holds
// goes to the claim at once, which refuses it). A compaction that cannot
// be done is shown with its cause and leaves the file as it was: a re-key
// then ends the start-up (false), a repair goes on with the file unrepaired.
// An unencrypted database is taken only when it holds the ledger's tables,
// and then brought under this computer's password as a re-key does; any
// other is refused untouched as no data file. A transfer file that cannot
// be used (a pipe, a file larger than one can be) is told as such and not
// read; the start goes on when the data file opens with this computer's
// password.
// Before anything else in a data file's folder, a restore into it that was
// cut off between its renames is finished (RestoreJournal.h); finished, its
// data file is the one opened. Only a start that holds the data file acts
// on it: the file is claimed first, and none of the restore's files may be
// held by another program. A start that the claim turns away ends there; a
// backup beside the running program leaves the restore to it and says so.
// When the stored data file fails at any step, the user is offered the
// choice of another for the next start (OpenDataFile(true)) before false
// is returned; when it could not be found and is not to be created, the
// file chosen then is opened at once.
// A task that only copies the data file (a command-line backup) starts with
// MissingDataFile::Fail: a data file that is not there, or a folder for it
// that is not there, is a failure told as such, and nothing is created (a
// new file would only stand in for the missing one, sample data and all).
enum class MissingDataFile { Create, Fail };
bool InitDataFile(bool silent, MissingDataFile missing = MissingDataFile::Create);

// True when the data file at `path` opens with the password its transfer
// file names, else with this computer's, as a start on it would open or
// re-key it (checked without writing to it; it may be read-only), or when
// it is an unencrypted database with the ledger's tables, which a start
// brings under this computer's password. Else false with the reason in
// `why` (another program's unencrypted database is no data file). The
// transfer file is read as a start reads it: its password line only, within
// its limit, a pipe refused at once.
bool opensAsDataFile(const QString& path, const QString& transferPath, QString* why = nullptr);

// Compacts the data file at `path` from `oldPassword` into a copy with
// `newPassword` beside it, checks that the copy opens with its new key and
// only then puts it in the original's place. Returns true when the file
// now carries `newPassword`. A compaction that cannot be completed (the
// engine's 0x80004005: no room for the copy, a copy left in the way, a copy
// that fails its check) leaves the original untouched, returns false and
// gives the reason in `why`; other failures (a refused password, a missing
// folder) are thrown.
bool CompactDataFile(const QString& path, const QString& oldPassword, const QString& newPassword,
                     QString* why = nullptr);

// Opens DataConnection again on the open data file after it was closed to
// copy the file (backup, restore, archive, Save As). True when it is open.
// When the file cannot be opened, the user is told that the program cannot
// go on with it and the program ends (through the data file host); the
// connection stays closed, so no later statement can write anywhere.
bool ReopenDataConnection();

// File > Open (onlyChoose false: restarts on the chosen file, which becomes
// DBPath once it has opened as a data file) and the start-up's choice of
// another file (onlyChoose true: only stores DBPath).
void OpenDataFile(bool onlyChoose);
// The data file the next InitDataFile opens in place of DBPath. Stored as
// DBPath once it has opened as a data file; one that does not open leaves
// DBPath as it was, and the start goes on with the stored file.
void chooseDataFileForNextStart(const QString& path);

// The full path of the open data file (DataFolder + DataFileName).
QString dataFilePath();

// The refusal of a command that would replace a data file in use: "The file
// <path> is currently open and cannot be over written!".
QString currentlyOpenText(const QString& path);

// How a file that a command is about to replace or remove stands: this
// run's own data file, transfer file or settings file under any name
// (OpenHere), another
// program's or another user's, or free (see fileInUse).
FileInUse targetInUse(const QString& path);
// The refusal of a target another program holds or another user owns: the
// "currently open" text for one held open, followed by the program when it
// is another user's; for another user's file that nothing shows open, only
// whose it is.
QString inUseText(const QString& path, const FileInUse& use);
// The one check a file that a command or a print is about to write or
// replace passes before anything opens it: a plain file or nothing at the
// path, never this run's own files (targetInUse), one another program holds
// or one of another user's. False when refused, the user told why under
// `title`: this run's files are "currently open" (information icon), the
// others are refused with the exclamation icon.
bool mayWriteTarget(const QString& path, const QString& title);

} // namespace cv
