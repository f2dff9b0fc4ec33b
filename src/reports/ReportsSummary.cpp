/*
 * Binds report generators to the number or name they are registered under; the functions are only
 * handed over here, not called.
 */
#include "reports/ReportsSummary.h"

#include "reports/ReportCatalogue.h"
#include "reports/ReportGenerators.h"

namespace cv {

void registerSummaryReports() {
    registerReportGenerator(1, DoReportAccounts);
    registerReportGenerator(2, DoReportCashFlow);
    // The numbers skipped here (3, 4, 5, 7 and 9) are registered by registerTransactionReports.
    registerReportGenerator(6, DoReportCategoryMonthly);
    registerReportGenerator(8, DoReportPayeeMonthly);
    registerReportGenerator(10, DoReportInvestmentAccounts);
    registerReportGenerator(11, DoReportInvestmentTransactions);
    // No report number selects the listing with sub-totals per symbol.
    registerNamedReportGenerator(QStringLiteral("DoReportInvestmentTransactions_"),
                                 DoReportInvestmentTransactions_);
}

} // namespace cv
