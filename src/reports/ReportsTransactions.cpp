/*
 * Registers ten more report generators, five under a report number and five under a name, without
 * running any of them.
 */
#include "reports/ReportCatalogue.h"
#include "reports/ReportGenerators.h"
#include "reports/ReportTransactionGenerators.h"

namespace cv {

void registerTransactionReports() {
    registerReportGenerator(3, DoReportTransactions);
    registerReportGenerator(4, DoReportBudget);
    registerReportGenerator(5, DoReportCategory);
    registerReportGenerator(7, DoReportPayee);
    registerReportGenerator(9, DoReportPayments);
    // From here on the string takes the place of a number. The compiler does not check it against
    // the function beside it, so a rename must change both.
    registerNamedReportGenerator(QStringLiteral("DoReportClearedFunds_"), DoReportClearedFunds_);
    registerNamedReportGenerator(QStringLiteral("DoReportReconciledFunds_"), DoReportReconciledFunds_);
    registerNamedReportGenerator(QStringLiteral("DoReportNetPayment"), DoReportNetPayment);
    registerNamedReportGenerator(QStringLiteral("DoReportNetIncome"), DoReportNetIncome);
    registerNamedReportGenerator(QStringLiteral("DoReportScheduled_"), DoReportScheduled_);
}

} // namespace cv
