#pragma once
// The main window's lists by their code: which list the edit commands act
// on, which one last had the focus, and which one a pane brings as its own.
namespace cv {

// The numbers are those the copied rows' paste source keeps.
enum class ListCode : int {
    NoList = 0,
    Accounts = 1,      // lvAccounts
    Reminders = 2,     // lvReminder
    Register = 3,      // lvBank
    Payees = 4,        // lvPayee
    Categories = 5,    // lvCategory
    Schedule = 6,      // lvSchedule
    Investments = 7,   // lvInvest
    InvestTrans = 8,   // lvInvestTrans
    ReportRows = 9,    // lvReportSelect
};

} // namespace cv
