// Monthly Cash Flow: money in, money out and the difference for every
// calendar month that has transactions, per currency or converted into the
// report currency.
#include <cmath>

#include "platform/Locale.h"
#include "reports/ReportFrame.h"
#include "reports/ReportsSummary.h"

namespace cv {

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

} // namespace

void DoReportCashFlow(ReportContext& ctx, ReportTable& table) {
    // Slots hold income and the expense as a positive amount.
    ReportFrame frame(ctx, table, 2);
    // The month from the stored ISO date as the number yyyymm: no text is
    // joined with "+", and grouping 100 000 rows compares integers, not
    // texts under the case-blind collation.
    const QString month =
        QStringLiteral("(CAST(substr(T.[Date],1,4) AS INTEGER) * 100 + CAST(substr(T.[Date],6,2) AS INTEGER))");
    const QString sql = reportFrameQuery(
        ctx,
        month + QStringLiteral(" AS SYEAR, SUM(CASE WHEN T.Amount > 0 THEN T.Amount ELSE 0 END) AS Income, "
                               "SUM(CASE WHEN T.Amount < 0 THEN T.Amount ELSE 0 END) AS Expense, CC.Currency"),
        QStringLiteral(" AND T.AllocatedItem = 0 "), month + QStringLiteral(", CC.CurrencyID"),
        QStringLiteral("ORDER BY SYEAR, CC.Currency"));

    const bool converted = frame.converted();
    const QString reportCode = frame.reportCurrencyCode();
    long long previous = 0;
    Month previousMonth;
    double monthIncome = 0, monthExpense = 0;
    frame.walk(sql, [&](db::Recordset& rs) {
        const long long yearMonth = rs.value(QStringLiteral("SYEAR")).toLongLong();
        const double income = reportNumber(rs, QStringLiteral("Income"));
        const double expense = std::fabs(reportNumber(rs, QStringLiteral("Expense")));
        const double exchange = reportNumber(rs, QStringLiteral("Exchange"));
        const QString currency = reportText(rs, QStringLiteral("Currency"));
        frame.addTotals(currency, exchange, {income, expense});
        if (!converted) {
            writeMonthRow(table, monthOf(yearMonth), income, expense, currency);
            return;
        }
        // Converted: the currencies of one month make one row.
        if (yearMonth == previous) {
            monthIncome += income * exchange;
            monthExpense += expense * exchange;
            return;
        }
        if (previous != 0) writeMonthRow(table, previousMonth, monthIncome, monthExpense, reportCode);
        previous = yearMonth;
        previousMonth = monthOf(yearMonth);
        monthIncome = income * exchange;
        monthExpense = expense * exchange;
    });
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
