// Copy and paste: a duplicate of a stored transaction (with its split
// items, attachments, keywords and the other side of a transfer) or of a
// schedule with its split items.
#include "store/clsCorvanta.h"

#include "common/ModCorvanta.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace store;

namespace {

// Copies are made inside the database: INSERT ... SELECT statements assembled from the text pieces
// below carry the columns over, and the methods only decide which ids are replaced. Each copy
// method checks that its source row exists, opens a TransactionGuard, inserts the main row and
// takes the table's highest id as that of the new row. Dependent rows follow because they need
// this id, and the commit comes last so that a failing step leaves no partial copy.
const QString kC = QStringLiteral(
    "CategoryID,Commission,[Date],Description,Dividend,PayeeID,PaymentID,[Price],Reference,");
// Must stay below kC, because constants in one file are initialised in the order they are defined.
// The values the caller adds after SELECT have to follow this column order. BankSch and
// ScheduleDate, which mark an instance posted from a schedule, are not carried over.
const QString kI = QStringLiteral("Insert INTO tblTransactions (AccountID,[Action],AllocatedItem,[Amount],"
                                  "BankChk,BankRec,")
                   + kC + QStringLiteral("Shares,TransferID) SELECT ");

int maxId(const QString& sql, const QString& field) {
    db::RecordsetPtr rs = read(sql);
    return rs->Eof() ? 0 : rs->value(field).toInt();
}

// Breaks off where the value for AllocatedItem belongs. CopySchedule inserts either the column
// name, which keeps the stored value, or the id of a new parent.
const QString kScheduleInsert = QStringLiteral(
    "Insert INTO tblSchedule (AccountID,AddToAccount,AllocatedItem,[Amount],CategoryID,[DateFrom],"
    "Description,NoTimes,PayeeID,PaymentID,PeriodID,Reference,TfrAccountID) SELECT AccountID,"
    "AddToAccount,");
const QString kScheduleRest = QStringLiteral(
    ",[Amount],CategoryID , [DateFrom], Description, NoTimes, PayeeID, PaymentID, PeriodID, "
    "Reference, TfrAccountID from tblSchedule WHERE ScheduleId = ");

} // namespace

void clsCorvanta::CopyTransaction(int lTransactionID, bool bMatchAccount) {
    const QString source = sqlId(lTransactionID);
    const QString maxSql = QStringLiteral("Select Max(TransactionID) as TransactionID from tblTransactions");
    // Nothing to copy: no row is written (the Max id would name another row).
    if (read(QStringLiteral("Select TransactionID from tblTransactions Where TransactionID = ") + source)
            ->Eof())
        return;

    TransactionGuard unit;
    // Used as a SELECT value: a literal id moves the copy to the current account, the column name
    // leaves it in its own.
    const QString a = bMatchAccount ? sqlId(mod::CurrentAccountID) : QStringLiteral("AccountID");
    execute(kI + a + QStringLiteral(",[Action],AllocatedItem,[Amount],BankChk,BankRec,") + kC
         + QStringLiteral("Shares,TransferID from tblTransactions WHERE TransactionId = ") + source);
    // Has to run before any other insert into tblTransactions, or the highest id would no longer
    // be that of the copy.
    const int n = maxId(maxSql, QStringLiteral("TransactionID"));

    execute(QStringLiteral("Insert INTO tblAttachments (TransactionId,AttachmentFile,AttachmentPath,"
                        "AttachmentStore) SELECT ")
         + sqlId(n)
         + QStringLiteral(", AttachmentFile,AttachmentPath,AttachmentStore from tblAttachments WHERE "
                          "TransactionId = ")
         + source);
    execute(QStringLiteral("Insert INTO tblKeywordLink (KeywordId,TransactionId) SELECT KeywordId, ") + sqlId(n)
         + QStringLiteral(" from tblKeywordLink WHERE TransactionId = ") + source);

    db::RecordsetPtr copy = read(QStringLiteral("Select * from tblTransactions Where TransactionID = ") + sqlId(n));
    const int transferId = copy->Eof() ? 0 : copy->value(QStringLiteral("TransferID")).toInt();
    copy.reset();
    // The copy still points at the source's partner. With source 10, partner 11 and copy 21, row
    // 11 is copied as 22, then 21 is pointed at 22 and 22 at 21. The partner's copy stays in its
    // own account whatever bMatchAccount says.
    if (transferId != 0) {
        execute(QStringLiteral("Insert INTO tblTransactions (AccountID,[Action],AllocatedItem,[Amount],"
                            "BankChk,BankRec,")
             + kC + QStringLiteral("Shares,TransferID) SELECT AccountID,[Action],AllocatedItem,[Amount],"
                                   "BankChk,BankRec,")
             + kC + QStringLiteral("Shares,TransferID from tblTransactions WHERE TransactionId = ")
             + sqlId(transferId));
        const int t = maxId(maxSql, QStringLiteral("TransactionID"));
        execute(QStringLiteral("Update tblTransactions SET TransferID = ") + sqlId(t)
             + QStringLiteral(" WHERE TransactionId = ") + sqlId(n));
        execute(QStringLiteral("Update tblTransactions SET TransferID = ") + sqlId(n)
             + QStringLiteral(" WHERE TransactionId = ") + sqlId(t));
    }

    // The rows inserted in this loop carry the new parent id in AllocatedItem, so they do not
    // match this query.
    db::RecordsetPtr items = read(QStringLiteral("Select * from tblTransactions Where AllocatedItem = ") + source);
    for (; !items->Eof(); items->MoveNext())
        execute(kI + a + QStringLiteral(",[Action], ") + sqlId(n)
             + QStringLiteral(",[Amount],BankChk,BankRec,") + kC
             + QStringLiteral("Shares,TransferID from tblTransactions WHERE TransactionId = ")
             + sqlId(items->value(QStringLiteral("TransactionID")).toInt()));
    unit.commit();
}

void clsCorvanta::CopySchedule(int lScheduleID) {
    const QString source = sqlId(lScheduleID);
    if (read(QStringLiteral("Select ScheduleID from tblSchedule Where ScheduleID = ") + source)->Eof())
        return;
    TransactionGuard unit;
    execute(kScheduleInsert + QStringLiteral("AllocatedItem") + kScheduleRest + source);
    const int n = maxId(QStringLiteral("Select Max(ScheduleID) as ScheduleID from tblSchedule"),
                        QStringLiteral("ScheduleID"));
    // Split items get the new schedule's id in place of the old one; everything else in them is
    // kept.
    db::RecordsetPtr items = read(QStringLiteral("Select * from tblSchedule Where AllocatedItem = ") + source);
    for (; !items->Eof(); items->MoveNext())
        execute(kScheduleInsert + sqlId(n) + kScheduleRest
             + sqlId(items->value(QStringLiteral("ScheduleID")).toInt()));
    unit.commit();
}

} // namespace cv
