// Cleared and reconciled flags; split items of transactions and schedules.
#include "store/clsCorvanta.h"

#include "store/StoreSupport.h"

namespace cv {

using namespace store;

// Sets the cleared and reconciled flags of transactions, and reads, writes and deletes split
// items. A split item is a row of the same table as its parent, with the parent's id in
// AllocatedItem; transactions and schedules both work this way. The update methods take an item's
// own amount, category and texts from the caller and copy the rest from the parent, so the parent
// row must exist first. A row with split items cannot be a transfer as well, so writing an item
// also clears the parent's transfer link.
void clsCorvanta::UpdateCheckTrans(int lTransactionID, int lValue, int lBankChk, int lBankRec) {
    const QString value = sqlId(lValue);
    // lBankRec and lBankChk only choose which flag is written; the value itself is lValue. So (12,
    // 0, 1, 0) clears BankChk of row 12 and leaves BankRec alone.
    if (lTransactionID > 0 && lBankRec > 0) {
        execute(QStringLiteral("UPDATE tblTransactions Set BankRec = ") + value
                + QStringLiteral(" WHERE TransactionID =") + sqlId(lTransactionID));
        // The split items get the same flag, so that they stay in step with their parent.
        execute(QStringLiteral("UPDATE tblTransactions Set BankRec = ") + value
                + QStringLiteral(" WHERE AllocatedItem =") + sqlId(lTransactionID));
    }
    if (lTransactionID >= 1 && lBankChk > 0) {
        execute(QStringLiteral("UPDATE tblTransactions Set BankChk = ") + value
                + QStringLiteral(" WHERE TransactionID =") + sqlId(lTransactionID));
        execute(QStringLiteral("UPDATE tblTransactions Set BankChk = ") + value
                + QStringLiteral(" WHERE AllocatedItem =") + sqlId(lTransactionID));
    }
}

// Finds the top-level row for a transaction id and hands it back both as the result and in
// lTransactionID. For row 7 with AllocatedItem 3 both become 3; for row 3 with AllocatedItem 0
// both stay 3. An id that matches nothing sets both to 0.
int clsCorvanta::GetParentFromAllocated(int& lTransactionID) {
    if (lTransactionID == 0) return 0;
    db::RecordsetPtr rs = read(QStringLiteral("select TransactionId, AllocatedItem from tblTransactions WHERE TransactionId = ")
                               + sqlId(lTransactionID) + QStringLiteral(" OR AllocatedItem = ")
                               + sqlId(lTransactionID));
    if (rs->Eof()) {
        lTransactionID = 0;
        return 0;
    }
    // The row itself may come after its items; a split item is alone in the result.
    while (!rs->Eof()) {
        if (rs->value(QStringLiteral("TransactionId")).toInt() == lTransactionID) {
            const int parent = rs->value(QStringLiteral("AllocatedItem")).toInt();
            // AllocatedItem 0 marks a top-level row, which is its own answer.
            if (parent != 0) lTransactionID = parent;
            return lTransactionID;
        }
        rs->MoveNext();
    }
    return lTransactionID;
}

// Returns null for id 0, since AllocatedItem = 0 would select the top-level rows instead of split
// items. The join on the category leaves out an item whose category row does not exist.
db::RecordsetPtr clsCorvanta::GetAllocated(int lTransactionID) {
    if (lTransactionID == 0) return nullptr;
    return read(QStringLiteral("select t.*, c.Category, c.SubCategory from tblTransactions t, tblCategory c "
                               "Where t.categoryID = c.categoryID AND "
                               "t.AllocatedItem = ")
                + sqlId(lTransactionID));
}

// The alias gives the schedule's id the column name TransactionID, so these rows can be read by
// the same column names as those of GetAllocated.
db::RecordsetPtr clsCorvanta::GetAllocatedSchedule(int lScheduleID) {
    if (lScheduleID == 0) return nullptr;
    return read(QStringLiteral("select s.ScheduleId as TransactionID, s.*, c.Category, c.SubCategory "
                               "from tblSchedule s, tblCategory c "
                               "Where s.categoryID = c.categoryID AND s.AllocatedItem = ")
                + sqlId(lScheduleID));
}

// Adds a split item when lAllocateID is 0 and otherwise rewrites the row with that id.
// lTransactionID is the parent; if it has no row, an AdoError is thrown.
void clsCorvanta::UpdateAllocatedItem(int& lAllocateID, int lCategoryID, const QString& strDescription,
                                      double dblAmount, int lTransactionID, const QString& strReference) {
    db::RecordsetPtr rs = lAllocateID != 0
                              ? rowWrite(QStringLiteral("Select * from tblTransactions WHERE TransactionId =")
                                         + sqlId(lAllocateID))
                              : store::newRowWrite(QStringLiteral("tblTransactions"));
    const bool isNew = lAllocateID == 0 || rs->Eof();
    db::RecordsetPtr parent = GetTransaction(lTransactionID);
    // Checked before AddNew and the first write, so a missing parent leaves the table unchanged.
    if (!parent || parent->Eof())
        throw db::AdoError(db::adErrNoCurrentRecord,
                           QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    if (isNew) rs->AddNew();
    rs->Fields(QStringLiteral("Amount")) = db::Variant(dblAmount);
    rs->Fields(QStringLiteral("Description")) = db::Variant(strDescription);
    rs->Fields(QStringLiteral("Reference")) = db::Variant(strReference);
    rs->Fields(QStringLiteral("AllocatedItem")) = db::Variant(lTransactionID);
    // Flags, date, account, payment and payee come from the parent as it is now.
    rs->Fields(QStringLiteral("BankChk")) = parent->value(QStringLiteral("BankChk"));
    rs->Fields(QStringLiteral("BankRec")) = parent->value(QStringLiteral("BankRec"));
    rs->Fields(QStringLiteral("Date")) = parent->value(QStringLiteral("Date"));
    rs->Fields(QStringLiteral("AccountID")) = parent->value(QStringLiteral("AccountID"));
    rs->Fields(QStringLiteral("CategoryId")) = db::Variant(lCategoryID);
    rs->Fields(QStringLiteral("PaymentID")) = parent->value(QStringLiteral("PaymentID"));
    rs->Fields(QStringLiteral("PayeeID")) = parent->value(QStringLiteral("PayeeID"));
    rs->Fields(QStringLiteral("Action")) = db::Variant(0);
    rs->Fields(QStringLiteral("TransferID")) = db::Variant(0);
    rs->Update();
    // Both ends of a transfer are unlinked: if parent 12 was paired with row 15, the first
    // statement clears the link in row 12 and the second the link in row 15, which holds 12.
    execute(QStringLiteral("UPDATE tblTransactions SET TransferID = 0 WHERE TransactionID = ") + sqlId(lTransactionID));
    execute(QStringLiteral("UPDATE tblTransactions SET TransferID = 0 WHERE TransferID = ") + sqlId(lTransactionID));
    // Read after Update, once the new row has been stored, so that the caller can address the item
    // later.
    if (lAllocateID == 0) lAllocateID = rs->value(QStringLiteral("transactionid")).toInt();
}

// Removes just the one row; the parent and its amount are not touched.
void clsCorvanta::DeleteAllocated(int lAllocatedID) {
    execute(QStringLiteral("Delete From tblTransactions Where TransactionID = ") + sqlId(lAllocatedID));
}

// The counterpart of UpdateAllocatedItem for tblSchedule, with the same rule that a missing parent
// throws before anything is written.
void clsCorvanta::UpdateAllocatedItemSchedule(int& lAllocateID, int lCategoryID, const QString& strDescription,
                                              double dblAmount, int ScheduleId, const QString& strReference) {
    db::RecordsetPtr rs = lAllocateID != 0
                              ? rowWrite(QStringLiteral("Select * from tblSchedule WHERE ScheduleID =") + sqlId(lAllocateID))
                              : store::newRowWrite(QStringLiteral("tblSchedule"));
    const bool isNew = lAllocateID == 0 || rs->Eof();
    db::RecordsetPtr parent = GetSchedule(ScheduleId);
    if (!parent || parent->Eof())
        throw db::AdoError(db::adErrNoCurrentRecord,
                           QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    if (isNew) rs->AddNew();
    rs->Fields(QStringLiteral("Amount")) = db::Variant(dblAmount);
    rs->Fields(QStringLiteral("Description")) = db::Variant(strDescription);
    rs->Fields(QStringLiteral("Reference")) = db::Variant(strReference);
    rs->Fields(QStringLiteral("AllocatedItem")) = db::Variant(ScheduleId);
    rs->Fields(QStringLiteral("AccountID")) = parent->value(QStringLiteral("AccountID"));
    rs->Fields(QStringLiteral("CategoryId")) = db::Variant(lCategoryID);
    rs->Fields(QStringLiteral("PaymentID")) = parent->value(QStringLiteral("PaymentID"));
    rs->Fields(QStringLiteral("PayeeID")) = parent->value(QStringLiteral("PayeeID"));
    // An item takes its period and start date from the parent schedule.
    rs->Fields(QStringLiteral("PeriodId")) = parent->value(QStringLiteral("PeriodId"));
    rs->Fields(QStringLiteral("DateFrom")) = parent->value(QStringLiteral("DateFrom"));
    rs->Update();
    // A schedule names its transfer account in its own row, so there is no second row to unlink as
    // there is with transactions.
    execute(QStringLiteral("UPDATE tblSchedule SET TfrAccountID = 0 WHERE ScheduleID = ") + sqlId(ScheduleId));
}

void clsCorvanta::DeleteAllocatedSchedule(int lAllocatedID) {
    execute(QStringLiteral("Delete From tblSchedule Where ScheduleID = ") + sqlId(lAllocatedID));
}

} // namespace cv
