// Account Transactions: every selected transaction in date order with its
// running balance, then the bold income, expense and balance totals of each
// currency group.
#include "reports/ReportTransactionGenerators.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "common/DateFormats.h"
#include "platform/HeapMemory.h"
#include "platform/db/Ado.h"
#include "reports/ReportConditions.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportListingParts.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "reports/ReportTransactionRows.h"
#include "store/InvestText.h"
#include "store/StoreSupport.h"

namespace cv {

using namespace reportparts;

namespace {

// Any filter that narrows the listing to part of the accounts' rows makes a
// balance carried from the opening balances meaningless: it then starts at 0.
bool carryStopped(const ReportContext& ctx) {
    if (!ctx.filterPayment.isEmpty()) return true;
    if (ctx.inputs && !ctx.inputs->showTransfers) return true;
    if (!ctx.filters) return false;
    const ReportFilters& f = *ctx.filters;
    return !f.FilterText.isEmpty() || !f.FilterKeyword.isEmpty() || !f.FilterInvestmentAction.isEmpty()
           || !f.FilterInvestment.isEmpty() || !f.FilterPayee.isEmpty() || !f.FilterCategory.isEmpty();
}

// The run's condition without its date range, closed before the start
// date: built from the state's parts.
QString broughtForwardCondition(const ReportContext& ctx) {
    QString where = ctx.sqlWhereUndated;
    if (where.isEmpty()) {
        ReportFilters f = *ctx.filters;
        f.FilterDate = false;
        f.FilterPayment = ctx.filterPayment;
        where = BuildReportConditions(f, *ctx.inputs, ctx.reportNumber ? ctx.reportNumber : 3).sqlWhere;
    }
    // Before the start date ("< start" rather than "<= the day before", so
    // that a row with a time of day on that day is not lost between the
    // brought-forward balance and the period).
    return where + QStringLiteral("AND T.[Date] < #") + FormatSQLDate(ctx.sStartDate) + QStringLiteral("# ");
}

// The exchange factor follows the account's currency alone, so it is
// worked out per account here rather than for every row of the listing.
ListingNames readListingNames(const ReportContext& ctx) {
    ListingNames names;
    for (auto rs = reportRead(QStringLiteral("SELECT A.AccountID, A.Account, CC.Currency, ") + ctx.strSQLCcy
                              + QStringLiteral(" AS Exchange FROM tblAccounts AS A "
                                               "LEFT JOIN tblCurrency AS CC ON A.CurrencyId = CC.CurrencyID"));
         !rs->Eof(); rs->MoveNext())
        names.addAccount(int(reportNumber(*rs, QStringLiteral("AccountID"))), reportText(*rs, QStringLiteral("Account")),
                         reportText(*rs, QStringLiteral("Currency")), reportNumber(*rs, QStringLiteral("Exchange")));
    for (auto rs = reportRead(QStringLiteral("SELECT PayeeID, Payee FROM tblPayees")); !rs->Eof(); rs->MoveNext())
        names.addPayee(int(reportNumber(*rs, QStringLiteral("PayeeID"))), reportText(*rs, QStringLiteral("Payee")));
    for (auto rs = reportRead(QStringLiteral("SELECT CategoryID, Category, SubCategory FROM tblCategory")); !rs->Eof();
         rs->MoveNext())
        names.addCategory(int(reportNumber(*rs, QStringLiteral("CategoryID"))),
                          categoryText(reportText(*rs, QStringLiteral("Category")),
                                       reportText(*rs, QStringLiteral("SubCategory"))));
    return names;
}

// The listing's date order of row a (at time of day ta, in ms) and row b:
// by day, then time of day, then id. Rows without a date (kNoDay, the
// least day) come first, as they do in the engine's order.
bool dateBefore(const TransactionRowStore::Row& a, qint32 ta, const TransactionRowStore::Row& b, qint32 tb) {
    if (a.day != b.day) return a.day < b.day;
    if (ta != tb) return ta < tb;
    return a.id < b.id;
}

// The rows' date order, as their indexes: by day, then time of day, then
// id; rows without a date first. The rows themselves stay where they are
// (a million of them are some 45 MB, and moving them about costs more than
// reading them). Days span a few thousand values in a household's file:
// the indexes are dealt out to the stretch of their day in one pass, each
// keeping its place among its day's (the reading leaves them mostly in id
// order), and then the few days not in order yet are sorted. A wider span
// of days is sorted whole.
std::vector<quint32> dateOrder(const std::vector<TransactionRowStore::Row>& rows, const std::vector<qint32>& timeOfDay) {
    using Row = TransactionRowStore::Row;
    const size_t n = rows.size();
    auto before = [&](quint32 a, quint32 b) { return dateBefore(rows[a], timeOfDay[a], rows[b], timeOfDay[b]); };
    qint64 low = std::numeric_limits<qint64>::max(), high = std::numeric_limits<qint64>::min();
    for (const Row& r : rows) {
        if (r.day == TransactionRowStore::kNoDay) continue;
        low = std::min<qint64>(low, r.day);
        high = std::max<qint64>(high, r.day);
    }
    std::vector<quint32> order(n);
    const qint64 span = high >= low ? high - low + 1 : 0;
    if (span > qint64(4 * n + 4096)) {
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), before);
        return order;
    }
    // Slot 0 holds the rows without a date, slot d - low + 1 day d's.
    auto slotOf = [&](const Row& r) {
        return r.day == TransactionRowStore::kNoDay ? size_t(0) : size_t(qint64(r.day) - low + 1);
    };
    std::vector<quint32> start(size_t(span) + 2, 0);
    for (const Row& r : rows) ++start[slotOf(r) + 1];
    for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    {
        std::vector<quint32> next(start.begin(), start.end() - 1);
        for (size_t i = 0; i < n; ++i) order[next[slotOf(rows[i])]++] = quint32(i);
    }
    // Each day's rows by time of day and id, where they are not yet.
    for (size_t k = 0; k + 1 < start.size(); ++k) {
        const auto from = order.begin() + qptrdiff(start[k]), to = order.begin() + qptrdiff(start[k + 1]);
        if (!std::is_sorted(from, to, before)) std::sort(from, to, before);
    }
    return order;
}
} // namespace

