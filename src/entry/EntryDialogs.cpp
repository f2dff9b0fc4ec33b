#include "entry/EntryDialogs.h"

#include "entry/FrmAccountTrans.h"

namespace cv {

void EntryDialogs::TransactionDialog(const QString& tag, int transactionId) {
    FrmAccountTrans dialog(owner());
    dialog.Tag = tag;
    // The register's selection, so that a transfer opened from the register
    // can still open its other side.
    dialog.mRegisterTransID = transactionId;
    dialog.showModal();
}

void EntryDialogs::EditTransaction(int transactionId) {
    FrmAccountTrans dialog(owner());
    dialog.Tag = QStringLiteral("EDIT");
    dialog.mReminderTransID = transactionId;
    dialog.showModal();
}

} // namespace cv
