#include "reports/ReportGenerators.h"

namespace cv {

// Placeholder: the summary reports register nothing yet, so the page says
// that they are not available.
void registerSummaryReports() {}

} // namespace cv
