#include "refdata/BankCommands.h"

#include <QUrl>

#include "common/ErrorReport.h"
#include "common/Shell.h"
#include "platform/MessageService.h"
#include "refdata/FrmBanks.h"
#include "store/clsCorvanta.h"

namespace cv::refdata {

namespace {

int showBankEditor(DialogMode mode, FrmBanks::Opening opening, int id, QWidget* owner) {
    FrmBanks dialog(owner);
    // Mode and opening have to be set before showModal(), as the dialog is a local that is gone
    // once the result is returned.
    dialog.Tag = mode;
    dialog.setOpening(opening, id);
    return dialog.showModal();
}

void warnWebSite(const QString& text) {
    MsgBox(text, vbInformation, QStringLiteral("Bank Website Warning"));
}

} // namespace

int BankListEditor(DialogMode mode, int bankId, QWidget* owner) {
    return showBankEditor(mode, FrmBanks::Opening::Bank, bankId, owner);
}

void BankAdd(QWidget* owner) { showBankEditor(DialogMode::Add, FrmBanks::Opening::Account, 0, owner); }

void BankEdit(int accountId, QWidget* owner) {
    showBankEditor(DialogMode::Edit, FrmBanks::Opening::Account, accountId, owner);
}

bool IsWebSiteAddress(const QString& address) {
    const QString a = address.trimmed();
    if (a.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) return true;
    // A bare name without a scheme parses as a path, has no host and is refused.
    const QUrl url(a, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void BankWebSite(int accountId) {
    if (accountId == 0) return;
    QString address;
    try {
        clsCorvanta data;
        db::RecordsetPtr rs = data.GetBankByAccount(accountId);
        // A missing record leaves the address empty and so gets the same message as an empty
        // field.
        if (rs && rs->State() != db::adStateClosed && !rs->Eof()) address = rs->value(QStringLiteral("Web")).toString();
    } catch (const std::exception& e) {
        reportError(e);
        return;
    }
    address = address.trimmed();
    if (address.isEmpty()) {
        warnWebSite(QStringLiteral("There is no website address set for this Bank"));
        return;
    }
    // A bank's address is typed text: only a web site goes to the browser,
    // never a file or another program's address.
    if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) address.prepend(QStringLiteral("http://"));
    // The check comes first, so a refused address never reaches ShellOpen(), whose results below
    // 32 count as failure.
    if (!IsWebSiteAddress(address) || ShellOpen(address, QStringLiteral("Open")) < 32)
        warnWebSite(QStringLiteral("Invalid website address entered for Bank"));
}

} // namespace cv::refdata
