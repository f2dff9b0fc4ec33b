#pragma once
// The eleven predefined reports (number, name, column titles and types) and
// the dispatch table by which the report generators are found: each
// generator registers itself by report number or name; the runner calls the
// one of the report it runs.
#include <QString>

#include <functional>
#include <vector>

namespace cv {

struct ReportContext;
class ReportTable;

struct ReportInfo {
    int number = 0;
    QString name;       // "Account Summary", ...
    QString titleList;  // "Account,Income,Expense,Balance,Currency,"
    QString typeList;   // ",N,N,N,,"
};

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
