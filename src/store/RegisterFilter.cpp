/*
 * Builds WHERE fragments as plain text for the status ticks and dates; statusCondition reuses
 * statusClause, and callers must join the pieces so that blanks and a trailing AND fit.
 */
#include "store/RegisterFilter.h"

#include "common/DateFormats.h"

namespace cv::store {

QString statusClause(const ViewTicks& t) {
    const bool u = t.uncleared, c = t.cleared, r = t.reconciled;
    if (u && !c && !r) return QStringLiteral("BankChk = 0 AND BankRec = 0 AND");
    if (!u && c && !r) return QStringLiteral("BankChk = 1 AND BankRec = 0 AND");
    if (!u && !c && r) return QStringLiteral("BankRec = 1 AND");
    if (u && c && !r) return QStringLiteral("BankRec = 0 AND");
    // Leaves out just the cleared but unreconciled rows; one with BankChk = 0 and BankRec = 1
    // still counts as reconciled.
    if (u && !c && r) return QStringLiteral("NOT(BankChk = 1 AND BankRec = 0) AND");
    if (!u && c && r) return QStringLiteral("NOT(BankChk = 0 AND BankRec = 0) AND");
    return QStringLiteral("1 > 0 AND");
}

QString statusCondition(const ViewTicks& ticks, bool andFollows) {
    QString text = statusClause(ticks) + QLatin1Char(' ');
    // Every clause ends in "AND" plus the blank added above, so four characters go: "BankRec = 0
    // AND " becomes "BankRec = 0 ".
    if (!andFollows) text.chop(4); // "AND "
    return text;
}

QString dateRangeClause(const QDate& start, const QDate& end) {
    return QStringLiteral(" Date Between #") + FormatSQLDate(start) + QStringLiteral("# AND #") + FormatSQLDate(end)
           + QLatin1Char('#');
}

QString dateUpToClause(const QDate& end) {
    return QStringLiteral(" Date <= #") + FormatSQLDate(end) + QLatin1Char('#');
}

} // namespace cv::store
