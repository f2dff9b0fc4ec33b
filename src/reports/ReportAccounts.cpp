// Account Summary: every account of the report with its income and expense
// within the report's conditions and its balance at the end of the period
// (opening balance, the balance brought forward from before the start date,
// the holdings with the Investment option, and the period's net amount).
#include <QVariant>

#include <cmath>
#include <memory>
#include <unordered_map>

#include "common/DateFormats.h"
#include "platform/db/Ado.h"
#include "reports/ReportConditions.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportsSummary.h"
#include "store/StoreSupport.h"

namespace cv {

namespace {

struct Period {
    double income = 0;
    double expense = 0; // 0 or less
};

// The top-level rows of each account that pass `where`, summed here as
// they are read (one pass for all accounts, where a query per account would
// scan the ledger once per account and a GROUP BY would have the engine
// sort every row first).
std::unordered_map<int, Period> periodByAccount(const QString& where) {
    std::unordered_map<int, Period> out;
    std::unique_ptr<db::RowReader> r = reportRowReader(QStringLiteral("SELECT T.AccountID, T.Amount ") + reportSource()
                                                       + where + QStringLiteral(" AND T.AllocatedItem = 0 "));
    const int account = r->column(QStringLiteral("AccountID")), amount = r->column(QStringLiteral("Amount"));
    int lastAccount = 0;
    Period* last = nullptr;
    while (r->next()) {
        const int id = int(r->integer(account));
        if (!last || id != lastAccount) {
            last = &out[id];
            lastAccount = id;
        }
        const double value = r->number(amount); // Null adds nothing
        if (value < 0) last->expense += value;
        else last->income += value;
    }
    return out;
}

} // namespace

void DoReportAccounts(ReportContext& ctx, ReportTable& table) {
    const ReportFilters* filters = ctx.filters;
    const ReportInputs* inputs = ctx.inputs;
    const bool filterDate = filters && filters->FilterDate;
    const bool includeInvestments = inputs && inputs->includeInvestments;
    const int n = ctx.currencyCount();

    // One group per currency when any currency keeps its own accounts;
    // one group when every currency is converted.
    bool anyAccounts = false;
    for (const QString& ids : ctx.cAccount) anyAccounts = anyAccounts || !ids.isEmpty();
    const int m = anyAccounts ? n : 1;
    std::vector<double> income(size_t(n) + 1, 0.0), expense(size_t(n) + 1, 0.0);
    std::vector<double> balance = ctx.cOBalance;
    balance.resize(size_t(n) + 1, 0.0);
    auto slotOf = [&](const QString& currency) {
        for (int i = 1; i <= m && i <= n; ++i)
            if (ctx.cCurrency[size_t(i)].compare(currency, Qt::CaseInsensitive) == 0) return i;
        return 0;
    };

    const std::unordered_map<int, Period> period = periodByAccount(ctx.sqlWhere);
    // Before the start date, under every other condition of the report. The
    // condition is built from its parts without the date range, so no text
    // filter can spoil it.
    std::unordered_map<int, Period> before;
    if (filterDate)
        before = periodByAccount((ctx.sqlWhereUndated.isEmpty() ? QStringLiteral(" WHERE 1 = 1 ") : ctx.sqlWhereUndated)
                                 + QStringLiteral("AND T.[Date] < #")
                                 + FormatSQLDate(QVariant(ctx.sStartDate)) + QStringLiteral("# "));

    const QString accountClause =
        reportAccountClause(filters ? filters->FilterAccount : QString(), inputs && inputs->showClosedAccounts);
    db::RecordsetPtr rs = reportRead(
        QStringLiteral("SELECT A.AccountID, A.Account, A.OpeningBalance, CU.Currency, ") + ctx.strSQLCcy
        + QStringLiteral(" AS Exchange FROM tblCurrency AS CU INNER JOIN tblAccounts AS A ON CU.CurrencyID = "
                         "A.CurrencyId ")
        + accountClause + QStringLiteral(" ORDER BY A.AccountID"));

    bool dataRead = false;
    double totalIncome = 0, totalExpense = 0, totalBalance = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        dataRead = true;
        const int account = rs->value(QStringLiteral("AccountID")).toInt();
        const double x = reportNumber(*rs, QStringLiteral("Exchange"));
        const QString currency = reportText(*rs, QStringLiteral("Currency"));
        const int slot = m > 1 ? slotOf(currency) : 0;
        double b = 0;
        if (filterDate) {
            const auto it = before.find(account);
            if (it != before.end()) {
                const double forward = (it->second.income + it->second.expense) * x;
                b += forward;
                if (slot) balance[size_t(slot)] += forward;
            }
        }
        b += reportNumber(*rs, QStringLiteral("OpeningBalance")) * x;
        // The run read every account's holdings once already.
        if (includeInvestments) b += ctx.holdings.value(account, 0.0) * x;

        ReportRow& row = table.addDataRow(QString::number(account), reportText(*rs, QStringLiteral("Account")));
        const auto p = period.find(account);
        if (p != period.end()) {
            const double in = p->second.income * x, out = p->second.expense * x;
            totalIncome += in;
            totalExpense += out;
            if (slot) {
                income[size_t(slot)] += in;
                expense[size_t(slot)] += out;
                balance[size_t(slot)] += in + out;
            }
            b += in + out;
            ReportTable::setAmount(row, 1, in);
            ReportTable::setAmount(row, 2, std::fabs(out));
        } else {
            ReportTable::setAmount(row, 1, 0);
            ReportTable::setAmount(row, 2, 0);
        }
        ReportTable::setAmount(row, 3, b);
        ReportTable::setText(row, 4, m > 1 ? currency : QString());
        totalBalance += b;
    }
    if (!dataRead) return;

    const QString reportCode = reportCurrencyCodeOf(ctx);
    auto summary = [&](const QString& label, double in, double out, double bal) {
        ReportRow& row = table.addSummaryRow(label);
        ReportTable::setAmount(row, 1, in, true);
        ReportTable::setAmount(row, 2, std::fabs(out), true);
        ReportTable::setAmount(row, 3, bal, true);
    };
    if (m > 1) {
        for (int i = 1; i <= m; ++i)
            summary(reportTotalLabel(ctx.mShowCurrency ? reportCode : ctx.cCurrency[size_t(i)]), income[size_t(i)],
                    expense[size_t(i)], balance[size_t(i)]);
    } else {
        summary(ctx.mShowCurrency ? reportTotalLabel(reportCode) : QStringLiteral("Total"), totalIncome, totalExpense,
                totalBalance);
    }
}

} // namespace cv
