/*
 * Turns the report filters and page inputs into SQL text. Each part is either empty or a complete
 * test ending in "AND ", so parts can be joined without knowing which others are present; the
 * status condition comes first because it brings the WHERE. BuildReportConditions joins them and
 * removes the last AND. The parts name their tables by alias, so a query using the result must
 * call its transactions T.
 */
#include "reports/ReportConditions.h"

#include "common/DateFormats.h"
#include "platform/db/Ado.h"
#include "reports/ReportFilters.h"
#include "store/RegisterFilter.h"

namespace cv {

namespace {
// "(column IN (list)) AND " with the list rebuilt from its integers; "" when
// the filter is off or holds no integer.
QString inPart(const QString& column, const QString& list) {
    // With "3,7" from readIdList, accountPart gives "(T.AccountID IN (3,7)) AND ".
    const QString ids = readIdList(list);
    if (ids.isEmpty()) return QString();
    return QStringLiteral("(") + column + QStringLiteral(" IN (") + ids + QStringLiteral(")) AND ");
}
} // namespace

QString reportStatusCondition(const ViewTicks& ticks) {
    return QStringLiteral(" WHERE ") + store::statusClause(ticks) + QLatin1Char(' ');
}

QString closedAccountsPart(bool showClosedAccounts) {
    return showClosedAccounts ? QString() : QStringLiteral("CloseAccount <> 1 AND ");
}

// A transaction that is no transfer may hold 0 or null. Comparing null with 0 is not true in SQL,
// so without the isNull test those rows would be lost.
QString transfersPart(bool showTransfers) {
    return showTransfers ? QString() : QStringLiteral(" (T.TransferID = 0 or isNull(T.TransferID)) AND ");
}

// Between takes in both the start and the end date.
QString datePart(bool filterDate, const QDate& start, const QDate& end) {
    if (!filterDate) return QString();
    return QStringLiteral("[Date] Between #") + FormatSQLDate(start) + QStringLiteral("# AND #")
           + FormatSQLDate(end) + QStringLiteral("# AND ");
}

QString accountPart(const QString& f) { return inPart(QStringLiteral("T.AccountID"), f); }
QString categoryPart(const QString& f) { return inPart(QStringLiteral("T.CategoryID"), f); }
QString payeePart(const QString& f) { return inPart(QStringLiteral("T.PayeeID"), f); }
// Investments share the PayeeID column with payees, so with both filters on a row must be in both
// lists.
QString investmentPart(const QString& f) { return inPart(QStringLiteral("T.PayeeID"), f); }
QString paymentPart(const QString& f) { return inPart(QStringLiteral("T.PaymentID"), f); }

QString investmentActionPart(const QString& f) {
    const QString codes = readInvestmentAction(f);
    if (codes.isEmpty()) return QString();
    return QStringLiteral("(T.Action IN (") + codes + QStringLiteral(")) AND ");
}

// One matching keyword is enough; a transaction need not have all of them.
QString keywordPart(const QString& f) {
    const QString ids = readIdList(f);
    if (ids.isEmpty()) return QString();
    return QStringLiteral("(EXISTS (SELECT KL.TransactionID FROM tblKeywordLink KL WHERE KL.TransactionID = "
                          "T.TransactionID AND KL.KeywordID IN (")
           + ids + QStringLiteral("))) AND ");
}

QString textPart(const QString& filterText, int reportNumber) {
    if (filterText.isEmpty()) return QString();
    const QString like = QStringLiteral(" like '%") + db::likeEscape(filterText) + QStringLiteral("%' ESCAPE '\\'");
    // The brackets hold the ORs together. AND binds tighter, so without them a match on one column
    // would let a row past the other filters.
    QString text = QStringLiteral("(T.Amount") + like + QStringLiteral(" OR T.Description") + like
                   + QStringLiteral(" OR t.Reference") + like;
    // Queries of reports below 10 must therefore supply the aliases PP and C.
    if (reportNumber < 10)
        text += QStringLiteral(" OR PP.PAYEE") + like + QStringLiteral(" OR C.CATEGORY") + like
                + QStringLiteral(" OR C.SUBCATEGORY") + like;
    return text + QStringLiteral(") AND ");
}

ReportConditions BuildReportConditions(const ReportFilters& f, const ReportInputs& in, int reportNumber) {
    ReportConditions c;
    c.lBalSQL = reportStatusCondition(in.ticks);
    c.lCloseSQL = closedAccountsPart(in.showClosedAccounts);
    QString w = c.lBalSQL;
    w += c.lCloseSQL;
    w += transfersPart(in.showTransfers);
    w += datePart(f.FilterDate, in.start, in.end);
    w += accountPart(f.FilterAccount);
    w += categoryPart(f.FilterCategory);
    w += payeePart(f.FilterPayee);
    w += investmentPart(f.FilterInvestment);
    w += investmentActionPart(f.FilterInvestmentAction);
    w += keywordPart(f.FilterKeyword);
    w += paymentPart(f.FilterPayment);
    w += textPart(f.FilterText, reportNumber);
    // Works on the copy w only: lBalSQL and lCloseSQL keep their closing AND, so further tests can
    // follow them.
    if (w.endsWith(QLatin1String("AND "))) {
        w.chop(4);
        w += QLatin1Char(' ');
    }
    c.sqlWhere = w;
    return c;
}

// Stands alone with its own WHERE and no closing AND. The column has no T alias here, and a filter
// without a valid id selects as if it were off.
QString reportAccountClause(const QString& filterAccount, bool showClosedAccounts) {
    const QString ids = readIdList(filterAccount);
    if (!ids.isEmpty())
        return (showClosedAccounts ? QStringLiteral(" WHERE ") : QStringLiteral(" WHERE CloseAccount <> 1 AND "))
               + QStringLiteral(" AccountId in (") + ids + QStringLiteral(") ");
    return showClosedAccounts ? QString() : QStringLiteral(" WHERE CloseAccount <> 1 ");
}

} // namespace cv
