#pragma once
// The SQL condition every report generator puts after its FROM clause, built
// from the report state and the report page's inputs, part by part: the View
// menu's statuses, closed accounts, transfers, the date range and each
// filter. Values from outside reach the text only in safe forms: id lists
// and action codes rebuilt from integers, the text filter as an escaped LIKE
// literal.
#include <QDate>
#include <QString>

#include "common/ViewTicks.h"

namespace cv {

struct ReportFilters;

// What the report page and the options add to the state for one run.
struct ReportInputs {
    ViewTicks ticks;                 // View > Uncleared, Cleared, Reconciled
    bool showClosedAccounts = false; // option Closed
    bool includeInvestments = false; // option Investment
    bool showTransfers = false;      // "Show Transfers" ticked
    QDate start;                     // report start and end dates
    QDate end;
    // The text of the selected entry of the report currency combo ("" when
    // none is selected) and "Use Default Currency".
    QString currencyText;
    bool useDefaultCurrency = true;
};

struct ReportConditions {
    QString sqlWhere;  // " WHERE ... " ending in one blank
    QString lBalSQL;   // the status condition alone (" WHERE ... AND ")
    QString lCloseSQL; // "CloseAccount <> 1 AND " with closed accounts hidden, else ""
};

// " WHERE 1 > 0 AND ", " WHERE BankRec = 0 AND ", ... for the ticks.
QString reportStatusCondition(const ViewTicks& ticks);

// Each part as it is appended ("" when its filter is off). The lists are
// rebuilt from their integers; an id list with no valid item adds nothing.
QString closedAccountsPart(bool showClosedAccounts);
QString transfersPart(bool showTransfers);
QString datePart(bool filterDate, const QDate& start, const QDate& end);
QString accountPart(const QString& filterAccount);
QString categoryPart(const QString& filterCategory);
QString payeePart(const QString& filterPayee);
QString investmentPart(const QString& filterInvestment);
QString investmentActionPart(const QString& filterInvestmentAction);
// An EXISTS subquery on tblKeywordLink, so that a transaction with several
// keywords is counted once.
QString keywordPart(const QString& filterKeyword);
QString paymentPart(const QString& filterPayment);
// The text searched in amount, description and reference, and below report
// 10 also in payee, category and sub-category; LIKE with ESCAPE '\'.
QString textPart(const QString& filterText, int reportNumber);

// The whole condition for a run of the report number. FilterPayment is
// used here and left to the runner to clear.
ReportConditions BuildReportConditions(const ReportFilters& filters, const ReportInputs& inputs, int reportNumber);

// The account condition of the runner's currency queries: " WHERE
// CloseAccount <> 1 AND  AccountId in (list) ", " WHERE  AccountId in
// (list) ", " WHERE CloseAccount <> 1 " or "".
QString reportAccountClause(const QString& filterAccount, bool showClosedAccounts);

} // namespace cv
