#pragma once
// Running a report: the report state and the page's inputs become the SQL
// condition, the per-currency accounts, opening balances and exchange-rate
// expression of the run, and the generator of the report fills the table.
// Widget-free: the page hands in what its controls show and fills its list
// from the table afterwards; failures reach the user through the message
// service ("Error Occured").
#include <QDate>
#include <QHash>
#include <QString>

#include <vector>

#include "reports/ReportConditions.h"

namespace cv {

struct ReportFilters;
class ReportCurrency;
class ReportTable;

// The values of one run that the generators read.
struct ReportContext {
    int reportNumber = 0;
    QString sqlWhere;   // " WHERE ... " ending in a blank
    QString lBalSQL;    // the status condition alone
    QString lCloseSQL;  // "CloseAccount <> 1 AND " or ""
    // sqlWhere built from the same parts without the date range (" WHERE
    // ... " ending in a blank): balances brought forward add their own
    // date condition to it.
    QString sqlWhereUndated;
    // The exchange-rate expression over the column Currency:
    // "IIF(Currency='EUR',1.25,IIF(Currency='USD',1,1 ))"; "1 " with no currency.
    QString strSQLCcy;
    // Per currency index 1..n (index 0 empty): its code, the ids of its
    // accounts ("" when converted into the report currency), and the sum of
    // its opening balances (plus holdings with the Investment option) times
    // its rate. With no currency: two empty elements.
    std::vector<QString> cCurrency;
    std::vector<QString> cAccount;
    std::vector<double> cOBalance;
    std::vector<double> rates;  // the rate of each currency, index as above
    // With the Investment option: account id -> its holdings at their latest
    // price under the run's status and closed-account conditions (accounts
    // without holdings missing), read once for the run. Empty without it.
    QHash<int, double> holdings;
    // The report is shown converted into the report currency.
    bool mShowCurrency = false;
    // The report currency's code ("" when none is chosen) and the run's rates.
    QString reportCurrency;
    ReportCurrency* currency = nullptr;
    QDate sStartDate;
    QDate sEndDate;
    // The state and inputs of the run (generators read the filters and
    // options they need: FilterCategoryParent, FilterDate, showTransfers...).
    const ReportFilters* filters = nullptr;
    const ReportInputs* inputs = nullptr;
    // The one-run payment-type filter this run's condition holds (the
    // state's FilterPayment is emptied before the generator runs).
    QString filterPayment;

    // n: the upper index of the currency arrays.
    int currencyCount() const { return int(cCurrency.size()) - 1; }
};

struct ReportRunResult {
    bool ok = true;          // false: an error was shown, the table keeps what was written
    bool generated = false;  // a generator ran
    int dataRows = 0;        // rows less ReportTotalRows
    bool rateMissing = false; // a rate into the report currency could not be had: nothing was converted
};

// The FROM text of every generator's main query: transactions (T) with
// their category (C), account (A), currency (CC) and payee (PP). Keywords are
// matched by the condition's EXISTS subquery, so no keyword link multiplies
// a transaction in the sums.
QString reportSource();
// " AND T.AllocatedItem + 0 = 0 ": the rows that are not split items. Nearly
// every row of a file matches, so "+ 0" keeps the engine on one pass over
// the table instead of a walk of the split-item index that looks every row
// up again.
QString topLevelRowsCondition();
// A generator's main query: "Select " columns ", " the exchange expression
// " AS Exchange ", the source, sqlWhere, the report's own condition,
// "GROUP BY " groupBy ", " the exchange expression (left out when it is the
// bare "1 ", which SQL would read as a column position; no GROUP BY at all
// for an empty groupBy), then orderBy.
QString reportMainQuery(const ReportContext& context, const QString& columns, const QString& ownCondition,
                        const QString& groupBy, const QString& orderBy);

// The report number of a report list key: its leading number up to the
// "*" ("4*10" gives 4); 0 for heading and blank rows and for anything else.
int reportNumberOfKey(const QString& key);

// Builds the context of a run without running a generator (the currency
// queries run; rates come from `rates`, or from the installed rate source).
// Throws on a database error.
ReportContext BuildReportContext(int reportNumber, const ReportFilters& filters, const ReportInputs& inputs,
                                 ReportCurrency& rates);

// One run of the report of that number into `table` (cleared first, its
// columns set from the catalogue): CustomReport becomes the number,
// ReportTotalRows 0 and then the summary rows written, FilterPayment is used
// once and cleared. Number 0 only clears. When any rate cannot be had the
// user is told once and nothing is converted. An error shows "Error
// Occured" with its description and ends the run.
ReportRunResult RunReport(int reportNumber, ReportFilters& filters, const ReportInputs& inputs,
                          ReportTable& table);

} // namespace cv
