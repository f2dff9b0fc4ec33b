// Transaction writes: one row with its status, transfer pairing and split
// items; the multi-row change; quick entry; deletion.
#include "store/clsCorvanta.h"

#include "store/StoreSupport.h"

namespace cv {

using namespace store;

namespace {
// Status code to the BankChk / BankRec flag pair.
void statusFlags(int status, int* chk, int* rec) {
    *chk = (status == 1 || status == 2) ? 1 : 0;
    *rec = status == 2 ? 1 : 0;
}
} // namespace

// Id 0 asks for the bare table instead of one row. The inner joins leave out a row whose category,
// payee or account does not exist, while a missing currency only gives null. The subselect is
// distinct so that a row with five split items still comes back once, with Allocated true.
db::RecordsetPtr clsCorvanta::GetTransaction(int lTransactionID) {
    if (lTransactionID == 0) return read(QStringLiteral("tblTransactions"));
    return read(QStringLiteral(
                    "Select t.*, IIf(t1.AllocatedItem <> 0,True, False) AS Allocated, c.Category, "
                    "c.Subcategory, p.payee, p.symbol, cc.Currency "
                    "from ((((tblTransactions t INNER JOIN tblCategory c "
                    "ON t.CategoryID = c.CategoryID) INNER JOIN tblPayees p ON t.payeeID = p.payeeID) "
                    "INNER JOIN tblAccounts a ON t.AccountID = a.AccountID) "
                    "LEFT JOIN tblCurrency cc ON cc.CurrencyID = a.CurrencyID) "
                    "LEFT JOIN (select distinct AllocatedItem from tblTransactions WHERE AllocatedItem <> 0) "
                    "AS T1 ON t.TransactionID = t1.AllocatedItem "
                    "Where TransactionID = ")
                + sqlId(lTransactionID));
}

// Adds or changes one row, then brings its transfer partner and split items into line with it. The
// id of the row written is returned and, if lTransactionIDOut is given, stored there too.
int clsCorvanta::AddTransaction(double dblAmount, const QString& strReference,
                                const QString& strDescription, const QString& strDate,
                                int lAccountID, int lPaymentChk, int lPaymentId, int lPayeeID,
                                int lCategoryID, int lTransactionID, int lTransferId,
                                int lScheduleID, const QString& strScheduleDate,
                                bool lCurrencyTFR, int* lTransactionIDOut) {
    const QString byId = QStringLiteral("Select * from tblTransactions Where TransactionID = ");
    // An id whose row no longer exists is turned into 0, so the data is added as a new row under a
    // new id.
    if (lTransactionID != 0 && read(byId + sqlId(lTransactionID))->Eof()) lTransactionID = 0;

    // The row, the partner's link, the items and the total belong together, so all of them are
    // written before the one commit.
    TransactionGuard unit;
    db::RecordsetPtr rs = rowWrite(lTransactionID != 0 ? byId + sqlId(lTransactionID)
                                                           : QStringLiteral("tblTransactions"));
    if (lTransactionID == 0) rs->AddNew();

    // For a currency transfer dblAmount is ignored and an existing row keeps its amount.
    if (!lCurrencyTFR) rs->Fields(QStringLiteral("Amount")) = db::Variant(dblAmount);
    // Has to be taken before Date is overwritten below, as the transfer branch puts it back.
    const db::Variant storedDate =
        lTransactionID != 0 ? rs->value(QStringLiteral("Date")) : db::Variant::null();

    rs->Fields(QStringLiteral("Description")) = db::Variant(strDescription);
    rs->Fields(QStringLiteral("Reference")) = db::Variant(strReference);
    rs->Fields(QStringLiteral("Date")) = dateValue(strDate);

    int chk = 0, rec = 0;
    statusFlags(lPaymentChk, &chk, &rec);
    rs->Fields(QStringLiteral("BankChk")) = db::Variant(chk);
    rs->Fields(QStringLiteral("BankRec")) = db::Variant(rec);

    rs->Fields(QStringLiteral("AccountID")) = db::Variant(lAccountID);
    rs->Fields(QStringLiteral("CategoryID")) = db::Variant(lCategoryID);
    rs->Fields(QStringLiteral("PaymentID")) = db::Variant(lPaymentId);
    rs->Fields(QStringLiteral("PayeeID")) = db::Variant(lPayeeID);
    // Action 0 marks a row that is no investment; the sign change in UpdateMultiTransaction
    // applies to such rows only.
    rs->Fields(QStringLiteral("Action")) = db::Variant(0);

    if (lTransferId != 0) {
        rs->Fields(QStringLiteral("TransferID")) = db::Variant(lTransferId);
        // An existing transfer row keeps its own date.
        if (!storedDate.isNull() && !storedDate.isEmpty())
            rs->Fields(QStringLiteral("Date")) = storedDate;
        else
            rs->Fields(QStringLiteral("Date")) = dateValue(strDate);
    } else {
        rs->Fields(QStringLiteral("TransferID")) = db::Variant(0);
    }

    // Without a schedule both fields are left alone, so editing a row does not cut an earlier link
    // to its schedule.
    if (lScheduleID != 0) {
        rs->Fields(QStringLiteral("BankSch")) = db::Variant(lScheduleID);
        rs->Fields(QStringLiteral("ScheduleDate")) = dateValue(strScheduleDate);
    }

    rs->Update();
    // Read after Update, when a new row has its id. Date and flags are read back as stored, since
    // the date may differ from strDate.
    const int id = rs->value(QStringLiteral("transactionid")).toInt();
    const db::Variant savedDate = rs->value(QStringLiteral("Date"));
    const int savedChk = rs->value(QStringLiteral("BankChk")).toInt();
    const int savedRec = rs->value(QStringLiteral("BankRec")).toInt();
    rs.reset();

    // The partner is pointed back at this row, so each side names the other. Neither side of a
    // transfer keeps split items, hence the delete for both ids.
    if (lTransferId != 0) {
        execute(QStringLiteral("UPDATE tblTransactions SET TransferID = ") + sqlId(id)
             + QStringLiteral(" WHERE TransactionID = ") + sqlId(lTransferId));
        execute(QStringLiteral("DELETE FROM tblTransactions WHERE AllocatedItem = ") + sqlId(id)
             + QStringLiteral(" OR AllocatedItem = ") + sqlId(lTransferId));
    } else {
        // The row is no transfer now, so a former partner that still names it loses its link as
        // well.
        execute(QStringLiteral("UPDATE tblTransactions SET TransferID = 0 WHERE TransferID = ") + sqlId(id));
    }

    // Comes after the delete above, so a transfer has no items left to sum and keeps its amount.
    db::RecordsetPtr sum = read(
        QStringLiteral("Select SUM(Amount) as AAmount from tblTransactions Where AllocatedItem = ")
        + sqlId(id));
    if (!sum->Eof()) {
        // A SUM without matching rows gives one row holding null, so this test, not Eof, tells
        // whether there are items. With items of -30 and -20 the row's amount becomes -50,
        // whatever dblAmount was.
        const db::Variant total = sum->value(QStringLiteral("AAmount"));
        if (!total.isNull() && !total.isEmpty())
            execute(QStringLiteral("UPDATE tblTransactions SET [Amount] = ") + sqlNumber(total.toDouble())
                 + QStringLiteral(" WHERE TransactionId = ") + sqlId(id));
    }

    // The split items take over the date and status stored in their parent.
    execute(QStringLiteral("UPDATE tblTransactions SET [Date] = #") + sqlDate(variantDate(savedDate))
         + QStringLiteral("#, BankChk = ") + sqlId(savedChk) + QStringLiteral(", BankRec = ")
         + sqlId(savedRec) + QStringLiteral(" WHERE AllocatedItem = ") + sqlId(id));
    unit.commit();

    if (lTransactionIDOut) *lTransactionIDOut = id;
    return id;
}

// For the account, payment type, payee and category 0 means "leave as it is". For lPaymentChk 0 is
// a real status, and a value outside 0 to 2 leaves the status alone. The id passed in is returned
// unchanged, and with id 0 nothing is written.
int clsCorvanta::UpdateMultiTransaction(int lTransactionID, int lPaymentChk, int lAccountID,
                                        int lPaymentId, int lPayeeID, int lCategoryID, int lType) {
    QStringList sets;
    if (lAccountID != 0) sets << QStringLiteral("AccountId = ") + sqlId(lAccountID);
    if (lPaymentId != 0) sets << QStringLiteral("PaymentId = ") + sqlId(lPaymentId);
    if (lPayeeID != 0) sets << QStringLiteral("PayeeID = ") + sqlId(lPayeeID);
    if (lCategoryID != 0) sets << QStringLiteral("CategoryID = ") + sqlId(lCategoryID);

    QString status;
    switch (lPaymentChk) {
    case 0: status = QStringLiteral("BankChk = 0, BankRec = 0"); break;
    case 1: status = QStringLiteral("BankChk = 1, BankRec = 0"); break;
    case 2: status = QStringLiteral("BankChk = 1, BankRec = 1"); break;
    default: break;
    }
    if (!status.isEmpty()) sets << status;

    if (lTransactionID != 0) {
        TransactionGuard unit;
        const QString id = sqlId(lTransactionID);
        // A change of nothing but the sign has no assignments to run.
        if (!sets.isEmpty()) {
            const QString head = QStringLiteral("UPDATE tblTransactions set ") + sets.join(QLatin1Char(','));
            // A change of account or status alone also reaches investment rows. Once a payment
            // type, payee or category is among the assignments, the whole statement is limited to
            // Action 0, so an investment row then keeps its account and status too.
            if (lPaymentId == 0 && lPayeeID == 0 && lCategoryID == 0)
                execute(head + QStringLiteral(" WHERE TransactionID = ") + id);
            else
                execute(head + QStringLiteral(" WHERE ([Action] = 0) AND (TransactionID = ") + id
                     + QStringLiteral(")"));
        }
        // The split items follow their parent's account, payment type, payee
        // and status; each keeps its own category.
        QStringList itemSets;
        if (lAccountID != 0) itemSets << QStringLiteral("AccountId = ") + sqlId(lAccountID);
        if (lPaymentId != 0) itemSets << QStringLiteral("PaymentId = ") + sqlId(lPaymentId);
        if (lPayeeID != 0) itemSets << QStringLiteral("PayeeID = ") + sqlId(lPayeeID);
        if (!status.isEmpty()) itemSets << status;
        if (!itemSets.isEmpty())
            execute(QStringLiteral("UPDATE tblTransactions set ") + itemSets.join(QLatin1Char(','))
                 + QStringLiteral(" WHERE AllocatedItem = ") + id);
        // Type 0 keeps the sign, 1 asks for a positive amount, -1 for a negative one, and 2 turns
        // it round in either case.
        if (lType != 0) {
            db::RecordsetPtr rs = read(
                QStringLiteral("Select [Amount] From tblTransactions Where TransactionId =") + id);
            if (!rs->Eof()) {
                // Zero counts as positive. With lType 1 an amount of -25 has sign -1, differs and
                // becomes 25, while an amount of 25 is left alone.
                const int sign = rs->value(QStringLiteral("Amount")).toDouble() >= 0 ? 1 : -1;
                if (lType == 2 || lType != sign) {
                    execute(QStringLiteral("UPDATE tblTransactions set [Amount] = -1*[Amount] WHERE "
                                        "[Action] = 0 AND TransferID = 0 AND TransactionID = ")
                         + id);
                    execute(QStringLiteral("UPDATE tblTransactions set [Amount] = -1*[Amount] WHERE "
                                        "AllocatedItem = ")
                         + id);
                }
            }
        }
        unit.commit();
    }
    return lTransactionID;
}

// Quick entry: the caller gives amount, date and status, while description, reference and payment
// type are copied from a model row. That is the row itself when it exists, else the latest one
// with the same account, payee and category. Without a model it returns 0, writes nothing and
// leaves lTransactionIDOut untouched.
int clsCorvanta::AddAutoTransaction(double dblAmount, const QString& strDate, int lAccountID,
                                    int lPaymentChk, int lPayeeID, int lCategoryID,
                                    int lTransactionID, int* lTransactionIDOut) {
    if (lTransactionID != 0
        && read(QStringLiteral("Select * from tblTransactions Where TransactionID = ")
                + sqlId(lTransactionID))
               ->Eof())
        lTransactionID = 0;

    QString sql;
    if (lTransactionID != 0)
        sql = QStringLiteral("Select top 1 t.* from tblTransactions t Where t.TransactionID = ")
              + sqlId(lTransactionID);
    else
        sql = QStringLiteral("Select top 1 t.* from tblTransactions t "
                             "INNER JOIN tblPayees p ON t.PayeeId = p.PayeeId "
                             "Where t.AllocatedItem = 0 AND t.AccountId = ")
              + sqlId(lAccountID) + QStringLiteral(" AND t.PayeeId = ") + sqlId(lPayeeID)
              + QStringLiteral(" AND CategoryID = ") + sqlId(lCategoryID)
              + QStringLiteral(" Order by [Date] DESC, TransactionID DESC");
    // AllocatedItem = 0 keeps split items from serving as the model. On equal dates the higher id
    // wins, so of rows 41 and 57 of one day 57 is taken.
    db::RecordsetPtr rs = read(sql);
    if (rs->Eof()) return 0;

    const QString description = rs->value(QStringLiteral("Description")).toString();
    const QString reference = rs->value(QStringLiteral("Reference")).toString();
    const int paymentId = rs->value(QStringLiteral("PaymentID")).toInt();
    // A transfer is turned down because the call below passes transfer id 0, which would make
    // AddTransaction clear the link on both sides.
    if (rs->value(QStringLiteral("TransferID")).toInt() != 0) return 0;
    rs.reset();

    return AddTransaction(dblAmount, reference, description, strDate, lAccountID, lPaymentChk,
                          paymentId, lPayeeID, lCategoryID, lTransactionID, 0, 0, QString(), false,
                          lTransactionIDOut);
}

void clsCorvanta::DeleteTransaction(int lTransactionID) {
    if (lTransactionID == 0) return;
    const QString id = sqlId(lTransactionID);

    bool found = false;
    int transferId = 0;
    {
        // The partner's id has to be read while the row still exists. The block lets go of the
        // recordset before the deletes start.
        db::RecordsetPtr rs = GetTransaction(lTransactionID);
        found = !rs->Eof();
        if (found) transferId = rs->value(QStringLiteral("TransferID")).toInt();
    }

    TransactionGuard unit;
    // The keyword links and attachment rows of every row that goes.
    QString doomed = QStringLiteral("TransactionID = ") + id;
    if (found)
        doomed += QStringLiteral(" OR TransactionID IN (Select TransactionID from tblTransactions "
                                 "Where AllocatedItem = ")
                  + id + QStringLiteral(")");
    if (transferId != 0) doomed += QStringLiteral(" OR TransactionID = ") + sqlId(transferId);
    // Both deletes must run before any transaction row goes: the subselect finds the split items
    // through tblTransactions and would come back empty afterwards.
    execute(QStringLiteral("Delete From tblKeywordLink Where ") + doomed);
    execute(QStringLiteral("Delete From tblAttachments Where ") + doomed);

    if (found) {
        execute(QStringLiteral("Delete From tblTransactions Where AllocatedItem  = ") + id);
        // Both sides of a transfer go together, so no row is left naming a deleted partner.
        if (transferId != 0)
            execute(QStringLiteral("Delete From tblTransactions Where TransactionID = ")
                 + sqlId(transferId));
    }
    // Runs even when nothing was found, since the joins in GetTransaction can pass over a row that
    // does exist.
    execute(QStringLiteral("Delete From tblTransactions Where TransactionID = ") + id);
    unit.commit();
}

} // namespace cv
