// Account Transactions: every selected transaction in date order with its
// running balance, then the bold income, expense and balance totals of each
// currency group.
#include "reports/ReportTransactionGenerators.h"

#include <cmath>
#include <unordered_map>

#include "common/DateFormats.h"
#include "platform/db/Ado.h"
#include "reports/ReportConditions.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportListingParts.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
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
                      + QStringLiteral(" AND T.AllocatedItem = 0 ");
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

    // The listing: split items in place of their parents.
    const QString keywords = ctx.filters ? ctx.filters->FilterKeyword : QString();
    const QString sql =
        QStringLiteral("SELECT A.Account, T.TransactionID, T.Amount, T.[Date], T.Action, T.Reference, T.Description, "
                       "T.BankChk, T.BankRec, T.TransferID, C.Category, C.SubCategory, PP.Payee, Currency, ")
        + otherAccountColumn() + QStringLiteral(", ")
        + ctx.strSQLCcy + QStringLiteral(" AS Exchange ") + reportSource() + ctx.sqlWhere
        + splitParentsCondition(keywords) + QStringLiteral(" ORDER BY T.[Date], T.TransactionID");

    std::unordered_map<qint64, QString> dayTexts;
    const QString zeroText = reportAmountText(0);
    auto setAmountOnce = [&](ReportRow& row, int cell, double value) {
        if (value != 0) return ReportTable::setAmount(row, cell, value);
        ReportTable::setText(row, cell, zeroText);
        row.cells[size_t(cell)].number = 0;
    };
    GroupSums groups(ctx.cCurrency, 2);
    double incomeTotal = 0, expenseTotal = 0;
    bool rowsAdded = false;
    {
        db::RecordsetPtr rs = reportRead(sql);
        enum { Account, Id, Amount, Date, Action, Reference, Description, Chk, Rec, Transfer, Other, Category, Sub,
               Payee, Currency, Exchange };
        const FieldIndex f(*rs, {QStringLiteral("Account"), QStringLiteral("TransactionID"), QStringLiteral("Amount"),
                                 QStringLiteral("Date"), QStringLiteral("Action"), QStringLiteral("Reference"),
                                 QStringLiteral("Description"), QStringLiteral("BankChk"), QStringLiteral("BankRec"),
                                 QStringLiteral("TransferID"), QStringLiteral("OtherAccount"),
                                 QStringLiteral("Category"), QStringLiteral("SubCategory"), QStringLiteral("Payee"),
                                 QStringLiteral("Currency"), QStringLiteral("Exchange")});
        for (; !rs->Eof(); rs->MoveNext()) {
            rowsAdded = true;
            const QString currency = f[Currency].toString();
            const double exchange = f[Exchange].toDouble();
            const double amount = f[Amount].toDouble();
            const double income = amount >= 0 ? amount : 0;
            const double expense = amount < 0 ? amount : 0;
            B += exchange * (income + expense);
            incomeTotal += exchange * income;
            expenseTotal += exchange * expense;
            if (n >= 2) {
                groups.add(currency, {exchange * income, exchange * expense});
                for (int j = 1; j <= n; ++j)
                    if (ctx.cCurrency[size_t(j)].compare(currency, Qt::CaseInsensitive) == 0)
                        cOBalance[size_t(j)] += exchange * (income + expense);
            }
            const int id = f[Id].toInt();
            ReportRow& row = table.addDataRow(QString::number(id), f[Account].toString());
            row.icon = QStringLiteral("BLANK");
            fillTransactionCells(row, QDate(), f[Transfer].toInt(), f[Other].toString(), f[Payee].toString(),
                                 id, f[Action].toInt(), f[Category].toString(), f[Sub].toString(),
                                 f[Reference].toString(), f[Description].toString());
            ReportTable::setText(row, 6, statusText(f[Chk].toInt(), f[Rec].toInt()));
            // Most rows carry a zero in one of the two cells, and many rows
            // share a date: their texts are made once per run.
            setAmountOnce(row, 7, income * exchange);
            setAmountOnce(row, 8, std::fabs(expense) * exchange);
            const QDate day = f[Date].toDate();
            if (day.isValid()) {
                auto known = dayTexts.find(day.toJulianDay());
                if (known == dayTexts.end()) {
                    ReportTable::setDate(row, 1, day);
                    dayTexts.emplace(day.toJulianDay(), row.cells[1].text);
                } else {
                    row.cells[1].text = known->second;
                    row.cells[1].number = double(day.toJulianDay());
                }
            }
            if (n == 1) {
                ReportTable::setAmount(row, 9, B);
                ReportTable::setText(row, 10, QString());
            } else {
                for (int j = 1; j <= n; ++j)
                    if (ctx.cCurrency[size_t(j)].compare(currency, Qt::CaseInsensitive) == 0)
                        ReportTable::setAmount(row, 9, cOBalance[size_t(j)]);
                ReportTable::setText(row, 10, currency);
            }
        }
    }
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
