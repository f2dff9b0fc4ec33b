// Monthly Cash Flow: money in, money out and the difference for every
// calendar month that has transactions, per currency or converted into the
// report currency.
#include <cmath>

#include <memory>
#include <utility>

#include "platform/Locale.h"
#include "platform/SortOrder.h"
#include "platform/db/Ado.h"
#include "reports/ReportFrame.h"
#include "reports/ReportGrouping.h"
#include "reports/ReportsSummary.h"

namespace cv {

using namespace reportparts;

namespace {

// The month of a record: 202403 gives the key id "32024" (month without a
// leading zero, then the year) and the text "2024 March".
struct Month {
    QString id;
    QString text;
};

Month monthOf(long long yearMonth) {
    const QString year = QString::number(yearMonth / 100).rightJustified(4, QLatin1Char('0'));
    const int month = int(yearMonth % 100);
    return {QString::number(month) + year, year + QLatin1Char(' ') + regionalMonthName(month)};
}

void writeMonthRow(ReportTable& table, const Month& m, double income, double expense, const QString& currency) {
    ReportRow& row = table.addDataRow(m.id, m.text);
    ReportTable::setAmount(row, 1, income);
    ReportTable::setAmount(row, 2, expense);
    ReportTable::setAmount(row, 3, income - expense);
    ReportTable::setText(row, 4, currency);
}

// A month and currency row of the report, summed here as the rows are
// read: a GROUP BY would have the engine sort every row of the report first.
struct MonthSums {
    long long yearMonth = 0;
    long long currencyId = 0;
    QString currency;
    double exchange = 1;
    double income = 0, expense = 0; // the expense 0 or less
};

} // namespace

void DoReportCashFlow(ReportContext& ctx, ReportTable& table) {
    // Slots hold income and the expense as a positive amount.
    ReportFrame frame(ctx, table, 2);
    // The month from the stored ISO date as the number yyyymm, so that the
    // rows' months are integers, not texts.
    const QString month = QStringLiteral(
        "(CAST(substr(T.[Date],1,4) AS INTEGER) * 100 + CAST(substr(T.[Date],6,2) AS INTEGER)) AS SYEAR, ");
    std::unique_ptr<db::RowReader> r = reportRowReader(amountColumns(ctx, month) + QStringLiteral("T.TransactionID ")
                                                       + reportSource() + ctx.sqlWhere
                                                       + QStringLiteral(" AND T.AllocatedItem = 0 "));
    const AmountColumns at(*r);
    const int yearMonthColumn = r->column(QStringLiteral("SYEAR"));
    Groups<std::pair<long long, long long>, MonthSums> months;
    while (r->next()) {
        const long long yearMonth = r->integer(yearMonthColumn);
        MonthSums& sums = months.at({yearMonth, r->integer(at.currencyId)}, [&](MonthSums& made) {
            made.yearMonth = yearMonth;
            made.currencyId = r->integer(at.currencyId);
            made.currency = r->text(at.currency);
            made.exchange = r->number(at.exchange);
        });
        const double amount = r->number(at.amount); // Null adds nothing
        if (amount > 0) sums.income += amount;
        else if (amount < 0) sums.expense += amount;
    }
    // By month, then by currency code as the data file's collation orders it.
    const auto ordered = months.sorted([](const MonthSums& a, const MonthSums& b) {
        if (a.yearMonth != b.yearMonth) return a.yearMonth < b.yearMonth;
        const int c = sortorder::compareText(a.currency, b.currency);
        return c != 0 ? c < 0 : a.currencyId < b.currencyId;
    });

    const bool converted = frame.converted();
    const QString reportCode = frame.reportCurrencyCode();
    long long previous = 0;
    Month previousMonth;
    double monthIncome = 0, monthExpense = 0;
    for (const MonthSums* m : ordered) {
        frame.setDataRead();
        const long long yearMonth = m->yearMonth;
        const double income = m->income;
        const double expense = std::fabs(m->expense);
        const double exchange = m->exchange;
        frame.addTotals(m->currency, exchange, {income, expense});
        if (!converted) {
            writeMonthRow(table, monthOf(yearMonth), income, expense, m->currency);
            continue;
        }
        // Converted: the currencies of one month make one row.
        if (yearMonth == previous) {
            monthIncome += income * exchange;
            monthExpense += expense * exchange;
            continue;
        }
        if (previous != 0) writeMonthRow(table, previousMonth, monthIncome, monthExpense, reportCode);
        previous = yearMonth;
        previousMonth = monthOf(yearMonth);
        monthIncome = income * exchange;
        monthExpense = expense * exchange;
    }
    if (converted && previous != 0)
        writeMonthRow(table, previousMonth, monthIncome, monthExpense, reportCode);

    if (!frame.dataRead()) return;
    // "Total (code)" also with one currency.
    for (const ReportFrame::SummaryLine& line : frame.summaryLines(false)) {
        ReportRow& row = table.addSummaryRow(line.label);
        ReportTable::setAmount(row, 1, line.amounts[0], true);
        ReportTable::setAmount(row, 2, line.amounts[1], true);
        ReportTable::setAmount(row, 3, line.amounts[0] - line.amounts[1], true);
    }
}

} // namespace cv
