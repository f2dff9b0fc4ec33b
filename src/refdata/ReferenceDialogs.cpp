/*
 * Opens the account and bank editors modally over the owner window.
 */
#include "refdata/ReferenceDialogs.h"

#include "refdata/BankCommands.h"
#include "refdata/FrmAccounts.h"

namespace cv::refdata {

void ReferenceDialogs::AccountDialog(DialogMode mode, int accountId) {
    FrmAccounts dialog(owner());
    // Mode and account are set before showModal(), which does not return until the editor closes.
    dialog.Tag = mode;
    dialog.mAccountID = accountId;
    dialog.showModal();
}

void ReferenceDialogs::BankDialog(DialogMode mode, int accountId) {
    // Adding a bank needs no account, so the id is ignored in that mode.
    if (mode == DialogMode::Add) BankAdd(owner());
    else BankEdit(accountId, owner());
}

} // namespace cv::refdata
