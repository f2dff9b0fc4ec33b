#pragma once
// The eleven predefined reports (number, name, column titles and types, what
// a click or a double click on a row opens) and the dispatch table by which the report generators are found: each
// generator registers itself by report number or name; the runner calls the
// one of the report it runs.
#include <QString>

#include <functional>
#include <vector>

namespace cv {

struct ReportContext;
class ReportTable;

// What a click on a row of a report does with the row's id (the record the
// report groups by): it narrows the report filters to that record and runs
// the report of its transactions.
enum class ReportDrillDown {
    None,
    Account,                // the account
    Month,                  // the month: its number, then the four-digit year
    Category,               // the category; a parent takes its sub-categories along
    Payee,                  // the payee
    PaymentType,            // the payment type, for the next run only
    Investment,             // the investment
    InvestmentOfTransaction // the investment of the row's transaction
};

struct ReportInfo {
    int number = 0;
    QString name;       // "Account Summary", ...
    QString titleList;  // "Account,Income,Expense,Balance,Currency,"
    QString typeList;   // ",N,N,N,,"
    ReportDrillDown drillDown = ReportDrillDown::None;
    // Each row is a transaction, which a double click opens.
    bool transactionRows = false;
};

// The report a drill-down of that kind opens (the record's transactions);
// 0 for none.
int drillDownReport(ReportDrillDown kind);

// Reports 1 to 11 in order.
const std::vector<ReportInfo>& reportCatalogue();
// The report of that number; nullptr for any other.
const ReportInfo* reportInfo(int number);
// The number of the report of that name (without regard to case); 0 when none.
int reportNumber(const QString& name);

// A generator fills the table from the run's context. It may throw: the
// runner shows the error and keeps the rows written before it.
using ReportGenerator = std::function<void(ReportContext& context, ReportTable& table)>;

// Installs the generator of a report (a later one replaces an earlier one);
// false for a number or name that is no report.
bool registerReportGenerator(int number, ReportGenerator generator);
bool registerReportGenerator(const QString& name, ReportGenerator generator);
// Removes the generator of a report (tests).
void unregisterReportGenerator(int number);
// The generator of a report; an empty function when none is registered.
ReportGenerator reportGenerator(int number);

// Listings no report number selects are found by their procedure name
// ("DoReportNetIncome", ...), without regard to case; a later one replaces an
// earlier one. False for an empty name.
bool registerNamedReportGenerator(const QString& procedure, ReportGenerator generator);
void unregisterNamedReportGenerator(const QString& procedure);
// An empty function when none is registered under that name.
ReportGenerator namedReportGenerator(const QString& procedure);

} // namespace cv
