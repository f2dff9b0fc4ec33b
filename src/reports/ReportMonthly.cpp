// Monthly Spending by Category and by Payee: one line per category (or
// parent category) or payee and currency, its net amount in each calendar
// month January to December (whatever the year) and the year's total.
#include "reports/ReportFrame.h"
#include "reports/ReportFilters.h"
#include "reports/ReportsSummary.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {

// The names of the month columns.
const char* const kMonthNames[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The twelve month columns [JAN] .. [DEC] over rows already summed per
// month: M, the month, and S, the sum of its amounts.
QString pivotedMonthColumns() {
    QString s;
    for (int m = 1; m <= 12; ++m)
        s += QStringLiteral("SUM(CASE WHEN M = %1 THEN S ELSE 0 END) AS [%2], ").arg(m).arg(QLatin1String(kMonthNames[m - 1]));
    return s;
}

// A monthly report's query. The rows are summed per line and month first
// (`columns` and `groupBy` over the shared source, with the month M and its
// sum S), so that a row's month is worked out once rather than once for each
// of the twelve columns; then each line takes its months side by side
// (`lineColumns` and `lineGroupBy` over those sums, with the exchange
// expression). A month's sum adds the same amounts in the same order as a
// column over the whole rows would.
QString monthlyQuery(const ReportContext& ctx, const QString& columns, const QString& ownCondition,
                     const QString& groupBy, const QString& lineColumns, const QString& lineGroupBy,
                     const QString& orderBy) {
    const QString month = QStringLiteral("CAST(substr(T.[Date],6,2) AS INTEGER)");
    const QString perMonth = QStringLiteral("Select ") + month + QStringLiteral(" AS M, SUM(T.Amount) AS S, ")
                             + columns + QLatin1Char(' ') + reportSource() + ctx.sqlWhere + ownCondition
                             + QStringLiteral(" GROUP BY ") + groupBy + QStringLiteral(", ") + month;
    return QStringLiteral("Select ") + pivotedMonthColumns() + lineColumns + QStringLiteral(", ") + ctx.strSQLCcy
           + QStringLiteral(" AS Exchange FROM (") + perMonth + QStringLiteral(") GROUP BY ") + lineGroupBy
           + QLatin1Char(' ') + orderBy;
}

std::vector<double> monthValues(const db::Recordset& rs) {
    std::vector<double> v(12);
    for (int m = 0; m < 12; ++m) v[size_t(m)] = reportNumber(rs, QLatin1String(kMonthNames[m]));
    return v;
}

// Months from cell `first`, then their total.
void writeMonths(ReportRow& row, int first, const std::vector<double>& months, bool bold) {
    double total = 0;
    for (int m = 0; m < 12; ++m) {
        ReportTable::setAmount(row, first + m, months[size_t(m)], bold);
        total += months[size_t(m)];
    }
    ReportTable::setAmount(row, first + 12, total, bold);
}

void writeMonthlySummary(ReportFrame& frame, int first) {
    if (!frame.dataRead()) return;
    for (const ReportFrame::SummaryLine& line : frame.summaryLines(true)) {
        ReportRow& row = frame.table().addSummaryRow(line.label);
        writeMonths(row, first, line.amounts, true);
    }
}

std::vector<double> times(std::vector<double> v, double factor) {
    for (double& x : v) x *= factor;
    return v;
}

} // namespace

