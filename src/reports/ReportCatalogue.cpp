/*
 * Holds the fixed list of reports and two tables of the functions that fill them, one keyed by
 * report number, the other by procedure name. A report name is turned into its number through the
 * list, and a number is accepted for registration only when the list has it. The table of
 * procedure names has no such list behind it and takes any name that is not blank. A lookup that
 * misses gives an empty function, so the caller has to test the result before calling it.
 */
#include "reports/ReportCatalogue.h"

#include <map>

namespace cv {

namespace {
// Built on the first call, so a generator that registers itself while another source file's
// globals are being initialised finds the table ready.
std::map<int, ReportGenerator>& generators() {
    static std::map<int, ReportGenerator> table;
    return table;
}
} // namespace

const std::vector<ReportInfo>& reportCatalogue() {
    using D = ReportDrillDown;
    // Titles and types pair up by position between the commas: in report 1, ",N,N,N,," marks
    // Income, Expense and Balance with N and leaves Account and Currency blank. The charts read
    // cells by the same positions, such as cell 5 for the Total of report 5, so moving a column
    // means changing BuildReportChart too.
    static const std::vector<ReportInfo> reports = {
        {1, QStringLiteral("Account Summary"), QStringLiteral("Account,Income,Expense,Balance,Currency,"),
         QStringLiteral(",N,N,N,,"), D::Account},
        {2, QStringLiteral("Monthly Cash Flow"), QStringLiteral("Year/Month,Income,Expense,Total,Currency,"),
         QStringLiteral(",N,N,N,,"), D::Month},
        {3, QStringLiteral("Account Transactions"),
         QStringLiteral("Account,Date,Payee,Category,Ref,Description,Status,Income,Expense,Balance,Currency"),
         QStringLiteral(",D,,,,,,N,N,N,"), D::None, true},
        {4, QStringLiteral("Budget Report"), QStringLiteral("Category,Sub Category,Budget,Actual,Difference,Currency,"),
         QStringLiteral(",,N,N,N,,"), D::Category},
        {5, QStringLiteral("Spending by Category"),
         QStringLiteral("Category,Sub Category,Records,Income,Expense,Total,Currency,"), QStringLiteral(",,N,N,N,N,,"),
         D::Category},
        {6, QStringLiteral("Monthly Spending by Category"),
         QStringLiteral("Category,Sub Category,January,February,March,April,May,June,July,August,September,October,"
                        "November,December,Total,Currency,"),
         QStringLiteral(",,N,N,N,N,N,N,N,N,N,N,N,N,N,,"), D::Category},
        {7, QStringLiteral("Spending by Payee"), QStringLiteral("Payee,Records,Income,Expense,Total,Currency,"),
         QStringLiteral(",N,N,N,N,,"), D::Payee},
        {8, QStringLiteral("Monthly Spending by Payee"),
         QStringLiteral("Payee,January,February,March,April,May,June,July,August,September,October,November,December,"
                        "Total,Currency,"),
         QStringLiteral(",N,N,N,N,N,N,N,N,N,N,N,N,N,,"), D::Payee},
        {9, QStringLiteral("Spending by Payment Type"), QStringLiteral("Payment Type,Records,Income,Expense,Total,Currency,"),
         QStringLiteral(",N,N,N,N,,"), D::PaymentType},
        {10, QStringLiteral("Investment Gains and Losses"),
         QStringLiteral("Name,Symbol,Currency,Description,Last Price,Quantity,Total,Gain,"), QStringLiteral(",,,,N,N,N,N,"),
         D::Investment},
        {11, QStringLiteral("Investment Transactions"),
         QStringLiteral("Account,Date,Action,Symbol,Description,Dividend,Price,Quantity,Commission,Total,Currency,"),
         QStringLiteral(",D,,,,N,N,N,N,N,,"), D::InvestmentOfTransaction, true},
    };
    return reports;
}

// A kind added to the enum opens report 3 unless it gets its own case here.
int drillDownReport(ReportDrillDown kind) {
    switch (kind) {
    case ReportDrillDown::None: return 0;
    case ReportDrillDown::InvestmentOfTransaction: return 11; // Investment Transactions
    default: return 3;                                         // Account Transactions
    }
}

// The pointer leads into the static list, so it stays valid between calls and must not be deleted.
const ReportInfo* reportInfo(int number) {
    for (const ReportInfo& r : reportCatalogue())
        if (r.number == number) return &r;
    return nullptr;
}

int reportNumber(const QString& name) {
    for (const ReportInfo& r : reportCatalogue())
        if (r.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return r.number;
    return 0;
}

bool registerReportGenerator(int number, ReportGenerator generator) {
    if (!reportInfo(number)) return false;
    generators()[number] = std::move(generator);
    return true;
}

// An unknown name becomes number 0, which no report has, so the overload above returns false.
bool registerReportGenerator(const QString& name, ReportGenerator generator) {
    return registerReportGenerator(reportNumber(name), std::move(generator));
}

void unregisterReportGenerator(int number) { generators().erase(number); }

// Uses find, not operator[], so that asking for an unregistered report adds no empty entry. The
// caller gets a copy, which a later replacement or removal in the table does not touch.
ReportGenerator reportGenerator(int number) {
    const auto it = generators().find(number);
    return it == generators().end() ? ReportGenerator() : it->second;
}

namespace {
std::map<QString, ReportGenerator>& namedGenerators() {
    static std::map<QString, ReportGenerator> table;
    return table;
}
// Storing, finding and erasing share this key: " DoReportNetIncome " becomes "doreportnetincome".
QString procedureKey(const QString& procedure) { return procedure.trimmed().toLower(); }
} // namespace

bool registerNamedReportGenerator(const QString& procedure, ReportGenerator generator) {
    const QString key = procedureKey(procedure);
    if (key.isEmpty()) return false;
    namedGenerators()[key] = std::move(generator);
    return true;
}

void unregisterNamedReportGenerator(const QString& procedure) {
    namedGenerators().erase(procedureKey(procedure));
}

ReportGenerator namedReportGenerator(const QString& procedure) {
    const auto it = namedGenerators().find(procedureKey(procedure));
    return it == namedGenerators().end() ? ReportGenerator() : it->second;
}

} // namespace cv
