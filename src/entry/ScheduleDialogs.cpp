/*
 * Opens the schedule, auto-fill and multi-change dialogs for callers that know only the interface.
 * A dialog lives on the stack of the method that opens it and is shown modally, so its mode, id
 * and starting texts have to be set before showModal. Two of the methods also carry over what was
 * typed in the transaction dialog.
 */
#include "entry/ScheduleDialogs.h"

#include "entry/FrmAccountAuto.h"
#include "entry/FrmAccountTrans.h"
#include "entry/FrmAccountTransMulti.h"
#include "entry/FrmSchedule.h"

namespace cv {

namespace {

// Selects a position handed over from the transaction dialog, whose lists
// are loaded in the same order (-1 or a position past the end: none).
void selectPosition(QComboBox* combo, int index) {
    // A position outside the list leaves the current selection as it is: with three rows, 0 to 2
    // are applied, while -1 and 3 change nothing.
    if (index >= 0 && index < combo->count()) combo->setCurrentIndex(index);
}

} // namespace

ScheduleDialogs::ScheduleDialogs(std::function<QWidget*()> owner, std::function<ISchedulePanes*()> schedulePanes,
                                 std::function<void(int)> reconcile)
    : m_owner(std::move(owner)), m_schedulePanes(std::move(schedulePanes)), m_reconcile(std::move(reconcile)) {}

void ScheduleDialogs::AutoFillDialog(DialogMode mode, int transactionId) {
    FrmAccountAuto dialog(owner());
    dialog.Tag = mode;
    // Only Edit works on an existing transaction; in any other mode the id becomes 0, whatever the
    // caller passed.
    dialog.mTransID = mode == DialogMode::Edit ? transactionId : 0;
    dialog.showModal();
}

void ScheduleDialogs::MultiChangeDialog(const QList<int>& transactionIds) {
    FrmAccountTransMulti dialog(transactionIds, owner());
    dialog.showModal();
}

void ScheduleDialogs::ScheduleDialog(DialogMode mode, int scheduleId) {
    FrmSchedule dialog(owner(), m_schedulePanes);
    dialog.Tag = mode;
    dialog.mReminderScheduleID = scheduleId;
    dialog.showModal();
    dialog.mReminderScheduleID = 0;
}

void ScheduleDialogs::ReconcileAccount(int accountId) {
    // Calling an empty std::function throws, so without a reconcile function the request does
    // nothing.
    if (m_reconcile) m_reconcile(accountId);
}

void ScheduleDialogs::AddScheduleFromEntry(const ScheduleHandOff& entry) {
    FrmSchedule dialog(owner(), m_schedulePanes);
    dialog.txtAmount->setText(entry.amountText);
    // The type first: choosing "Transfer" fills the account lists afresh.
    selectPosition(dialog.cmbType, entry.typeIndex);
    selectPosition(dialog.cmbAccount, entry.accountIndex);
    selectPosition(dialog.cmbPayment, entry.paymentIndex);
    selectPosition(dialog.cmbPayee, entry.payeeIndex);
    selectPosition(dialog.cmbCategory, entry.categoryIndex);
    selectPosition(dialog.cmbSubCategory, entry.subCategoryIndex);
    dialog.txtDescription->setPlainText(entry.description);
    dialog.txtReference->setText(entry.reference);
    dialog.Tag = DialogMode::Add;
    dialog.showModal();
}

void ScheduleDialogs::ViewSchedule(int scheduleId) { ScheduleDialog(DialogMode::Edit, scheduleId); }

bool ScheduleDialogs::AutoFillFromEntry(FrmAccountTrans& dialog, DialogMode mode, int transactionId,
                                        const QString& amountText, const QDate& date) {
    // The parent is the window behind the transaction dialog, because that dialog is hidden before
    // this one shows.
    FrmAccountAuto autoFill(dialog.parentWidget());
    autoFill.mTransID = transactionId;
    autoFill.Tag = mode;
    autoFill.mbParent = true;
    autoFill.txtAmount->setText(amountText);
    autoFill.txtDate->setDate(date);
    // The transaction dialog's own modal show ends with this hand-over.
    dialog.hide();
    autoFill.showModal();
    return true;
}

} // namespace cv
