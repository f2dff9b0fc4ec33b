#pragma once
// The summary family of report generators: Account Summary (1), Monthly
// Cash Flow (2), Monthly Spending by Category (6) and by Payee (8),
// Investment Gains and Losses (10), Investment Transactions (11), and the
// investment listing with a sub-total per symbol that no report number
// selects. Each fills the table from the run's context (ReportFrame) and
// throws on a database error.
namespace cv {

struct ReportContext;
class ReportTable;

void DoReportAccounts(ReportContext& context, ReportTable& table);
void DoReportCashFlow(ReportContext& context, ReportTable& table);
void DoReportCategoryMonthly(ReportContext& context, ReportTable& table);
void DoReportPayeeMonthly(ReportContext& context, ReportTable& table);
void DoReportInvestmentAccounts(ReportContext& context, ReportTable& table);
void DoReportInvestmentTransactions(ReportContext& context, ReportTable& table);
void DoReportInvestmentTransactions_(ReportContext& context, ReportTable& table);

} // namespace cv
