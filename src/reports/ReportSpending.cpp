// Spending by Category, by Payee and by Payment Type: one row per group and
// currency with the number of transactions, the converted income, expense
// and balance, then the bold total rows.
#include "reports/ReportTransactionGenerators.h"

#include <cmath>

#include "platform/db/Ado.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportListingParts.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"
#include "store/StoreSupport.h"
#include "store/clsCorvanta.h"
#include "common/ModCorvanta.h"

namespace cv {

using namespace reportparts;

namespace {

// The sums of the spending reports: per currency (several total rows) or
// in one (a single total row). Columns: records, income, expense (unsigned).
class SpendingTotals {
public:
    explicit SpendingTotals(const ReportContext& ctx)
        : m_ctx(ctx), m_rows(anyAccountList(ctx) ? std::max(1, int(ctx.cAccount.size()) - 1) : 1),
          m_groups(ctx.cCurrency, 3) {}

    int totalRows() const { return m_rows; }
    // The Currency cell of a data row.
    QString currencyCell(const QString& currency) const { return m_rows > 1 ? currency : QString(); }

    void add(const QString& currency, long long records, double income, double expense) {
        m_read = true;
        if (m_rows == 1) {
            m_single[0] += double(records);
            m_single[1] += income;
            m_single[2] += std::fabs(expense);
        } else {
            m_groups.add(currency, {double(records), income, std::fabs(expense)});
        }
    }

