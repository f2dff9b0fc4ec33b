// Copy and paste: a duplicate of a stored transaction (with its split
// items, attachments, keywords and the other side of a transfer) or of a
// schedule with its split items.
#include "store/clsCorvanta.h"

#include "common/ModCorvanta.h"
#include "store/LedgerWriteHelpers.h"

namespace cv {

using namespace ledger;

namespace {

const QString kC = QStringLiteral(
    "CategoryID,Commission,[Date],Description,Dividend,PayeeID,PaymentID,[Price],Reference,");
const QString kI = QStringLiteral("Insert INTO tblTransactions (AccountID,[Action],AllocatedItem,[Amount],"
                                  "BankChk,BankRec,")
                   + kC + QStringLiteral("Shares,TransferID) SELECT ");

int maxId(const QString& sql, const QString& field) {
    db::RecordsetPtr rs = read(sql);
    return rs->Eof() ? 0 : rs->value(field).toInt();
}

const QString kScheduleInsert = QStringLiteral(
    "Insert INTO tblSchedule (AccountID,AddToAccount,AllocatedItem,[Amount],CategoryID,[DateFrom],"
    "Description,NoTimes,PayeeID,PaymentID,PeriodID,Reference,TfrAccountID) SELECT AccountID,"
    "AddToAccount,");
const QString kScheduleRest = QStringLiteral(
    ",[Amount],CategoryID , [DateFrom], Description, NoTimes, PayeeID, PaymentID, PeriodID, "
    "Reference, TfrAccountID from tblSchedule WHERE ScheduleId = ");

} // namespace

void clsCorvanta::CopyTransaction(int lTransactionID, bool bMatchAccount) {
    const QString source = num(lTransactionID);
    const QString maxSql = QStringLiteral("Select Max(TransactionID) as TransactionID from tblTransactions");
    // Nothing to copy: no row is written (the Max id would name another row).
    if (read(QStringLiteral("Select TransactionID from tblTransactions Where TransactionID = ") + source)
            ->Eof())
        return;

    WriteUnit unit;
    const QString a = bMatchAccount ? num(mod::CurrentAccountID) : QStringLiteral("AccountID");
    exec(kI + a + QStringLiteral(",[Action],AllocatedItem,[Amount],BankChk,BankRec,") + kC
         + QStringLiteral("Shares,TransferID from tblTransactions WHERE TransactionId = ") + source);
    const int n = maxId(maxSql, QStringLiteral("TransactionID"));

    exec(QStringLiteral("Insert INTO tblAttachments (TransactionId,AttachmentFile,AttachmentPath,"
                        "AttachmentStore) SELECT ")
         + num(n)
         + QStringLiteral(", AttachmentFile,AttachmentPath,AttachmentStore from tblAttachments WHERE "
                          "TransactionId = ")
         + source);
    exec(QStringLiteral("Insert INTO tblKeywordLink (KeywordId,TransactionId) SELECT KeywordId, ") + num(n)
         + QStringLiteral(" from tblKeywordLink WHERE TransactionId = ") + source);

    db::RecordsetPtr copy = read(QStringLiteral("Select * from tblTransactions Where TransactionID = ") + num(n));
    const int transferId = copy->Eof() ? 0 : copy->value(QStringLiteral("TransferID")).toInt();
    copy.reset();
    if (transferId != 0) {
        exec(QStringLiteral("Insert INTO tblTransactions (AccountID,[Action],AllocatedItem,[Amount],"
                            "BankChk,BankRec,")
             + kC + QStringLiteral("Shares,TransferID) SELECT AccountID,[Action],AllocatedItem,[Amount],"
                                   "BankChk,BankRec,")
             + kC + QStringLiteral("Shares,TransferID from tblTransactions WHERE TransactionId = ")
             + num(transferId));
        const int t = maxId(maxSql, QStringLiteral("TransactionID"));
        exec(QStringLiteral("Update tblTransactions SET TransferID = ") + num(t)
             + QStringLiteral(" WHERE TransactionId = ") + num(n));
        exec(QStringLiteral("Update tblTransactions SET TransferID = ") + num(n)
             + QStringLiteral(" WHERE TransactionId = ") + num(t));
    }

    db::RecordsetPtr items = read(QStringLiteral("Select * from tblTransactions Where AllocatedItem = ") + source);
    for (; !items->Eof(); items->MoveNext())
        exec(kI + a + QStringLiteral(",[Action], ") + num(n)
             + QStringLiteral(",[Amount],BankChk,BankRec,") + kC
             + QStringLiteral("Shares,TransferID from tblTransactions WHERE TransactionId = ")
             + num(items->value(QStringLiteral("TransactionID")).toInt()));
    unit.commit();
}

void clsCorvanta::CopySchedule(int lScheduleID) {
    const QString source = num(lScheduleID);
    if (read(QStringLiteral("Select ScheduleID from tblSchedule Where ScheduleID = ") + source)->Eof())
        return;
    WriteUnit unit;
    exec(kScheduleInsert + QStringLiteral("AllocatedItem") + kScheduleRest + source);
    const int n = maxId(QStringLiteral("Select Max(ScheduleID) as ScheduleID from tblSchedule"),
                        QStringLiteral("ScheduleID"));
    db::RecordsetPtr items = read(QStringLiteral("Select * from tblSchedule Where AllocatedItem = ") + source);
    for (; !items->Eof(); items->MoveNext())
        exec(kScheduleInsert + num(n) + kScheduleRest
             + num(items->value(QStringLiteral("ScheduleID")).toInt()));
    unit.commit();
}

} // namespace cv
