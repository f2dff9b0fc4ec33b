/*
 * Feeds one account's register to a sink row by row and reads the account's head values for the
 * statement. While the register query is stepped through, split items (by parent id) and the names
 * of transfer accounts (by transaction id) come from two look-up tables. Each table is filled by
 * one query when a row first needs it, so an account without splits or transfers does not run that
 * query. One row object is reused for the whole run and is valid for the sink only during its
 * call.
 */
#include "store/ExportRows.h"

#include <QHash>

#include <optional>

#include "platform/db/Ado.h"
#include "store/InvestText.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"

namespace cv::store {

namespace {

// "Food" with "Lunch" gives "Food:Lunch"; a Null or empty subcategory gives "Food" alone, without
// the colon.
QString categoryText(const db::Variant& category, const db::Variant& sub) {
    const QString s = sub.isNull() ? QString() : sub.toString();
    return s.isEmpty() ? category.toString() : category.toString() + QLatin1Char(':') + s;
}

// Null stays apart from stored text: the sink gets no value at all rather than an empty string.
std::optional<QString> optionalText(const db::Variant& v) {
    if (v.isNull() || v.isEmpty()) return std::nullopt;
    return v.toString();
}

} // namespace

bool forEachStatementRow(clsCorvanta& data, int accountId, const QString& dateClause, const QString& statusCondition,
                         const ExportRowSink& sink) {
    const QString account = sqlId(accountId);
    // Every split item of the account's split parents in one query, in the
    // order they were written; read when the first split parent comes.
    std::optional<QHash<int, QList<ExportSplit>>> splits;
    const auto readSplits = [&] {
        // Created before the query, so an account whose query finds no items keeps an empty table
        // and is not asked again for the next split parent.
        splits.emplace();
        db::RecordsetPtr items = read(
            QStringLiteral("SELECT t.AllocatedItem, t.Amount, c.Category, c.SubCategory "
                           "FROM tblTransactions t, tblCategory c WHERE t.CategoryID = c.CategoryID "
                           "AND t.AllocatedItem IN (SELECT TransactionID FROM tblTransactions "
                           "WHERE AccountID = ")
            + account + QStringLiteral(" AND AllocatedItem = 0) ORDER BY t.TransactionID"));
        for (; !items->Eof(); items->MoveNext()) {
            ExportSplit s;
            const db::Variant amount = items->value(QStringLiteral("Amount"));
            // An amount that is not a number leaves the item at its default amount instead of
            // dropping the item.
            if (amount.isNumeric()) s.amount = amount.toDouble();
            // Items are grouped under their parent: items 11 and 12 with AllocatedItem 10 both go
            // to list 10, in that order.
            s.category = categoryText(items->value(QStringLiteral("Category")), items->value(QStringLiteral("SubCategory")));
            (*splits)[items->value(QStringLiteral("AllocatedItem")).toInt()].append(s);
        }
    };
    // The account holding the other side of each transfer (a side that no
    // longer exists gives no name); read when the first transfer comes.
    std::optional<QHash<qint64, QString>> names;
    const auto readNames = [&] {
        names.emplace();
        db::RecordsetPtr other = read(
            QStringLiteral("SELECT t.TransactionID, a.Account FROM tblAccounts a INNER JOIN tblTransactions t "
                           "ON a.AccountID = t.AccountID WHERE t.TransactionID IN (SELECT TransferID "
                           "FROM tblTransactions WHERE AccountID = ")
            + account + QStringLiteral(" AND TransferID <> 0)"));
        // The key is the other side's own TransactionID, which this account's row holds as
        // TransferID: a row with TransferID 52 finds the account transaction 52 belongs to.
        for (; !other->Eof(); other->MoveNext())
            names->insert(other->value(QStringLiteral("TransactionID")).toLongLong(),
                          other->value(QStringLiteral("Account")).toString());
    };

    QString status = statusCondition;
    // Alone, the status condition must not end in "AND ".
    if (dateClause.isEmpty()) status.chop(4);
    // The register's rows as the engine steps through them, each written
    // before the next is read.
    std::unique_ptr<db::RowReader> rs = data.ReadTransactionByDate(accountId, dateClause, status, true, QString());
    // The sink has not been called yet when this returns.
    if (!rs) return false;
    // Column positions are looked up once, so the loop reads by number and does not search the
    // names for every row.
    const int idColumn = rs->column(QStringLiteral("TransactionID")), dateColumn = rs->column(QStringLiteral("Date")),
              amountColumn = rs->column(QStringLiteral("Amount")), referenceColumn = rs->column(QStringLiteral("Reference")),
              descriptionColumn = rs->column(QStringLiteral("Description")), payeeColumn = rs->column(QStringLiteral("Payee")),
              transferColumn = rs->column(QStringLiteral("TransferID")), actionColumn = rs->column(QStringLiteral("Action")),
              sharesColumn = rs->column(QStringLiteral("Shares")), priceColumn = rs->column(QStringLiteral("Price")),
              dividendColumn = rs->column(QStringLiteral("Dividend")), symbolColumn = rs->column(QStringLiteral("Symbol")),
              categoryColumn = rs->column(QStringLiteral("Category")),
              subCategoryColumn = rs->column(QStringLiteral("SubCategory")),
              allocatedColumn = rs->column(QStringLiteral("Allocated"));
    ExportStatementRow r;
    while (rs->next()) {
        // Cleared for each row: the fields below are set only under conditions, and a category,
        // split list or transfer account of the row before would otherwise stay.
        r = ExportStatementRow();
        r.transactionId = rs->value(idColumn).toInt();
        const db::Variant date = rs->value(dateColumn);
        if (!date.isNull()) r.date = date.toDate();
        const db::Variant amount = rs->value(amountColumn);
        if (amount.isNumeric()) r.amount = amount.toDouble();
        r.reference = optionalText(rs->value(referenceColumn));
        r.description = optionalText(rs->value(descriptionColumn));
        const db::Variant payee = rs->value(payeeColumn);
        r.payee = payee.isNull() ? QString() : payee.toString();
        const db::Variant transfer = rs->value(transferColumn);
        r.transfer = !transfer.isNull() && transfer.toLongLong() != 0;
        const db::Variant action = rs->value(actionColumn);
        r.investment = !action.isNull() && action.toInt() != 0;
        // An investment row carries its words in place of a category; exactly one of the two is
        // filled.
        if (r.investment)
            r.investText = InvestTransText(action, rs->value(sharesColumn), rs->value(priceColumn),
                                           rs->value(dividendColumn), rs->value(symbolColumn));
        else r.category = categoryText(rs->value(categoryColumn), rs->value(subCategoryColumn));
        r.allocated = rs->value(allocatedColumn).toBool();
        if (r.allocated) {
            if (!splits) readSplits();
            // A flagged parent without items gets an empty list.
            r.splits = splits->value(r.transactionId);
        }
        if (r.transfer) {
            if (!names) readNames();
            // No entry for the other side gives an empty name, while the row still counts as a
            // transfer.
            r.transferAccount = names->value(transfer.toLongLong());
        }
        // A sink that keeps the row must hold a copy, because the next turn overwrites it.
        sink(r);
    }
    // True also when the account has no matching rows.
    return true;
}

ExportStatementHead statementHead(clsCorvanta& data, int accountId) {
    ExportStatementHead head;
    if (accountId == 0) return head; // no account: every value falls back
    db::RecordsetPtr bank = data.GetBankByAccount(accountId);
    // State 0 is a closed ADO recordset, which cannot be read; then, or without a bank row, bankId
    // keeps its default.
    if (bank && bank->State() != 0 && !bank->Eof()) {
        const db::Variant code = bank->value(QStringLiteral("Sortcode"));
        head.bankId = code.isNull() ? QString() : code.toString();
    }
    db::RecordsetPtr account = data.GetAccount(accountId);
    // The account is read apart from the bank, so an account without a bank still gives its number
    // and currency.
    if (account && !account->Eof()) {
        const db::Variant number = account->value(QStringLiteral("AccountNo"));
        head.accountNo = number.isNull() ? QString() : number.toString();
        const db::Variant currency = account->value(QStringLiteral("Currency"));
        head.currency = currency.isNull() ? QString() : currency.toString();
    }
    return head;
}

} // namespace cv::store
