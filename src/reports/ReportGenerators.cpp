/*
 * Fills the dispatch table through each family's own registration, summary reports first.
 */
#include "reports/ReportGenerators.h"

namespace cv {

void registerReportGenerators() {
    registerSummaryReports();
    registerTransactionReports();
}

} // namespace cv
