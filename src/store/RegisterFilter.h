#pragma once
// The SQL conditions of the register and the account balances: the View
// menu's status ticks and the register's date range as SQL text. Every
// query that filters by them takes its conditions from here.
#include <QDate>
#include <QString>

#include "common/ViewTicks.h"

namespace cv::store {

// The status condition for the ticks, ending in "AND" (no blank after it):
// "BankChk = 0 AND BankRec = 0 AND", ..., "1 > 0 AND" for none or all three.
QString statusClause(const ViewTicks& ticks);
// The status condition as the balance and register members take it: ending
// in "AND " when another condition follows, else without the "AND"
// ("BankRec = 0 ").
QString statusCondition(const ViewTicks& ticks, bool andFollows);
// The register's date range: " Date Between #start# AND #end#".
QString dateRangeClause(const QDate& start, const QDate& end);
// Every date up to the end of the range: " Date <= #end#".
QString dateUpToClause(const QDate& end);

} // namespace cv::store
