#pragma once
// The services of the data file, the data-access class and the shared
// helpers that the shell calls, gathered in one place so that the windows
// read as one vocabulary.
#include <QDialog>
#include <QString>
#include <QWidget>

namespace cv::shell {

// The account with this id: false when it does not exist.
bool FetchAccount(int accountID, int* id, QString* name, bool* closed);

// The account password: the stored marker ("" when none is set), a check
// of a typed text, and storing a new one ("" clears it).
QString StoredPassword();
bool PasswordMatches(const QString& typed);
// Stores the account password; false (already reported) when the write failed.
bool StorePassword(const QString& text);

// The data file.
bool InitDataFileNow(bool silent);
void WriteTransferFileNow();
// File > Restore (the restart it may end with knows it comes from a restore).
void RestoreDataFilesNow();
// True while a restore restarts on a backup it copied over the open data
// file: the transfer file beside it is then the backup's, and stays.
bool RestoreReplacedOpenFile();
void RunExitBackup();
void AddAutomatedScheduleNow(bool skipDateCheck);
bool ChkAutoUpdateNow(bool autoCheck);
void UpdateArchiveAccountsNow(QString& archiveDate);
bool CloseDataConnection();

// Captions, icons and help.
void SetCaption(QWidget* window, const QString& text);
void SetIcon(QWidget* window);
void HelpContents();
// Shows a dialog modally (through the test hook when one is set).
int ShowModal(QDialog& dialog);

// The program's folder (no trailing "/") and its file.
QString ProgramFolder();
QString ProgramPath();
// The regional short date form (four-digit years).
QString ShortDateFormat();
QString ShortDateText(const QDate& date);

} // namespace cv::shell
