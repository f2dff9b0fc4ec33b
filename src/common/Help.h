#pragma once
// Help: the pages lie beside the program as help/<context id>.html, the
// contents as help/Contents.html, and open in the desktop's browser. A
// missing page is reported in a message box.
namespace cv {

// Help context ids of the windows and main-window lists.
enum HelpContext : int {
    HelpAccounts = 100, HelpReconcile = 200, HelpTransactions = 300, HelpCategories = 400,
    HelpPayees = 500, HelpPaymentTypes = 600, HelpReports = 800, HelpSchedule = 900,
    HelpLoanCalculator = 1000, HelpInvestments = 1200, HelpInvestmentTransactions = 1300,
    HelpKeywords = 1400, HelpArchive = 1500, HelpImport = 1600, HelpOptions = 1700,
};

void ShowHelpContext(int contextId);
void ShowHelpContents();

} // namespace cv
