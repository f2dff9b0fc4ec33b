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

#include "common/Help.h"
#include "common/ui/ModForms.h"
#include "platform/ui/ModalDialog.h"

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "platform/MessageService.h"
#include "platform/db/Ado.h"
#include "store/clsCorvanta.h"

#if __has_include("store/ui/ItemListAdapters.h")
#include "store/ui/ItemListAdapters.h"
#define CV_HAVE_LOADERS 1
#endif
#if __has_include("store/StoreSupport.h")
#define CV_HAVE_LEDGER_READS 1
#endif
#if __has_include("datafile/DataFile.h")
#include "datafile/Backup.h"
#include "datafile/DataFile.h"
#include "datafile/TransferFile.h"
#define CV_HAVE_DATAFILE 1
#endif

namespace cv::shell {

void LoadCurrencyInto(QComboBox* combo) {
#ifdef CV_HAVE_LOADERS
    ComboItemList items(combo);
    clsCorvanta data;
    data.LoadCurrency(&items);
#else
    Q_UNUSED(combo);
#endif
}

void LoadAccountsInto(QComboBox* combo, bool includeClosed) {
#ifdef CV_HAVE_LOADERS
    ComboItemList items(combo);
    clsCorvanta data;
    data.LoadAccountAll(&items, includeClosed);
#else
    Q_UNUSED(combo);
    Q_UNUSED(includeClosed);
#endif
}

bool FetchAccount(int accountID, int* id, QString* name, bool* closed) {
#ifdef CV_HAVE_LEDGER_READS
    clsCorvanta data;
    db::RecordsetPtr rs = data.GetAccount(accountID);
    if (!rs || rs->Eof()) return false;
    *id = rs->value(QStringLiteral("AccountID")).toInt();
    *name = rs->value(QStringLiteral("Account")).toString();
    *closed = rs->value(QStringLiteral("CloseAccount")).toInt() == 1;
    return true;
#else
    Q_UNUSED(accountID); Q_UNUSED(id); Q_UNUSED(name); Q_UNUSED(closed);
    return false;
#endif
}

QString StoredPassword() {
#ifdef CV_HAVE_LOADERS
    return DataObject().GetPassword();
#else
    return QString();
#endif
}

bool PasswordMatches(const QString& typed) {
#ifdef CV_HAVE_LOADERS
    return DataObject().CheckPassword(typed);
#else
    Q_UNUSED(typed);
    return false;
#endif
}

void StorePassword(const QString& text) {
#ifdef CV_HAVE_LOADERS
    DataObject().SetPassword(text);
#else
    Q_UNUSED(text);
#endif
}

bool InitDataFileNow(bool silent) {
#ifdef CV_HAVE_DATAFILE
    return InitDataFile(silent);
#else
    Q_UNUSED(silent);
    return false;
#endif
}

void WriteTransferFileNow() {
#ifdef CV_HAVE_DATAFILE
    WriteTransferFile();
#endif
}

void RunExitBackup() {
#ifdef CV_HAVE_DATAFILE
    CheckAutoBackup(QString());
#endif
}

void AddAutomatedScheduleNow(bool skipDateCheck) {
#ifdef CV_HAVE_LEDGER_READS
    DataObject().AddAutomatedSchedule(skipDateCheck);
#else
    Q_UNUSED(skipDateCheck);
#endif
}

bool ChkAutoUpdateNow(bool autoCheck) {
#ifdef CV_HAVE_DATAFILE
    return DataObject().ChkAutoUpdate(autoCheck);
#else
    return !autoCheck;
#endif
}

void UpdateArchiveAccountsNow(QString& archiveDate) {
#ifdef CV_HAVE_DATAFILE
    DataObject().UpdateArchiveAccounts(archiveDate);
#else
    Q_UNUSED(archiveDate);
#endif
}

void CloseDataConnection() {
    try {
        ReleaseDataConnection();
    } catch (...) {
    }
}

void SetCaption(QWidget* window, const QString& text) { SetFormCaption(window, text); }

void SetIcon(QWidget* window) { SetWindowIcon(window, QStringLiteral("ICON"), false); }

void HelpContext(int contextId) { ShowHelpContext(contextId); }

void HelpContents() { ShowHelpContents(); }

int ShowModal(QDialog& dialog) { return execModal(dialog); }

QString ProgramFolder() {
    QString dir = QCoreApplication::applicationDirPath();
    while (dir.size() > 1 && dir.endsWith(u'/')) dir.chop(1);
    return dir;
}

QString ProgramPath() { return QCoreApplication::applicationFilePath(); }

QString ShortDateFormat() { return regionalShortDateFormat(); }

QString ShortDateText(const QDate& date) { return formatShortDate(date); }

} // namespace cv::shell
