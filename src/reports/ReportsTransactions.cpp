#include "reports/ReportGenerators.h"

namespace cv {

// Placeholder: the transaction reports register nothing yet, so the page
// says that they are not available.
void registerTransactionReports() {}

} // namespace cv
