#pragma once
// What every report generator shares: the run's context and table, the main
// query over the shared source, the walk over its records with the
// data-read flag, the per-currency totals in report-currency terms and the
// bold summary rows with their labels ("Total", "Total (EUR)", or the report
// currency's code when converted). A generator makes one frame, walks its
// records, writes its data rows through the table and ends with
// writeSummaryRows(). Errors are thrown: the runner shows the one "Error
// Occured" box and keeps the rows written before the error.
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/Ado.h"
#include "reports/ReportRunner.h"
#include "reports/ReportTable.h"

namespace cv {

// "Total (" code ")".
QString reportTotalLabel(const QString& code);

// The code of the report currency of a run ("" when none is chosen): the
// three characters after the last "(" of the currency combo's text.
QString reportCurrencyCodeOf(const ReportContext& context);

// A frame's main query: "Select " columns ", " the exchange expression
// " AS Exchange ", the shared source, sqlWhere, the report's own condition,
// then " GROUP BY " groupBy (none when empty) and orderBy. The exchange
// expression is never a grouping term: it follows the currency, which every
// grouped report groups by, and a bare "1 " there would be read as a column
// position.
QString reportFrameQuery(const ReportContext& context, const QString& columns, const QString& ownCondition,
                         const QString& groupBy, const QString& orderBy);

// Every query of the report generators goes through here: store::read,
// and the observer (benchmarks set one to time the same SQL alone).
db::RecordsetPtr reportRead(const QString& sql);
// The same for a long listing read once, row by row (see db::RowReader).
std::unique_ptr<db::RowReader> reportRowReader(const QString& sql);
using ReportQueryObserver = std::function<void(const QString& sql)>;
// Installs an observer (an empty one removes it); returns the previous one.
ReportQueryObserver setReportQueryObserver(ReportQueryObserver observer);

// A value of a record read as a number; Null and Empty give 0.
double reportNumber(const db::Recordset& rs, const QString& field);
// A value read as text; Null and Empty give "".
QString reportText(const db::Recordset& rs, const QString& field);

class ReportFrame {
public:
    // amountColumns: how many amount columns each currency's slot totals.
    ReportFrame(ReportContext& context, ReportTable& table, int amountColumns);

    ReportContext& context() { return m_ctx; }
    ReportTable& table() { return m_table; }
    // n: the upper index of cCurrency.
    int currencyCount() const { return m_ctx.currencyCount(); }
    bool converted() const { return m_ctx.mShowCurrency; }
    // The report currency's code, for the labels of the converted view.
    QString reportCurrencyCode() const { return reportCurrencyCodeOf(m_ctx); }

    // Opens the query and calls `each` for every record in order, setting
    // the data-read flag first.
    void walk(const QString& sql, const std::function<void(db::Recordset&)>& each);
    bool dataRead() const { return m_dataRead; }
    void setDataRead() { m_dataRead = true; }

    // Adds a record's amounts times its exchange factor to the slot of its
    // currency (codes matched without regard to case).
    void addTotals(const QString& currency, double exchange, const std::vector<double>& amounts) {
        m_totals.add(currency, exchange, amounts);
    }
    const CurrencyTotals& totals() const { return m_totals; }

    // What the summary rows hold, in order: per currency its label and the
    // totals of its slot, or, converted, one line of the grand totals.
    struct SummaryLine {
        QString label;
        std::vector<double> amounts;
    };
    std::vector<SummaryLine> summaryLines(bool plainTotalWhenSingle = false) const;

    // The summary rows, only when a record was read: per currency "Total
    // (code)" (also for a currency without records; "Total" when
    // plainTotalWhenSingle and there is at most one currency), or, converted,
    // one "Total (report code)" row of the grand totals. amountCells: the
    // cell of each amount column.
    void writeSummaryRows(const std::vector<int>& amountCells, bool plainTotalWhenSingle = false,
                          int decimals = 2);

private:
    ReportContext& m_ctx;
    ReportTable& m_table;
    CurrencyTotals m_totals;
    bool m_dataRead = false;
};

} // namespace cv