void DoReportCategoryMonthly(ReportContext& ctx, ReportTable& table) {
    ReportFrame frame(ctx, table, 12);
    const bool parentLevel = ctx.filters && ctx.filters->FilterCategoryParent == 1;
    // Split transactions count through their items: the parents stay out.
    const QString ownCondition = QStringLiteral(
        " AND T.TransactionID NOT IN (SELECT AllocatedItem FROM tblTransactions WHERE AllocatedItem <> 0) ");
    // At the parent level a category's rows fold into one line per currency,
    // keyed by the category's first row.
    const QString sql =
        parentLevel
            ? monthlyQuery(ctx, QStringLiteral("MIN(C.CategoryID) AS CategoryID, C.Category, CC.Currency"), ownCondition,
                           QStringLiteral("C.Category, CC.Currency"),
                           QStringLiteral("MIN(CategoryID) AS CategoryID, Category, '' AS SubCategory, Currency"),
                           QStringLiteral("Category, Currency"), QStringLiteral("ORDER BY Category, Currency"))
            : monthlyQuery(ctx, QStringLiteral("C.CategoryID, C.Category, C.SubCategory, CC.CurrencyID, CC.Currency"),
                           ownCondition, QStringLiteral("C.CategoryID, CC.CurrencyID"),
                           QStringLiteral("CategoryID, Category, SubCategory, Currency"),
                           QStringLiteral("CategoryID, CurrencyID"),
                           QStringLiteral("ORDER BY Category, SubCategory, Currency, CategoryID"));
    const bool showCurrency = frame.currencyCount() > 1 && !frame.converted();
    frame.walk(sql, [&](db::Recordset& rs) {
        const double exchange = reportNumber(rs, QStringLiteral("Exchange"));
        const QString currency = reportText(rs, QStringLiteral("Currency"));
        const std::vector<double> months = monthValues(rs);
        frame.addTotals(currency, exchange, months);
        ReportRow& row = table.addDataRow(reportText(rs, QStringLiteral("CategoryID")),
                                          reportText(rs, QStringLiteral("Category")));
        ReportTable::setText(row, 1, parentLevel ? QString() : reportText(rs, QStringLiteral("SubCategory")));
        writeMonths(row, 2, times(months, exchange), false);
        ReportTable::setText(row, 15, showCurrency ? currency : QString());
    });
    writeMonthlySummary(frame, 2);
}

void DoReportPayeeMonthly(ReportContext& ctx, ReportTable& table) {
    ReportFrame frame(ctx, table, 12);
    // A transfer's line is the account on the other side: transfers of one
    // payee and currency make one line per such account.
    const QString otherAccount = QStringLiteral(
        "(CASE WHEN IFNULL(T.TransferID, 0) <> 0 THEN IFNULL((SELECT T2.AccountID FROM tblTransactions T2 WHERE "
        "T2.TransactionID = T.TransferID), -1) ELSE 0 END)");
    const QString sql = monthlyQuery(
        ctx,
        QStringLiteral("PP.PayeeID, PP.Payee, MIN(T.TransferID) AS TransferID, ") + otherAccount
            + QStringLiteral(" AS OtherAccount, CC.CurrencyID, CC.Currency"),
        topLevelRowsCondition(), QStringLiteral("PP.PayeeID, CC.CurrencyID, ") + otherAccount,
        QStringLiteral("PayeeID, Payee, MIN(TransferID) AS TransferID, OtherAccount, Currency"),
        QStringLiteral("PayeeID, CurrencyID, OtherAccount"),
        QStringLiteral("ORDER BY Payee, Currency, PayeeID, OtherAccount"));
    const bool showCurrency = frame.currencyCount() > 1 && !frame.converted();
    clsCorvanta data;
    frame.walk(sql, [&](db::Recordset& rs) {
        const double exchange = reportNumber(rs, QStringLiteral("Exchange"));
        const QString currency = reportText(rs, QStringLiteral("Currency"));
        const std::vector<double> months = monthValues(rs);
        frame.addTotals(currency, exchange, months);
        const int transferId = int(reportNumber(rs, QStringLiteral("TransferID")));
        const QString label = int(reportNumber(rs, QStringLiteral("OtherAccount"))) != 0
                                  ? data.GetTransferAccount(transferId, 0)
                                  : reportText(rs, QStringLiteral("Payee"));
        ReportRow& row = table.addDataRow(reportText(rs, QStringLiteral("PayeeID")), label);
        writeMonths(row, 1, times(months, exchange), false);
        ReportTable::setText(row, 14, showCurrency ? currency : QString());
    });
    writeMonthlySummary(frame, 1);
}

} // namespace cv
