#pragma once
// The balances of every account at once, for the accounts pane: one grouped
// query each instead of one per account. Status and closed-account
// conditions are the program-built SQL pieces clsCorvanta's balances take
// ("BankRec = 1 AND ", "CloseAccount <> 1 AND").
#include <QHash>
#include <QString>

namespace cv::db { class Recordset; }

namespace cv::store {

// Account id -> what clsCorvanta::GetBalanceByAccount gives for it (the same
// rows, summed in the same order); accounts without counted rows are
// missing. An unreadable balance asks for a repair and ends the program, as
// the one-account query does.
QHash<int, double> balancesByAccount(const QString& strBalType, const QString& strClosed);
// Account id -> what clsCorvanta::GetInvestmentBalanceByAccount gives for it
// (holdings at their latest price); accounts without holdings are missing,
// and a file without investment payees reads no rows at all.
QHash<int, double> holdingsByAccount(const QString& strBalType, const QString& strClosed);
// The two halves of holdingsByAccount, for a caller that reads the query its
// own way (the report runner, whose every query a benchmark may watch): the
// query, and the holdings of its rows at their latest prices.
QString holdingsQuery(const QString& strBalType, const QString& strClosed);
QHash<int, double> holdingsOf(db::Recordset& rows);

} // namespace cv::store
