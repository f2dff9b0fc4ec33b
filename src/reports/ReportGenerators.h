#pragma once
// Installs the program's report generators in the dispatch table: the
// summary reports (accounts, cash flow, monthly spending, investments) and
// the transaction reports (transactions, budget, spending, payments, and the
// listings found by name). Calling it again installs them afresh.

namespace cv {

void registerReportGenerators();

// Each family registers its own generators.
void registerSummaryReports();
void registerTransactionReports();

} // namespace cv
