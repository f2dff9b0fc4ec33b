// Spending by Category, by Payee and by Payment Type: one row per group and
// currency with the number of transactions, the converted income, expense
// and balance, then the bold total rows.
#include "reports/ReportTransactionGenerators.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/SortOrder.h"
#include "platform/db/Ado.h"
#include "reports/ReportFilters.h"
#include "reports/ReportFrame.h"
#include "reports/ReportGrouping.h"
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

// A group of a spending report: its transactions summed in the order the
// engine reads them, with the texts of its first row.
struct SpendingGroup {
    long long records = 0;
    double expense = 0; // the negative amounts (a sum below zero)
    double income = 0;  // the positive amounts
    double exchange = 1;
    QString currency;
    void add(const db::RowReader& r, int amount) {
        ++records;
        if (r.isNull(amount)) return;
        const double value = r.number(amount);
        if (value < 0) expense += value;
        else if (value > 0) income += value;
    }
};

// One data row of a group: key id, row text, then from `cell` on the count
// and the converted income, expense and balance of the group (and the
// currency when there are several totals); its sums go to the totals.
ReportRow& addSumsRow(ReportTable& table, SpendingTotals& totals, const SpendingGroup& g, const QString& id,
                      const QString& text, int cell) {
    const double income = g.income * g.exchange;
    const double expense = g.expense * g.exchange;
    ReportRow& row = table.addDataRow(id, text);
    ReportTable::setCount(row, cell, g.records);
    ReportTable::setAmount(row, cell + 1, income);
    ReportTable::setAmount(row, cell + 2, std::fabs(expense));
    ReportTable::setAmount(row, cell + 3, income + expense);
    ReportTable::setText(row, cell + 4, totals.currencyCell(g.currency));
    totals.add(g.currency, g.records, income, expense);
    return row;
}

// The groups are summed here rather than by a GROUP BY: the engine would
// sort every row of the listing for it, most of the time of a long report,
// where here each row is added to its group as it is read and only the
// groups are put in order. Counts and sums are those of the grouped query
// (every transaction once: the keyword condition is a subquery), and the
// order is its ORDER BY under the case-blind collation.

} // namespace

