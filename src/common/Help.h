#pragma once
// Help: the pages are help/<context id>.html and help/Contents.html in the
// program folder (the build and the install put them there alike); they
// open in the desktop's browser. A missing page is reported in a message
// box that names the topic, never a path.
#include <QString>

namespace cv {

// Help context ids of the windows and main-window lists.
enum HelpContext : int {
    HelpAccounts = 100, HelpReconcile = 200, HelpTransactions = 300, HelpCategories = 400,
    HelpPayees = 500, HelpPaymentTypes = 600, HelpReports = 800, HelpSchedule = 900,
    HelpLoanCalculator = 1000, HelpInvestments = 1200, HelpInvestmentTransactions = 1300,
    HelpKeywords = 1400, HelpArchive = 1500, HelpImport = 1600, HelpOptions = 1700,
};

// The topic a context id stands for ("Reports"); "" for an unknown id.
QString helpTopicName(int contextId);
// The folder that holds the help pages; "" when it has no contents page.
QString helpFolder();

void ShowHelpContext(int contextId);
void ShowHelpContents();

} // namespace cv
