#pragma once
// The modal dialogs that the panes and the main window open, one interface
// per dialog family. Each call shows its dialog modally and returns when it
// has closed; the caller rebuilds its pane afterwards. Every method is pure;
// each family has one real implementation, built in the shell's
// composition file.
#include <QDate>
#include <QList>
#include <QString>

#include <memory>

#include "panes/DialogMode.h"

namespace cv {

class FrmAccountTrans;

// The transaction dialog.
class ITransactionEntry {
public:
    virtual ~ITransactionEntry() = default;
    // In mode Add or Edit; transactionId: the register's selected row
    // (0 for none), which the dialog reads as its row.
    virtual void TransactionDialog(DialogMode mode, int transactionId) = 0;
    // In mode Edit on that transaction, wherever it is listed (a report row).
    virtual void EditTransaction(int transactionId) = 0;
};

// What the transaction dialog hands to a new schedule: the amount text and
// the selected positions of its lists (-1: none selected).
struct ScheduleHandOff {
    QString amountText;
    int accountIndex = -1;
    int paymentIndex = -1;
    int typeIndex = -1;
    int payeeIndex = -1;
    int categoryIndex = -1;
    int subCategoryIndex = -1;
    QString description;
    QString reference;
};

// The scheduled transaction, reconciliation, quick-entry and multi-change
// dialogs, as the panes open them and as the transaction dialog hands its
// entry to them.
class IScheduleDialogs {
public:
    virtual ~IScheduleDialogs() = default;
    // The quick auto-fill dialog (Add, or Edit for the row).
    virtual void AutoFillDialog(DialogMode mode, int transactionId) = 0;
    // One change applied to several transactions (the given ids).
    virtual void MultiChangeDialog(const QList<int>& transactionIds) = 0;
    // The scheduled transaction dialog.
    virtual void ScheduleDialog(DialogMode mode, int scheduleId) = 0;
    // The reconciliation of an account.
    virtual void ReconcileAccount(int accountId) = 0;
    // The schedule dialog in mode Add with the transaction dialog's entry.
    virtual void AddScheduleFromEntry(const ScheduleHandOff& entry) = 0;
    // The schedule dialog in mode Edit for the schedule.
    virtual void ViewSchedule(int scheduleId) = 0;
    // The quick auto-fill dialog takes over the transaction dialog's entry
    // (mode, row id, amount text, date): it hides `dialog` and may hand the
    // entry back to it. True when it took the entry over (the transaction
    // dialog then closes); false leaves the transaction dialog as it was.
    virtual bool AutoFillFromEntry(FrmAccountTrans& dialog, DialogMode mode, int transactionId,
                                   const QString& amountText, const QDate& date) = 0;
};

// The reference-data editors the accounts pane opens.
class IReferenceDialogs {
public:
    virtual ~IReferenceDialogs() = default;
    // The account editor (Add, or Edit for accountId).
    virtual void AccountDialog(DialogMode mode, int accountId) = 0;
    // The bank editor for the account's bank.
    virtual void BankDialog(DialogMode mode, int accountId) = 0;
};

// The payee and category editors the payees and categories panes open,
// and the merge dialog behind their Merge buttons.
class IPayeeCategoryDialogs {
public:
    virtual ~IPayeeCategoryDialogs() = default;
    // The payee editor (Add, or Edit for payeeId; Edit with 0 opens
    // an empty record).
    virtual void PayeeDialog(DialogMode mode, int payeeId) = 0;
    // The category and budget editor, the same way for categoryId.
    virtual void CategoryDialog(DialogMode mode, int categoryId) = 0;
    // The merge dialog for kind "PAYEE" or "CATEGORY": moves the record's
    // transactions and schedules to another one; name: the record as shown.
    virtual void MergeDialog(const QString& kind, int recordId, const QString& name) = 0;
};

// The investment dialogs.
class IInvestDialogs {
public:
    virtual ~IInvestDialogs() = default;
    // The investment transaction dialog (Edit for the transaction).
    virtual void InvestTransDialog(DialogMode mode, int transactionId) = 0;
};

// The dialog families of the program, as the shell's composition builds them.
struct DialogFamilies {
    std::unique_ptr<ITransactionEntry> entry;
    std::unique_ptr<IScheduleDialogs> schedule;
    std::unique_ptr<IReferenceDialogs> reference;
    std::unique_ptr<IInvestDialogs> invest;
    std::unique_ptr<IPayeeCategoryDialogs> payeeCategory;
};

} // namespace cv
