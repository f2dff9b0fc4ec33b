// Account Transactions: every selected transaction in date order with its
// running balance, then the bold income, expense and balance totals of each
// currency group.
#include "reports/ReportTransactionGenerators.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "common/DateFormats.h"
#include "platform/db/Ado.h"
#include "reports/ReportConditions.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportListingParts.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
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

// The names behind the ids of the listing's rows, read once per run.
class ListingNames {
public:
    QString account(int id) const { return find(m_accounts, id); }
    QString currencyOf(int account) const { return find(m_currencies, account); }
    // The run's exchange factor of an account's currency (1 when unknown).
    double exchangeOf(int account) const {
        const auto it = m_exchange.find(account);
        return it == m_exchange.end() ? 1.0 : it->second;
    }
    QString payee(int id) const { return find(m_payees, id); }
    // "Category" or "Category:SubCategory".
    QString category(int id) const { return find(m_categories, id); }

    friend ListingNames readListingNames(const ReportContext& ctx);

private:
    using Names = std::unordered_map<int, QString>;
    static QString find(const Names& names, int id) {
        const auto it = names.find(id);
        return it == names.end() ? QString() : it->second;
    }
    Names m_accounts, m_currencies, m_payees, m_categories;
    std::unordered_map<int, double> m_exchange;
};

