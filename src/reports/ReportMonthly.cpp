// Monthly Spending by Category and by Payee: one line per category (or
// parent category) or payee and currency, its net amount in each calendar
// month January to December (whatever the year) and the year's total.
#include "reports/ReportFrame.h"
#include "reports/ReportGrouping.h"
#include "reports/ReportRunner.h"
#include "platform/SortOrder.h"
#include "platform/db/Ado.h"
#include "reports/ReportFilters.h"
#include "reports/ReportsSummary.h"
#include "store/clsCorvanta.h"

#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace cv {

using namespace reportparts;

namespace {

// A line of a monthly report, summed here as the rows are read (a GROUP
// BY would have the engine sort every row of the report first): its twelve
// calendar months, the texts of the row that names it and its currency's
// factor. A month adds its rows' amounts in the order they are read.
struct MonthLine {
    std::vector<double> months = std::vector<double>(12, 0.0);
    long long id = 0; // the category or payee
    long long currencyId = 0;
    long long otherAccount = 0;
    bool transferred = false;
    long long transferId = 0; // the lowest of the line's transfers
    FoldedText name, subName;
    QString currency;
    double exchange = 1;
    void add(const db::RowReader& r, int month, int amount) {
        if (r.isNull(month) || r.isNull(amount)) return;
        const long long m = r.integer(month);
        if (m >= 1 && m <= 12) months[size_t(m - 1)] += r.number(amount);
    }
};

// The month of the stored ISO date, read before the amount columns.
const QString kMonthColumn = QStringLiteral("CAST(substr(T.[Date],6,2) AS INTEGER) AS M, ");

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
    std::unique_ptr<db::RowReader> r = reportRowReader(
        amountColumns(ctx, kMonthColumn) + QStringLiteral("C.CategoryID, C.Category, C.SubCategory ") + reportSource()
        + ctx.sqlWhere
        + QStringLiteral(" AND T.TransactionID NOT IN (SELECT AllocatedItem FROM tblTransactions WHERE AllocatedItem <> 0) "));
    const AmountColumns at(*r);
    const int month = r->column(QStringLiteral("M"));
    const int categoryId = r->column(QStringLiteral("CategoryID")), category = r->column(QStringLiteral("Category")),
              subCategory = r->column(QStringLiteral("SubCategory"));
    // A line per category and currency row; at the parent level one per
    // category name and currency code, keyed and named by its lowest
    // category id.
    CurrencyClasses currencies;
    std::unordered_map<long long, QString> nameKeys;
    Groups<std::pair<QString, long long>, MonthLine> lines;
    while (r->next()) {
        const long long id = r->integer(categoryId);
        const long long currencyRow = r->integer(at.currencyId);
        auto named = nameKeys.find(id);
        if (named == nameKeys.end())
            named = nameKeys.emplace(id, parentLevel ? foldKey(FoldedText(*r, category)) : QString::number(id)).first;
        const long long currencyKey = parentLevel ? currencies.of(*r, at.currencyId, at.currency) : currencyRow;
        MonthLine& line = lines.at({named->second, currencyKey}, [&](MonthLine& made) {
            made.id = id;
            made.currencyId = currencyRow;
            made.name = FoldedText(*r, category);
            if (!parentLevel) made.subName = FoldedText(*r, subCategory);
            made.currency = r->text(at.currency);
            made.exchange = r->number(at.exchange);
        });
        if (parentLevel && id < line.id) {
            line.id = id;
            line.name = FoldedText(*r, category);
            line.currency = r->text(at.currency);
        }
        line.add(*r, month, at.amount);
    }
    const auto ordered = lines.sorted([&](const MonthLine& a, const MonthLine& b) {
        int c = compareFolded(a.name, b.name);
        if (c == 0 && !parentLevel) c = compareFolded(a.subName, b.subName);
        if (c == 0) c = sortorder::compareText(a.currency, b.currency);
        if (c != 0) return c < 0;
        return a.id != b.id ? a.id < b.id : a.currencyId < b.currencyId;
    });
    const bool showCurrency = frame.currencyCount() > 1 && !frame.converted();
    for (const MonthLine* line : ordered) {
        frame.setDataRead();
        frame.addTotals(line->currency, line->exchange, line->months);
        ReportRow& row = table.addDataRow(QString::number(line->id), line->name.text);
        ReportTable::setText(row, 1, parentLevel ? QString() : line->subName.text);
        writeMonths(row, 2, times(line->months, line->exchange), false);
        ReportTable::setText(row, 15, showCurrency ? line->currency : QString());
    }
    writeMonthlySummary(frame, 2);
}

void DoReportPayeeMonthly(ReportContext& ctx, ReportTable& table) {
    ReportFrame frame(ctx, table, 12);
    // A transfer's line is the account on the other side: transfers of one
    // payee and currency make one line per such account.
    const QString otherAccount = QStringLiteral(
        "(CASE WHEN IFNULL(T.TransferID, 0) <> 0 THEN IFNULL((SELECT T2.AccountID FROM tblTransactions T2 WHERE "
        "T2.TransactionID = T.TransferID), -1) ELSE 0 END)");
    std::unique_ptr<db::RowReader> r =
        reportRowReader(amountColumns(ctx, kMonthColumn) + QStringLiteral("PP.PayeeID, PP.Payee, T.TransferID, ") + otherAccount
                        + QStringLiteral(" AS OtherAccount ") + reportSource() + ctx.sqlWhere + topLevelRowsCondition());
    const AmountColumns at(*r);
    const int month = r->column(QStringLiteral("M"));
    const int payeeId = r->column(QStringLiteral("PayeeID")), payee = r->column(QStringLiteral("Payee")),
              transferId = r->column(QStringLiteral("TransferID")), other = r->column(QStringLiteral("OtherAccount"));
    Groups<std::tuple<long long, long long, long long>, MonthLine> lines;
    while (r->next()) {
        const long long id = r->integer(payeeId), currencyRow = r->integer(at.currencyId), side = r->integer(other);
        MonthLine& line = lines.at({id, currencyRow, side}, [&](MonthLine& made) {
            made.id = id;
            made.currencyId = currencyRow;
            made.otherAccount = side;
            made.name = FoldedText(*r, payee);
            made.currency = r->text(at.currency);
            made.exchange = r->number(at.exchange);
        });
        if (!r->isNull(transferId)) {
            const long long transfer = r->integer(transferId);
            if (!line.transferred || transfer < line.transferId) line.transferId = transfer;
            line.transferred = true;
        }
        line.add(*r, month, at.amount);
    }
    const auto ordered = lines.sorted([](const MonthLine& a, const MonthLine& b) {
        int c = compareFolded(a.name, b.name);
        if (c == 0) c = sortorder::compareText(a.currency, b.currency);
        if (c != 0) return c < 0;
        if (a.id != b.id) return a.id < b.id;
        return a.otherAccount != b.otherAccount ? a.otherAccount < b.otherAccount : a.currencyId < b.currencyId;
    });
    const bool showCurrency = frame.currencyCount() > 1 && !frame.converted();
    clsCorvanta data;
    for (const MonthLine* line : ordered) {
        frame.setDataRead();
        frame.addTotals(line->currency, line->exchange, line->months);
        const QString label = line->otherAccount != 0 ? data.GetTransferAccount(int(line->transferId), 0)
                                                      : line->name.text;
        ReportRow& row = table.addDataRow(QString::number(line->id), label);
        writeMonths(row, 1, times(line->months, line->exchange), false);
        ReportTable::setText(row, 14, showCurrency ? line->currency : QString());
    }
    writeMonthlySummary(frame, 1);
}

} // namespace cv
