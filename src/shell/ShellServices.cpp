/*
 * Thin forwarding layer between the shell's windows and the data file, the data class and the
 * platform helpers. Most calls pass straight through; the ones with logic of their own look up an
 * account, turn a failed disconnect into a result, or trim a path. The restore pair shares a flag:
 * RestoreDataFilesNow() raises it for the length of the restore, and RestoreReplacedOpenFile() can
 * answer true only when called inside that time.
 */
#include "shell/ShellServices.h"

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLocale>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

#include "common/ErrorReport.h"
#include "common/Help.h"
#include "common/ui/ModForms.h"
#include "platform/ui/FormCaption.h"
#include "platform/ui/ModalDialog.h"

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/ModRegAPI.h"
#include "platform/db/Ado.h"
#include "store/clsCorvanta.h"

#include "datafile/Backup.h"
#include "datafile/DataFile.h"
#include "datafile/TransferFile.h"

namespace cv::shell {

bool FetchAccount(int accountID, int* id, QString* name, bool* closed) {
    clsCorvanta data;
    db::RecordsetPtr rs = data.GetAccount(accountID);
    // The three outputs are written only once a row is found; on false they keep what the caller
    // put there.
    if (!rs || rs->Eof()) return false;
    *id = rs->value(QStringLiteral("AccountID")).toInt();
    *name = rs->value(QStringLiteral("Account")).toString();
    *closed = rs->value(QStringLiteral("CloseAccount")).toInt() == 1;
    return true;
}

QString StoredPassword() {
    return DataObject().GetPassword();
}

bool PasswordMatches(const QString& typed) {
    return DataObject().CheckPassword(typed);
}

bool StorePassword(const QString& text) {
    return DataObject().SetPassword(text);
}

bool InitDataFileNow(bool silent) {
    return InitDataFile(silent);
}

void WriteTransferFileNow() {
    WriteTransferFile();
}

namespace {
bool g_restoring = false;
} // namespace

void RestoreDataFilesNow() {
    // Clears the flag on leaving the function, also when the restore throws; a flag left up would
    // make a later, ordinary restart look like a restore.
    struct Restoring {
        Restoring() { g_restoring = true; }
        ~Restoring() { g_restoring = false; }
    } restoring;
    RestoreDataFiles();
}

bool RestoreReplacedOpenFile() {
    if (!g_restoring) return false;
    // The restore names the restored file as the next data file; the same
    // name in the same folder means the backup was copied over this one.
    QString next;
    // Folder and name are joined without a separator, so the folder must bring its own: "/data/"
    // and "book" match a DBPath of "/data/book". The comparison is exact, including upper and
    // lower case.
    QueryRegString(HKEY_CURRENT_USER, settingsKey(), QStringLiteral("DBPath"), next);
    return next == mod::DataFolder + mod::DataFileName;
}

void RunExitBackup() {
    CheckAutoBackup(QString());
}

void AddAutomatedScheduleNow(bool skipDateCheck) {
    DataObject().AddAutomatedSchedule(skipDateCheck);
}

bool ChkAutoUpdateNow(bool autoCheck) {
    return DataObject().ChkAutoUpdate(autoCheck);
}

void UpdateArchiveAccountsNow(QString& archiveDate) {
    DataObject().UpdateArchiveAccounts(archiveDate);
}

// A std::exception is reported and becomes false; one of another type passes on to the caller.
bool CloseDataConnection() {
    try {
        ReleaseDataConnection();
        return true;
    } catch (const std::exception& e) {
        // A copy taken now could miss the last change: the caller stops.
        reportError(e);
        return false;
    }
}

void SetCaption(QWidget* window, const QString& text) { SetFormCaption(window, text); }

void SetIcon(QWidget* window) { SetWindowIcon(window, QStringLiteral("ICON"), false); }

void HelpContents() { ShowHelpContents(); }

int ShowModal(QDialog& dialog) { return execModal(dialog); }

QString ProgramFolder() {
    // Slashes are cut one at a time, "/opt/app//" becoming "/opt/app", but a lone "/" stays, since
    // cutting it would leave an empty path.
    QString dir = QCoreApplication::applicationDirPath();
    while (dir.size() > 1 && dir.endsWith(u'/')) dir.chop(1);
    return dir;
}

QString ProgramPath() { return QCoreApplication::applicationFilePath(); }

QString ShortDateFormat() { return regionalShortDateFormat(); }

QString ShortDateText(const QDate& date) { return formatShortDate(date); }

} // namespace cv::shell