void DoReportCategory(ReportContext& ctx, ReportTable& table) {
    SpendingTotals totals(ctx);
    const bool parent = ctx.filters && ctx.filters->FilterCategoryParent == 1;
    std::unique_ptr<db::RowReader> r = reportRowReader(
        amountColumns(ctx) + QStringLiteral("C.CategoryID, C.Category, C.SubCategory ") + reportSource() + ctx.sqlWhere
        + splitParentsCondition());
    const AmountColumns at(*r);
    const int categoryId = r->column(QStringLiteral("CategoryID")), category = r->column(QStringLiteral("Category")),
              subCategory = r->column(QStringLiteral("SubCategory"));
    struct Group : SpendingGroup {
        long long id = 0;
        FoldedText category, subCategory;
    };
    CurrencyClasses currencies;
    // Per category (or, at the parent level, per category name) and currency.
    Groups<std::pair<QString, int>, Group> groups;
    std::unordered_map<long long, QString> nameKeys; // category id -> its key
    while (r->next()) {
        const int cls = currencies.of(*r, at.currencyId, at.currency);
        const long long id = r->integer(categoryId);
        auto named = nameKeys.find(id);
        if (named == nameKeys.end())
            named = nameKeys.emplace(id, parent ? foldKey(FoldedText(*r, category)) : QString::number(id)).first;
        Group& g = groups.at({named->second, cls}, [&](Group& made) {
            made.id = id;
            made.category = FoldedText(*r, category);
            if (!parent) made.subCategory = FoldedText(*r, subCategory);
            made.currency = currencies.text(cls).text;
            made.exchange = r->number(at.exchange);
        });
        // At the parent level the line takes the key and name of its
        // highest category id, as max() picks its row.
        if (parent && id > g.id) {
            g.id = id;
            g.category = FoldedText(*r, category);
            g.currency = r->text(at.currency);
        }
        g.add(*r, at.amount);
    }
    const auto ordered = groups.sorted([&](const Group& a, const Group& b) {
        int c = compareFolded(a.category, b.category);
        if (c == 0 && !parent) c = compareFolded(a.subCategory, b.subCategory);
        if (c == 0) c = sortorder::compareText(a.currency, b.currency);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    for (const Group* g : ordered) {
        ReportRow& row = addSumsRow(table, totals, *g, QString::number(g->id), g->category.text, 2);
        ReportTable::setText(row, 1, parent ? QString() : g->subCategory.text);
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
    std::unique_ptr<db::RowReader> r =
        reportRowReader(amountColumns(ctx) + QStringLiteral("PP.PayeeID, PP.Payee, T.TransferID, ") + other
                        + QStringLiteral(" AS OtherSide ") + reportSource() + ctx.sqlWhere + topLevelRowsCondition());
    const AmountColumns at(*r);
    const int payeeId = r->column(QStringLiteral("PayeeID")), payee = r->column(QStringLiteral("Payee")),
              transferId = r->column(QStringLiteral("TransferID")), otherSide = r->column(QStringLiteral("OtherSide"));
    struct Group : SpendingGroup {
        long long id = 0;
        long long otherSide = 0;
        FoldedText payee;
        bool transferred = false;
        long long transferId = 0; // the highest of the group
    };
    CurrencyClasses currencies;
    Groups<std::tuple<long long, int, long long>, Group> groups;
    while (r->next()) {
        const int cls = currencies.of(*r, at.currencyId, at.currency);
        const long long id = r->integer(payeeId), side = r->integer(otherSide);
        Group& g = groups.at({id, cls, side}, [&](Group& made) {
            made.id = id;
            made.otherSide = side;
            made.payee = FoldedText(*r, payee);
            made.currency = currencies.text(cls).text;
            made.exchange = r->number(at.exchange);
        });
        if (!r->isNull(transferId)) {
            const long long transfer = r->integer(transferId);
            if (!g.transferred || transfer > g.transferId) g.transferId = transfer;
            g.transferred = true;
        }
        g.add(*r, at.amount);
    }
    const auto ordered = groups.sorted([](const Group& a, const Group& b) {
        int c = compareFolded(a.payee, b.payee);
        if (c == 0 && a.id != b.id) return a.id < b.id;
        if (c == 0) c = sortorder::compareText(a.currency, b.currency);
        return c != 0 ? c < 0 : a.otherSide < b.otherSide;
    });
    clsCorvanta& data = DataObject();
    for (const Group* g : ordered) {
        const QString label = g->otherSide == 0 ? g->payee.text
                              : g->otherSide < 0 ? QString()
                                                 : data.GetTransferAccount(int(g->transferId), 0);
        addSumsRow(table, totals, *g, QString::number(g->id), label, 1);
    }
    totals.write(table, 1);
}

void DoReportPayments(ReportContext& ctx, ReportTable& table) {
    SpendingTotals totals(ctx);
    std::unique_ptr<db::RowReader> r = reportRowReader(
        amountColumns(ctx) + QStringLiteral("P.PaymentID, P.Payment ") + reportSource()
        + QStringLiteral("INNER JOIN tblPayments AS P ON T.PaymentID = P.PaymentID ") + ctx.sqlWhere
        + topLevelRowsCondition());
    const AmountColumns at(*r);
    const int paymentId = r->column(QStringLiteral("PaymentID")), payment = r->column(QStringLiteral("Payment"));
    struct Group : SpendingGroup {
        long long id = 0;
        FoldedText payment;
    };
    CurrencyClasses currencies;
    Groups<std::pair<long long, int>, Group> groups;
    while (r->next()) {
        const int cls = currencies.of(*r, at.currencyId, at.currency);
        const long long id = r->integer(paymentId);
        Group& g = groups.at({id, cls}, [&](Group& made) {
            made.id = id;
            made.payment = FoldedText(*r, payment);
            made.currency = currencies.text(cls).text;
            made.exchange = r->number(at.exchange);
        });
        g.add(*r, at.amount);
    }
    const auto ordered = groups.sorted([](const Group& a, const Group& b) {
        int c = compareFolded(a.payment, b.payment);
        if (c == 0 && a.id != b.id) return a.id < b.id;
        if (c == 0) c = sortorder::compareText(a.currency, b.currency);
        return c < 0;
    });
    for (const Group* g : ordered) addSumsRow(table, totals, *g, QString::number(g->id), g->payment.text, 1);
    totals.write(table, 1);
}

} // namespace cv
