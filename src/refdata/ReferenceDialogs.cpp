#include "refdata/ReferenceDialogs.h"

#include "refdata/BankCommands.h"
#include "refdata/FrmAccounts.h"

namespace cv::refdata {

void ReferenceDialogs::AccountDialog(const QString& tag, int accountId) {
    FrmAccounts dialog(owner());
    dialog.Tag = tag;
    dialog.mAccountID = accountId;
    dialog.showModal();
}

void ReferenceDialogs::BankDialog(const QString& tag, int accountId) {
    if (tag == QLatin1String("ADD")) BankAdd(owner());
    else BankEdit(accountId, owner());
}

} // namespace cv::refdata
