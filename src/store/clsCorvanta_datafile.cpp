// The members of the data-access class that the data file's life cycle
// uses: the orphan clean-up after a compaction, the archive's account
// update, the local currency and the update-check stamp.
#include "store/clsCorvanta.h"

#include "common/ModCorvanta.h"
#include "platform/Locale.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace store;


namespace {
// Deletes the split items of one table whose parent row is gone or is a
// transfer (a transfer has no split items).
void deleteOrphanedItems(const QString& table, const QString& key, const QString& transferColumn) {
    db::RecordsetPtr items = read(QStringLiteral("select ") + key + QStringLiteral(", AllocatedItem FROM ") + table
                                  + QStringLiteral(" WHERE AllocatedItem <> 0"));
    for (; !items->Eof(); items->MoveNext()) {
        db::RecordsetPtr parent =
            read(QStringLiteral("select ") + key + QStringLiteral(", AllocatedItem, ") + transferColumn
                 + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral(" =")
                 + sqlId(items->value(QStringLiteral("AllocatedItem")).toLongLong()));
        if (parent->Eof() || parent->value(transferColumn).toLongLong() != 0)
            execute(QStringLiteral("Delete From ") + table + QStringLiteral(" Where ") + key + QStringLiteral(" = ")
                    + sqlId(items->value(key).toLongLong()));
    }
}
} // namespace

void clsCorvanta::DeleteOrphanedAllocated() {
    execute(QStringLiteral("Delete From tblTransactions WHERE AccountId = 0"));
    deleteOrphanedItems(QStringLiteral("tblSchedule"), QStringLiteral("ScheduleId"), QStringLiteral("TfrAccountId"));
    deleteOrphanedItems(QStringLiteral("tblTransactions"), QStringLiteral("TransactionId"),
                        QStringLiteral("TransferId"));
}

void clsCorvanta::UpdateArchiveAccounts(QString& strArchiveDate) {
    strArchiveDate = sqlDate(strArchiveDate);
    const QString date = strArchiveDate;
    db::RecordsetPtr accounts = read(QStringLiteral("Select AccountId, OpeningBalance from tblAccounts"));
    for (; !accounts->Eof(); accounts->MoveNext()) {
        const QString id = sqlId(accounts->value(QStringLiteral("AccountId")).toLongLong());
        // The account's top-level rows of every status up to the date.
        const double archived = GetBalanceByDate(accounts->value(QStringLiteral("AccountId")).toInt(), date,
                                                 QStringLiteral("1 > 0 AND "));
        const db::Variant opening = accounts->value(QStringLiteral("OpeningBalance"));
        const double balance = opening.isNull() ? archived : opening.toDouble() + archived;
        // The new opening balance and the removal of the rows it takes over
        // stand or fall together: apart, the rows would count twice or not at all.
        TransactionGuard guard;
        execute(QStringLiteral("Update tblAccounts set OpeningBalance = ") + sqlNumber(balance)
                + QStringLiteral(" WHERE AccountId = ") + id);
        execute(QStringLiteral("Delete from tblTransactions where AccountId = ") + id
                + QStringLiteral(" AND [Date] <= #") + date + QLatin1Char('#'));
        guard.commit();
    }
}

int clsCorvanta::GetCurrencyLocal() {
    const auto firstId = [](const QString& sql) {
        db::RecordsetPtr rs = read(sql);
        return rs->Eof() ? 0 : rs->value(QStringLiteral("CurrencyID")).toInt();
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

int clsCorvanta::GetCurrencyID(const QString& strCurrency) {
    const QString code = strCurrency.trimmed();
    if (code.isEmpty()) return 0;
    db::RecordsetPtr rs =
        read(QStringLiteral("Select CurrencyID from tblCurrency WHERE Currency = ") + db::quoteText(code));
    return rs->Eof() ? 0 : rs->value(QStringLiteral("CurrencyID")).toInt();
}

bool clsCorvanta::ChkAutoUpdate(bool bAutoCheck) {
    // The automatic check at the end of every start never starts the update
    // program and writes nothing, whatever state the data file is in.
    if (bAutoCheck) return false;
    bool result = false;
    try {
        result = !rowWrite(QStringLiteral("tblVerification"))->Eof();
    } catch (...) {
        // A verification row that cannot be read does not keep the user
        // from the update program.
        result = true;
    }
    if (result) {
        try {
            execute(QStringLiteral("UPDATE tblVerification SET UpdateRun = Now();"));
        } catch (...) {
            // A failed stamp does not stop the update.
        }
    }
    return result;
}

} // namespace cv