void DoReportTransactions(ReportContext& ctx, ReportTable& table) {

    // Group count: every group merged into one when nothing names accounts.
    std::vector<double>& cOBalance = ctx.cOBalance;
    if (cOBalance.size() < 2) cOBalance.resize(2, 0.0);
    double B = 0;
    for (double v : cOBalance) B += v;
    const bool merged = !anyAccountList(ctx);
    const int n = groupCount(ctx);
    if (merged) cOBalance[1] = B;
    if (int(cOBalance.size()) <= n) cOBalance.resize(size_t(n) + 1, 0.0);

    // The balance brought forward to the start date.
    const bool noCarry = carryStopped(ctx);
    const bool filterDate = ctx.filters && ctx.filters->FilterDate;
    for (int k = 1; k <= n; ++k) {
        if (noCarry) {
            cOBalance[size_t(k)] = 0;
            B = 0;
            continue;
        }
        if (!filterDate || !ctx.inputs) continue;
        QString sql = QStringLiteral("SELECT SUM(T.Amount) as RunBal, Currency, ") + ctx.strSQLCcy
                      + QStringLiteral(" AS Exchange ") + reportSource() + broughtForwardCondition(ctx)
                      // "+ 0": nearly every row has no allocated item, so the
                      // engine is kept on the account and date index.
                      + QStringLiteral(" AND T.AllocatedItem + 0 = 0 ");
        if (!merged && !ctx.cAccount[size_t(k)].isEmpty())
            sql += QStringLiteral(" AND A.AccountID IN (") + store::requireIdList(ctx.cAccount[size_t(k)])
                   + QStringLiteral(") ");
        sql += QStringLiteral("GROUP BY Currency");
        for (auto rs = reportRead(sql); !rs->Eof(); rs->MoveNext()) {
            const db::Variant bal = rs->value(QStringLiteral("RunBal"));
            cOBalance[size_t(k)] += rs->value(QStringLiteral("Exchange")).toDouble() * (bal.isNull() ? 0.0 : bal.toDouble());
            B = cOBalance[size_t(k)];
        }
    }

    // The listing: split items in place of their parents. The rows are read
    // with the ids behind their names and put in date order here: a listing
    // of every transaction is read far faster without the sort and the
    // name columns in the statement, and the names come from three small
    // reads. They are kept as values; their texts are made when shown.
    const QString keywords = ctx.filters ? ctx.filters->FilterKeyword : QString();
    const QString sql =
        QStringLiteral("SELECT T.TransactionID, T.AccountID, T.CategoryID, T.PayeeID, T.Amount, T.[Date], T.Action, "
                       "T.Reference, T.Description, T.BankChk, T.BankRec, T.TransferID, ")
        + otherAccountIdColumn() + QLatin1Char(' ') + reportSource() + ctx.sqlWhere;
    // Split parents are left out (their items stand for them), unless they
    // carry a keyword the run filters on.
    const IdSet splitParents = splitParentIds(keywords);

    auto store = std::make_shared<TransactionRowStore>(readListingNames(ctx), n > 1);
    const ListingNames& names = store->names();
    using Row = TransactionRowStore::Row;
    std::vector<Row>& rows = store->rows();
    // Each row's time of day (ms), for the date order: the day and time of
    // day, then the id. Rows without a date come first, as they do in the
    // engine's order.
    std::vector<qint32> timeOfDay;
    bool inOrder = true;
    auto before = [&](size_t a, size_t b) { return dateBefore(rows[a], timeOfDay[a], rows[b], timeOfDay[b]); };
    {
        // Room for every transaction at once (a cheap count): a listing of
        // all of them is not moved about while it grows.
        for (auto count = reportRead(QStringLiteral("SELECT COUNT(*) AS N FROM tblTransactions")); !count->Eof();
             count->MoveNext()) {
            const size_t most = size_t(std::max(0.0, reportNumber(*count, QStringLiteral("N"))));
            rows.reserve(most);
            timeOfDay.reserve(most);
            // Backed by huge pages, readied on another core while the rows are read.
            prepareLargeBlock(rows.data(), rows.capacity() * sizeof(Row));
            prepareLargeBlock(timeOfDay.data(), timeOfDay.capacity() * sizeof(qint32));
        }
        std::unique_ptr<db::RowReader> rs = reportRowReader(sql);
        const int id = rs->column(QStringLiteral("TransactionID")), account = rs->column(QStringLiteral("AccountID")),
                  category = rs->column(QStringLiteral("CategoryID")), payee = rs->column(QStringLiteral("PayeeID")),
                  amount = rs->column(QStringLiteral("Amount")), date = rs->column(QStringLiteral("Date")),
                  action = rs->column(QStringLiteral("Action")), reference = rs->column(QStringLiteral("Reference")),
                  description = rs->column(QStringLiteral("Description")),
                  chk = rs->column(QStringLiteral("BankChk")), rec = rs->column(QStringLiteral("BankRec")),
                  transfer = rs->column(QStringLiteral("TransferID")),
                  other = rs->column(QStringLiteral("OtherAccountID"));
        PackedTexts& texts = store->texts();
        while (rs->next()) {
            Row r;
            r.id = qint32(rs->integer(id));
            if (splitParents.contains(r.id)) continue;
            QDate day;
            QTime time;
            rs->date(date, &day, &time);
            if (day.isValid()) r.day = qint32(day.toJulianDay());
            r.account = qint32(rs->integer(account));
            if (rs->integer(transfer) != 0) {
                r.flags |= TransactionRowStore::Transfer;
                r.party = rs->isNull(other) ? -1 : qint32(rs->integer(other));
            } else {
                r.party = qint32(rs->integer(payee));
            }
            r.category = qint32(rs->integer(category));
            if (rs->integer(action) != 0) r.flags |= TransactionRowStore::Investment;
            const int bankChk = int(rs->integer(chk)), bankRec = int(rs->integer(rec));
            r.status = bankChk == 1 ? (bankRec == 1 ? 2 : bankRec == 0 ? 1 : 0) : 0;
            r.reference = texts.add(rs->utf8(reference));
            r.description = texts.add(rs->utf8(description));
            r.value = rs->number(amount); // as read; converted in date order below
            timeOfDay.push_back(day.isValid() && time.isValid() ? qint32(time.msecsSinceStartOfDay()) : 0);
            rows.push_back(r);
            if (inOrder && rows.size() > 1) inOrder = !before(rows.size() - 1, rows.size() - 2);
        }
    }
    std::vector<quint32>& order = store->order();
    if (!inOrder) order = dateOrder(rows, timeOfDay);
    std::vector<qint32>().swap(timeOfDay);

    // The groups each currency's rows count in (codes matched without
    // regard to case), worked out once per account.
    std::unordered_map<int, std::vector<int>> slotsOfAccount;
    auto slotsOf = [&](int account) -> const std::vector<int>& {
        auto known = slotsOfAccount.find(account);
        if (known != slotsOfAccount.end()) return known->second;
        std::vector<int> groupSlots;
        const QString currency = names.currencyOf(account);
        for (int j = 1; j <= n; ++j)
            if (ctx.cCurrency[size_t(j)].compare(currency, Qt::CaseInsensitive) == 0) groupSlots.push_back(j);
        return slotsOfAccount.emplace(account, std::move(groupSlots)).first->second;
    };

    // In date order, the running balance and the group sums of every row,
    // and the investment texts (read here, on this thread).
    GroupSums groups(ctx.cCurrency, 2);
    double incomeTotal = 0, expenseTotal = 0;
    const bool rowsAdded = !rows.empty();
    int lastAccount = std::numeric_limits<int>::min();
    double exchange = 1;
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[order.empty() ? i : order[i]];
        if (r.account != lastAccount) {
            exchange = names.exchangeOf(r.account);
            lastAccount = r.account;
        }
        const double amount = r.value;
        const double income = amount >= 0 ? amount : 0;
        const double expense = amount < 0 ? amount : 0;
        if (amount < 0) {
            r.flags |= TransactionRowStore::Expense;
            r.value = std::fabs(expense) * exchange;
        } else {
            r.value = income * exchange;
        }
        B += exchange * (income + expense);
        incomeTotal += exchange * income;
        expenseTotal += exchange * expense;
        bool hasBalance = true;
        if (n == 1) {
            r.balance = B;
        } else {
            const std::vector<int>& rowSlots = slotsOf(r.account);
            for (int j : rowSlots) {
                groups.at(j, 0) += exchange * income;
                groups.at(j, 1) += exchange * expense;
                cOBalance[size_t(j)] += exchange * (income + expense);
            }
            hasBalance = !rowSlots.empty();
            if (hasBalance) r.balance = cOBalance[size_t(rowSlots.back())];
        }
        if (hasBalance) r.flags |= TransactionRowStore::HasBalance;
        if (r.flags & TransactionRowStore::Investment) r.category = store->addInvestmentText(GetInvestTransText(r.id));
    }
    store->finish();
    table.setRowStore(std::move(store));
    if (!rowsAdded) return;

    const QString code = reportCurrencyCodeOf(ctx);
    if (n == 1) {
        ReportRow& row = table.addSummaryRow(ctx.mShowCurrency ? QStringLiteral("Total (") + code + QLatin1Char(')')
                                                               : QStringLiteral("Total"));
        ReportTable::setAmount(row, 7, incomeTotal, true);
        ReportTable::setAmount(row, 8, std::fabs(expenseTotal), true);
        ReportTable::setAmount(row, 9, B, true);
        return;
    }
    for (int j = 1; j <= n; ++j) {
        ReportRow& row = table.addSummaryRow(QStringLiteral("Total (")
                                             + (ctx.mShowCurrency ? code : ctx.cCurrency[size_t(j)]) + QLatin1Char(')'));
        ReportTable::setAmount(row, 7, groups.at(j, 0), true);
        ReportTable::setAmount(row, 8, std::fabs(groups.at(j, 1)), true);
        ReportTable::setAmount(row, 9, cOBalance[size_t(j)], true);
    }
}

} // namespace cv
