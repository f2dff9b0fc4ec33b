// Monthly Spending by Category and by Payee: one line per category (or
// parent category) or payee and currency, its net amount in each calendar
// month January to December (whatever the year) and the year's total.
#include "reports/ReportFrame.h"
#include "reports/ReportFilters.h"
#include "reports/ReportsSummary.h"
#include "store/clsCorvanta.h"

namespace cv {

namespace {

// The twelve month columns [JAN] .. [DEC]: the sum of the amounts of that
// calendar month, read from the stored ISO date.
QString monthColumns() {
    static const char* names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    QString s;
    for (int m = 1; m <= 12; ++m) {
        // Compared as numbers: the date column's case-blind collation would
        // otherwise be called twelve times a row.
        s += QStringLiteral("SUM(CASE WHEN CAST(substr(T.[Date],6,2) AS INTEGER) = %1 THEN T.Amount ELSE 0 END) AS "
                            "[%2], ")
                 .arg(m)
                 .arg(QLatin1String(names[m - 1]));
    }
    return s;
}

std::vector<double> monthValues(const db::Recordset& rs) {
    static const char* names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    std::vector<double> v(12);
    for (int m = 0; m < 12; ++m) v[size_t(m)] = reportNumber(rs, QLatin1String(names[m]));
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
            ? reportFrameQuery(ctx, monthColumns() + QStringLiteral("MIN(C.CategoryID) AS CategoryID, C.Category, "
                                                                    "'' AS SubCategory, CC.Currency"),
                               ownCondition, QStringLiteral("C.Category, CC.Currency"),
                               QStringLiteral("ORDER BY C.Category, CC.Currency"))
            : reportFrameQuery(ctx, monthColumns() + QStringLiteral("C.CategoryID, C.Category, C.SubCategory, "
                                                                    "CC.Currency"),
                               ownCondition, QStringLiteral("C.CategoryID, CC.CurrencyID"),
                               QStringLiteral("ORDER BY C.Category, C.SubCategory, CC.Currency, C.CategoryID"));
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
    const QString sql = reportFrameQuery(
        ctx,
        monthColumns() + QStringLiteral("PP.PayeeID, PP.Payee, MIN(T.TransferID) AS TransferID, ") + otherAccount
            + QStringLiteral(" AS OtherAccount, CC.Currency"),
        topLevelRowsCondition(), QStringLiteral("PP.PayeeID, CC.CurrencyID, ") + otherAccount,
        QStringLiteral("ORDER BY PP.Payee, CC.Currency, PP.PayeeID, OtherAccount"));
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