    // The total rows after the data rows; the amounts start at `cell`
    // (records, income, expense, total).
    void write(ReportTable& table, int cell) const {
        if (!m_read) return;
        const QString code = reportCurrencyCodeOf(m_ctx);
        for (int i = 1; i <= m_rows; ++i) {
            QString caption;
            if (m_ctx.mShowCurrency) caption = QStringLiteral("Total (") + code + QLatin1Char(')');
            else if (m_rows == 1) caption = QStringLiteral("Total");
            else caption = QStringLiteral("Total (") + m_ctx.cCurrency[size_t(i)] + QLatin1Char(')');
            const double records = m_rows == 1 ? m_single[0] : m_groups.at(i, 0);
            const double income = m_rows == 1 ? m_single[1] : m_groups.at(i, 1);
            const double expense = m_rows == 1 ? m_single[2] : m_groups.at(i, 2);
            ReportRow& row = table.addSummaryRow(caption);
            ReportTable::setCount(row, cell, static_cast<long long>(std::llround(records)), true);
            ReportTable::setAmount(row, cell + 1, income, true);
            ReportTable::setAmount(row, cell + 2, expense, true);
            ReportTable::setAmount(row, cell + 3, income - expense, true);
        }
    }

private:
    const ReportContext& m_ctx;
    int m_rows;
    GroupSums m_groups;
    double m_single[3] = {0, 0, 0};
    bool m_read = false;
};

// Count, expense and income of each group; every transaction once (the
// keyword condition is a subquery, so several keywords multiply nothing).
const QString kSums = QStringLiteral("Count(T.TransactionID) as NRecords, Sum(CASE WHEN T.Amount < 0 THEN T.Amount "
                                     "ELSE 0 END) as [Expense], Sum(CASE WHEN T.Amount > 0 THEN T.Amount ELSE 0 END) "
                                     "as [Income], ");

// The exchange expression is no grouping term: it follows the currency,
// which every group holds (and would be worked out again for every row).
QString groupTail(const ReportContext&, const QString& groupBy) { return QStringLiteral(" GROUP BY ") + groupBy; }

// One data row of a group: key id, row text, then from `cell` on the count
// and the converted income, expense and balance of the record (and the
// currency when there are several totals); its sums go to the totals.
ReportRow& addSumsRow(ReportTable& table, SpendingTotals& totals, const db::Recordset& rs, const QString& id,
                      const QString& text, int cell) {
    const QString currency = rs.value(QStringLiteral("Currency")).toString();
    const double exchange = rs.value(QStringLiteral("Exchange")).toDouble();
    const double income = rs.value(QStringLiteral("Income")).toDouble() * exchange;
    const double expense = rs.value(QStringLiteral("Expense")).toDouble() * exchange;
    const long long records = rs.value(QStringLiteral("NRecords")).toLongLong();
    ReportRow& row = table.addDataRow(id, text);
    ReportTable::setCount(row, cell, records);
    ReportTable::setAmount(row, cell + 1, income);
    ReportTable::setAmount(row, cell + 2, std::fabs(expense));
    ReportTable::setAmount(row, cell + 3, income + expense);
    ReportTable::setText(row, cell + 4, totals.currencyCell(currency));
    totals.add(currency, records, income, expense);
    return row;
}

} // namespace

void DoReportCategory(ReportContext& ctx, ReportTable& table) {
    SpendingTotals totals(ctx);
    const bool parent = ctx.filters && ctx.filters->FilterCategoryParent == 1;
    const QString sql =
        QStringLiteral("SELECT ") + kSums
        + (parent ? QStringLiteral("max(C.CategoryID) as CategoryID, C.Category, '' as SubCategory, Currency, ")
                  : QStringLiteral("C.CategoryID, C.Category, C.SubCategory, Currency, "))
        + ctx.strSQLCcy + QStringLiteral(" AS Exchange ") + reportSource() + ctx.sqlWhere + splitParentsCondition()
        + groupTail(ctx, parent ? QStringLiteral("C.Category, Currency")
                                : QStringLiteral("C.CategoryID, C.Category, C.SubCategory, Currency"))
        + (parent ? QStringLiteral(" ORDER BY C.Category, Currency") : QStringLiteral(" ORDER BY C.Category, C.SubCategory, Currency"));
    for (auto rs = reportRead(sql); !rs->Eof(); rs->MoveNext()) {
        ReportRow& row = addSumsRow(table, totals, *rs, rs->value(QStringLiteral("CategoryID")).toString(),
                                    rs->value(QStringLiteral("Category")).toString(), 2);
        ReportTable::setText(row, 1, rs->value(QStringLiteral("SubCategory")).toString());
    }
    totals.write(table, 2);
}

void DoReportPayee(ReportContext& ctx, ReportTable& table) {
    SpendingTotals totals(ctx);
    // Transfers of one payee and currency form one row per account on the
    // other side (labelled with that account); the payee's other rows form
    // one row; a transfer whose other side is gone, one more (-1).
    const QString other = QStringLiteral(
        "CASE WHEN T.TransferID IS NULL OR T.TransferID = 0 THEN 0 ELSE Coalesce((SELECT XT.AccountID FROM "
        "tblTransactions AS XT WHERE XT.TransactionID = T.TransferID), -1) END");
    const QString sql = QStringLiteral("SELECT ") + kSums + QStringLiteral("PP.PayeeID, PP.Payee, Currency, ") + other
                        + QStringLiteral(" AS OtherSide, Max(T.TransferID) AS TransferID, ") + ctx.strSQLCcy
                        + QStringLiteral(" AS Exchange ") + reportSource() + ctx.sqlWhere
                        + topLevelRowsCondition()
                        + groupTail(ctx, QStringLiteral("PP.PayeeID, PP.Payee, Currency, ") + other)
                        + QStringLiteral(" ORDER BY PP.Payee, PP.PayeeID, Currency, OtherSide");
    clsCorvanta& data = DataObject();
    for (auto rs = reportRead(sql); !rs->Eof(); rs->MoveNext()) {
        const int otherSide = rs->value(QStringLiteral("OtherSide")).toInt();
        const QString label = otherSide == 0 ? rs->value(QStringLiteral("Payee")).toString()
                              : otherSide < 0 ? QString()
                                              : data.GetTransferAccount(rs->value(QStringLiteral("TransferID")).toInt(), 0);
        addSumsRow(table, totals, *rs, rs->value(QStringLiteral("PayeeID")).toString(), label, 1);
    }
    totals.write(table, 1);
}

void DoReportPayments(ReportContext& ctx, ReportTable& table) {
    SpendingTotals totals(ctx);
    const QString sql = QStringLiteral("SELECT ") + kSums + QStringLiteral("P.PaymentID, P.Payment, Currency, ")
                        + ctx.strSQLCcy + QStringLiteral(" AS Exchange ") + reportSource()
                        + QStringLiteral("INNER JOIN tblPayments AS P ON T.PaymentID = P.PaymentID ") + ctx.sqlWhere
                        + topLevelRowsCondition()
                        + groupTail(ctx, QStringLiteral("P.PaymentID, P.Payment, Currency"))
                        + QStringLiteral(" ORDER BY P.Payment, P.PaymentID, Currency");
    for (auto rs = reportRead(sql); !rs->Eof(); rs->MoveNext())
        addSumsRow(table, totals, *rs, rs->value(QStringLiteral("PaymentID")).toString(),
                   rs->value(QStringLiteral("Payment")).toString(), 1);
    totals.write(table, 1);
}

} // namespace cv
