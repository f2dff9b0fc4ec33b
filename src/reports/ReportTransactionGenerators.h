#pragma once
// The transaction family of report generators: Account Transactions (3),
// Budget Report (4), Spending by Category (5), by Payee (7) and by Payment
// Type (9), and the listings that no report number selects, found by their
// procedure names. Each fills the table from the run's context and may
// throw; the caller shows the error and keeps the rows written before it.
class QDate;

namespace cv {

struct ReportContext;
class ReportTable;

void DoReportTransactions(ReportContext& ctx, ReportTable& table);
void DoReportBudget(ReportContext& ctx, ReportTable& table);
void DoReportCategory(ReportContext& ctx, ReportTable& table);
void DoReportPayee(ReportContext& ctx, ReportTable& table);
void DoReportPayments(ReportContext& ctx, ReportTable& table);

void DoReportClearedFunds_(ReportContext& ctx, ReportTable& table);
void DoReportReconciledFunds_(ReportContext& ctx, ReportTable& table);
void DoReportNetPayment(ReportContext& ctx, ReportTable& table);
void DoReportNetIncome(ReportContext& ctx, ReportTable& table);
// The forecast of scheduled items up to the report end date (at most ten
// years after the start date); the end date it used is left in the table
// (ReportTable::endDateCap) when it had to move it back.
void DoReportScheduled_(ReportContext& ctx, ReportTable& table);

// Whole calendar days of one budget period of the code ("m", "2ww", "q",
// ...) when it starts on `start`; at least 1.
int budgetPeriodDays(const QString& periodCode, const QDate& start);

} // namespace cv

#include <QString>
#include <vector>

namespace cv {

// The listings found by name, with the column titles and types a caller
// sets before it runs one (titles from the column chooser's names).
struct NamedListing {
    QString procedure;
    QString titleList;
    QString typeList;
};
const std::vector<NamedListing>& namedListings();
// The listing of that procedure name (without regard to case); nullptr when none.
const NamedListing* namedListing(const QString& procedure);

} // namespace cv
