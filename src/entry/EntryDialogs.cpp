#include "entry/EntryDialogs.h"

#include "entry/FrmAccountTrans.h"

namespace cv {

void EntryDialogs::TransactionDialog(DialogMode mode, int transactionId) {
    FrmAccountTrans dialog(owner());
    dialog.Tag = mode;
    // The register's selection, so that a transfer opened from the register
    // can still open its other side.
    dialog.mRegisterTransID = transactionId;
    dialog.showModal();
}

void EntryDialogs::EditTransaction(int transactionId) {
    FrmAccountTrans dialog(owner());
    dialog.Tag = DialogMode::Edit;
    dialog.mReminderTransID = transactionId;
    dialog.showModal();
}

} // namespace cv
