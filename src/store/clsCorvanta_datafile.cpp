// The members of the data-access class that the data file's life cycle
// uses: the orphan clean-up after a compaction, the archive's account
// update, the local currency and the update-check stamp.
#include "store/clsCorvanta.h"


#include "common/DateFormats.h"
#include "common/ModCorvanta.h"
#include "platform/Locale.h"

namespace cv {


void clsCorvanta::DeleteOrphanedAllocated() {
    db::Connection& conn = DataConnection();
    conn.Execute(QStringLiteral("Delete From tblTransactions WHERE AccountId = 0"));

    db::Recordset items;
    items.Open(QStringLiteral("select ScheduleId, AllocatedItem FROM tblSchedule WHERE AllocatedItem <> 0"), conn,
               db::adOpenStatic, db::adLockReadOnly);
    while (items.State() != db::adStateClosed && !items.Eof()) {
        db::Recordset parent;
        parent.Open(QStringLiteral("select ScheduleId, AllocatedItem, TfrAccountId FROM tblSchedule WHERE ScheduleId =")
                        + QString::number(items.value(QStringLiteral("AllocatedItem")).toLongLong()),
                    conn, db::adOpenStatic, db::adLockReadOnly);
        if (parent.Eof() || parent.value(QStringLiteral("TfrAccountID")).toLongLong() != 0)
            conn.Execute(QStringLiteral("Delete From tblSchedule Where ScheduleID = ")
                         + QString::number(items.value(QStringLiteral("ScheduleId")).toLongLong()));
        parent.Close();
        items.MoveNext();
    }
    items.Close();

    items.Open(QStringLiteral("select TransactionId, AllocatedItem FROM tblTransactions WHERE AllocatedItem <> 0"),
               conn, db::adOpenStatic, db::adLockReadOnly);
    while (items.State() != db::adStateClosed && !items.Eof()) {
        db::Recordset parent;
        parent.Open(QStringLiteral("select TransactionId, AllocatedItem, TransferId FROM tblTransactions WHERE "
                                   "TransactionID =")
                        + QString::number(items.value(QStringLiteral("AllocatedItem")).toLongLong()),
                    conn, db::adOpenStatic, db::adLockReadOnly);
        if (parent.Eof() || parent.value(QStringLiteral("TransferID")).toLongLong() != 0)
            conn.Execute(QStringLiteral("Delete From tblTransactions Where TransactionID = ")
                         + QString::number(items.value(QStringLiteral("TransactionId")).toLongLong()));
        parent.Close();
        items.MoveNext();
    }
    items.Close();
}

void clsCorvanta::UpdateArchiveAccounts(QString& strArchiveDate) {
    strArchiveDate = FormatSQLDate(QVariant(strArchiveDate));
    const QString date = strArchiveDate;
    db::Connection& conn = DataConnection();
    db::Recordset accounts;
    accounts.Open(QStringLiteral("Select AccountId, OpeningBalance from tblAccounts"), conn, db::adOpenStatic,
                  db::adLockReadOnly);
    while (!accounts.Eof()) {
        const QString id = QString::number(accounts.value(QStringLiteral("AccountId")).toLongLong());
        // The account's top-level rows of every status up to the date.
        const double archived =
            GetBalanceByDate(accounts.value(QStringLiteral("AccountId")).toInt(), date, QStringLiteral("1 > 0 AND "));
        const db::Variant opening = accounts.value(QStringLiteral("OpeningBalance"));
        const double balance = opening.isNull() ? archived : opening.toDouble() + archived;
        // The new opening balance and the removal of the rows it takes over
        // stand or fall together: apart, the rows would count twice or not at all.
        conn.BeginTrans();
        try {
            conn.Execute(QStringLiteral("Update tblAccounts set OpeningBalance = ")
                         + QString::number(balance, 'g', 17) + QStringLiteral(" WHERE AccountId = ") + id);
            conn.Execute(QStringLiteral("Delete from tblTransactions where AccountId = ") + id
                         + QStringLiteral(" AND [Date] <= #") + date + QLatin1Char('#'));
            conn.CommitTrans();
        } catch (...) {
            try {
                conn.RollbackTrans();
            } catch (...) {
                // The error that stopped the update is the one to report.
            }
            throw;
        }
        accounts.MoveNext();
    }
}

int clsCorvanta::GetCurrencyLocal() {
    const auto firstId = [](const QString& sql) {
        db::Recordset rs;
        rs.Open(sql, DataConnection(), db::adOpenStatic, db::adLockReadOnly);
        return rs.Eof() ? 0 : rs.value(QStringLiteral("CurrencyID")).toInt();
    };
    int id = firstId(QStringLiteral("Select CurrencyID from tblCurrency WHERE Currency =")
                     + db::quoteText(regionalCurrencySymbol()));
    // A locale whose currency is not in the list, or that has none (the C
    // locale of minimal installations and containers): the US dollar, else
    // the list's first entry, so that a new account never points at no
    // currency and drops out of every list that shows currencies.
    if (id == 0) id = firstId(QStringLiteral("Select CurrencyID from tblCurrency WHERE Currency = 'USD'"));
    if (id == 0) id = firstId(QStringLiteral("Select TOP 1 CurrencyID from tblCurrency Order by CurrencyID"));
    return id;
}

bool clsCorvanta::ChkAutoUpdate(bool bAutoCheck) {
    // The automatic check at the end of every start never starts the update
    // program and writes nothing, whatever state the data file is in.
    if (bAutoCheck) return false;
    bool result = false;
    try {
        db::Recordset rs;
        rs.Open(QStringLiteral("tblVerification"), DataConnection(), db::adOpenKeyset, db::adLockOptimistic);
        result = !rs.Eof() && !bAutoCheck;
    } catch (...) {
        result = true;
    }
    if (result) {
        try {
            DataConnection().Execute(QStringLiteral("UPDATE tblVerification SET UpdateRun = Now();"));
        } catch (...) {
            // A failed stamp does not stop the update.
        }
    }
    return result;
}

} // namespace cv