// The exchange factor follows the account's currency alone, so it is
// worked out per account here rather than for every row of the listing.
ListingNames readListingNames(const ReportContext& ctx) {
    ListingNames names;
    for (auto rs = reportRead(QStringLiteral("SELECT A.AccountID, A.Account, CC.Currency, ") + ctx.strSQLCcy
                              + QStringLiteral(" AS Exchange FROM tblAccounts AS A "
                                               "LEFT JOIN tblCurrency AS CC ON A.CurrencyId = CC.CurrencyID"));
         !rs->Eof(); rs->MoveNext()) {
        const int id = int(reportNumber(*rs, QStringLiteral("AccountID")));
        names.m_accounts.emplace(id, reportText(*rs, QStringLiteral("Account")));
        names.m_currencies.emplace(id, reportText(*rs, QStringLiteral("Currency")));
        names.m_exchange.emplace(id, reportNumber(*rs, QStringLiteral("Exchange")));
    }
    for (auto rs = reportRead(QStringLiteral("SELECT PayeeID, Payee FROM tblPayees")); !rs->Eof(); rs->MoveNext())
        names.m_payees.emplace(int(reportNumber(*rs, QStringLiteral("PayeeID"))),
                               reportText(*rs, QStringLiteral("Payee")));
    for (auto rs = reportRead(QStringLiteral("SELECT CategoryID, Category, SubCategory FROM tblCategory")); !rs->Eof();
         rs->MoveNext())
        names.m_categories.emplace(int(reportNumber(*rs, QStringLiteral("CategoryID"))),
                                   categoryText(reportText(*rs, QStringLiteral("Category")),
                                                reportText(*rs, QStringLiteral("SubCategory"))));
    return names;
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
    // reads.
    const QString keywords = ctx.filters ? ctx.filters->FilterKeyword : QString();
    const QString sql =
        QStringLiteral("SELECT T.TransactionID, T.AccountID, T.CategoryID, T.PayeeID, T.Amount, T.[Date], T.Action, "
                       "T.Reference, T.Description, T.BankChk, T.BankRec, T.TransferID, ")
        + otherAccountIdColumn() + QLatin1Char(' ') + reportSource() + ctx.sqlWhere;
    // Split parents are left out (their items stand for them), unless they
    // carry a keyword the run filters on.
    const std::unordered_set<int> splitParents = splitParentIds(keywords);

    struct Line {
        qint64 when; // day and time of day, for the date order
        int id;
        int account, category, payee, action, chk, rec, transfer, otherAccount;
        double amount;
        QDate day;
        QString reference, description;
        // Worked out in date order before the rows are made.
        double income = 0, expense = 0, balance = 0;
        bool hasBalance = false;
        QString investText;
    };
    std::vector<Line> lines;
    {
        // Room for every transaction at once (a cheap count): a listing of
        // all of them is not moved about while it grows.
        for (auto count = reportRead(QStringLiteral("SELECT COUNT(*) AS N FROM tblTransactions")); !count->Eof();
             count->MoveNext())
            lines.reserve(size_t(std::max(0.0, reportNumber(*count, QStringLiteral("N")))));
        std::unique_ptr<db::RowReader> rs = reportRowReader(sql);
        const int id = rs->column(QStringLiteral("TransactionID")), account = rs->column(QStringLiteral("AccountID")),
                  category = rs->column(QStringLiteral("CategoryID")), payee = rs->column(QStringLiteral("PayeeID")),
                  amount = rs->column(QStringLiteral("Amount")), date = rs->column(QStringLiteral("Date")),
                  action = rs->column(QStringLiteral("Action")), reference = rs->column(QStringLiteral("Reference")),
                  description = rs->column(QStringLiteral("Description")),
                  chk = rs->column(QStringLiteral("BankChk")), rec = rs->column(QStringLiteral("BankRec")),
                  transfer = rs->column(QStringLiteral("TransferID")),
                  other = rs->column(QStringLiteral("OtherAccountID"));
        while (rs->next()) {
            Line l;
            l.id = int(rs->integer(id));
            if (splitParents.count(l.id)) continue;
            QTime time;
            rs->date(date, &l.day, &time);
            // Rows without a date come first, as they do in the engine's order.
            l.when = l.day.isValid() ? l.day.toJulianDay() * 86400000LL + (time.isValid() ? time.msecsSinceStartOfDay() : 0)
                                     : std::numeric_limits<qint64>::min();
            l.account = int(rs->integer(account));
            l.category = int(rs->integer(category));
            l.payee = int(rs->integer(payee));
            l.action = int(rs->integer(action));
            l.chk = int(rs->integer(chk));
            l.rec = int(rs->integer(rec));
            l.transfer = int(rs->integer(transfer));
            l.otherAccount = rs->isNull(other) ? -1 : int(rs->integer(other));
            l.amount = rs->number(amount);
            l.reference = rs->text(reference);
            l.description = rs->text(description);
            lines.push_back(std::move(l));
        }
    }
    // The date order, sorted on small keys rather than on the rows.
    struct Place {
        qint64 when;
        int id;
        int line;
    };
    std::vector<Place> order;
    order.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) order.push_back(Place{lines[i].when, lines[i].id, int(i)});
    std::sort(order.begin(), order.end(),
              [](const Place& a, const Place& b) { return a.when != b.when ? a.when < b.when : a.id < b.id; });
    const ListingNames names = readListingNames(ctx);

    // The groups each currency's rows count in (codes matched without
    // regard to case), worked out once per currency.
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

    // First, in date order, the running balance and the group sums of
    // every row, and what only this thread may read (the investment texts).
    GroupSums groups(ctx.cCurrency, 2);
    double incomeTotal = 0, expenseTotal = 0;
    const bool rowsAdded = !lines.empty();
    std::vector<qint64> ids;
    ids.reserve(order.size());
    for (const Place& place : order) {
        Line& l = lines[size_t(place.line)];
        const double exchange = names.exchangeOf(l.account);
        const double income = l.amount >= 0 ? l.amount : 0;
        const double expense = l.amount < 0 ? l.amount : 0;
        l.income = income * exchange;
        l.expense = std::fabs(expense) * exchange;
        B += exchange * (income + expense);
        incomeTotal += exchange * income;
        expenseTotal += exchange * expense;
        l.hasBalance = true;
        if (n == 1) {
            l.balance = B;
        } else {
            const std::vector<int>& rowSlots = slotsOf(l.account);
            for (int j : rowSlots) {
                groups.at(j, 0) += exchange * income;
                groups.at(j, 1) += exchange * expense;
                cOBalance[size_t(j)] += exchange * (income + expense);
            }
            l.hasBalance = !rowSlots.empty();
            if (l.hasBalance) l.balance = cOBalance[size_t(rowSlots.back())];
        }
        if (l.action != 0) l.investText = GetInvestTransText(l.id);
        ids.push_back(l.id);
    }

    // Then the rows' texts, on several threads for a long listing. Many
    // rows share a date or an amount (a zero in one of the two amount
    // cells, the same rent every month): each thread makes their texts
    // once and shares them.
    struct SharedTexts {
        std::unordered_map<qint64, QString> days, amounts;
    };
    std::vector<SharedTexts> shared(ReportTable::kMaxFillWorkers);
    auto setAmountOnce = [](SharedTexts& texts, ReportRow& row, int cell, double value) {
        const double cents = std::round(value * 100);
        if (!(std::fabs(cents) < 1e15) || texts.amounts.size() > 65536) return ReportTable::setAmount(row, cell, value);
        auto known = texts.amounts.find(qint64(cents));
        if (known == texts.amounts.end()) known = texts.amounts.emplace(qint64(cents), reportAmountText(value)).first;
        ReportTable::setText(row, cell, known->second);
        row.cells[size_t(cell)].number = value;
    };
    table.reserveRows(ids.size() + size_t(n) + 1); // the totals follow
    table.addDataRows(ids, [&](int worker, size_t i, ReportRow& row) {
        SharedTexts& texts = shared[size_t(worker)];
        Line& l = lines[size_t(order[i].line)];
        row.icon = QStringLiteral("BLANK");
        ReportTable::setText(row, 0, names.account(l.account));
        if (l.transfer != 0) ReportTable::setText(row, 2, names.account(l.otherAccount));
        else ReportTable::setText(row, 2, names.payee(l.payee));
        ReportTable::setText(row, 3, l.action != 0 ? std::move(l.investText) : names.category(l.category));
        ReportTable::setText(row, 4, std::move(l.reference));
        ReportTable::setText(row, 5, std::move(l.description));
        ReportTable::setText(row, 6, statusText(l.chk, l.rec));
        setAmountOnce(texts, row, 7, l.income);
        setAmountOnce(texts, row, 8, l.expense);
        if (l.day.isValid()) {
            auto known = texts.days.find(l.day.toJulianDay());
            if (known == texts.days.end()) {
                ReportTable::setDate(row, 1, l.day);
                texts.days.emplace(l.day.toJulianDay(), row.cells[1].text);
            } else {
                row.cells[1].text = known->second;
                row.cells[1].number = double(l.day.toJulianDay());
            }
        } else {
            ReportTable::setDate(row, 1, QDate());
        }
        if (n == 1) {
            ReportTable::setAmount(row, 9, l.balance);
            ReportTable::setText(row, 10, QString());
        } else {
            if (l.hasBalance) ReportTable::setAmount(row, 9, l.balance);
            ReportTable::setText(row, 10, names.currencyOf(l.account));
        }
    });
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
