/*
 * Builds and runs the queries of the report generators and turns the totals gathered on the way
 * into summary lines. A frame's walk() reads through reportRead(), which shows the SQL to the
 * observer first; the callback writes rows and adds amounts to the frame's totals. The summary
 * methods then read those totals, so they belong after the walk.
 */
#include "reports/ReportFrame.h"

#include "common/ModCorvanta.h"
#include "reports/ReportConditions.h"
#include "reports/ReportCurrency.h"
#include "store/StoreSupport.h"

namespace cv {

QString reportTotalLabel(const QString& code) { return QStringLiteral("Total (") + code + QLatin1Char(')'); }

QString reportCurrencyCodeOf(const ReportContext& ctx) {
    // A code set on the context wins, then the run's currency object, and the combo text is parsed
    // only when neither gives one.
    if (!ctx.reportCurrency.isEmpty()) return ctx.reportCurrency;
    if (ctx.currency && !ctx.currency->code().isEmpty()) return ctx.currency->code();
    return ctx.inputs ? reportCurrencyCode(ctx.inputs->currencyText) : QString();
}

QString reportFrameQuery(const ReportContext& ctx, const QString& columns, const QString& ownCondition,
                         const QString& groupBy, const QString& orderBy) {
    QString sql = QStringLiteral("Select ") + columns;
    if (!columns.trimmed().isEmpty()) sql += QStringLiteral(", ");
    // sqlWhere and ownCondition are joined with nothing between them, so the pieces must bring
    // their own blanks.
    sql += ctx.strSQLCcy + QStringLiteral(" AS Exchange ") + reportSource() + ctx.sqlWhere + ownCondition;
    if (!groupBy.trimmed().isEmpty()) sql += QStringLiteral(" GROUP BY ") + groupBy;
    // Unlike groupBy, orderBy has to include its own keywords, since only a blank is put before
    // it.
    if (!orderBy.trimmed().isEmpty()) sql += QLatin1Char(' ') + orderBy;
    return sql;
}

namespace {
ReportQueryObserver& observer() {
    static ReportQueryObserver o;
    return o;
}
} // namespace

db::RecordsetPtr reportRead(const QString& sql) {
    // The observer is called before the read, so it also sees a query that then fails.
    if (observer()) observer()(sql);
    return store::read(sql);
}

std::unique_ptr<db::RowReader> reportRowReader(const QString& sql) {
    if (observer()) observer()(sql);
    return std::make_unique<db::RowReader>(sql, DataConnection());
}

ReportQueryObserver setReportQueryObserver(ReportQueryObserver o) {
    ReportQueryObserver previous = std::move(observer());
    // A moved-from function holds an unspecified value, so the slot is assigned at once.
    observer() = std::move(o);
    return previous;
}

double reportNumber(const db::Recordset& rs, const QString& field) {
    const db::Variant v = rs.value(field);
    return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble();
}

QString reportText(const db::Recordset& rs, const QString& field) {
    const db::Variant v = rs.value(field);
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

ReportFrame::ReportFrame(ReportContext& context, ReportTable& table, int amountColumns)
    : m_ctx(context), m_table(table), m_totals(context.cCurrency, amountColumns) {}

void ReportFrame::walk(const QString& sql, const std::function<void(db::Recordset&)>& each) {
    db::RecordsetPtr rs = reportRead(sql);
    for (; !rs->Eof(); rs->MoveNext()) {
        // Set inside the loop, so an empty result leaves the flag alone; set before the callback,
        // so a record whose callback throws still counts as read.
        m_dataRead = true;
        each(*rs);
    }
}

std::vector<ReportFrame::SummaryLine> ReportFrame::summaryLines(bool plainTotalWhenSingle) const {
    std::vector<SummaryLine> lines;
    const int n = m_totals.currencyCount();
    const int columns = m_totals.amountColumns();
    auto amountsOf = [&](int slot) {
        std::vector<double> a(size_t(columns), 0.0);
        // A negative slot asks for the grand totals over the currencies.
        for (int c = 0; c < columns; ++c) a[size_t(c)] = slot < 0 ? m_totals.grandTotal(c) : m_totals.total(slot, c);
        return a;
    };
    if (m_ctx.mShowCurrency) {
        lines.push_back({reportTotalLabel(reportCurrencyCode()), amountsOf(-1)});
        return lines;
    }
    // Currency slots run from 1 to n; index 0 is not a currency.
    for (int i = 1; i <= n; ++i) {
        const QString label = plainTotalWhenSingle && n <= 1 ? QStringLiteral("Total")
                                                              : reportTotalLabel(m_ctx.cCurrency[size_t(i)]);
        lines.push_back({label, amountsOf(i)});
    }
    return lines;
}

void ReportFrame::writeSummaryRows(const std::vector<int>& amountCells, bool plainTotalWhenSingle, int decimals) {
    if (!m_dataRead) return;
    m_totals.writeSummaryRows(m_table, m_ctx.mShowCurrency, reportCurrencyCode(), amountCells, plainTotalWhenSingle,
                              decimals);
}

} // namespace cv
