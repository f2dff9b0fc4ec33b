#pragma once
// The rows a statement export writes: the account's top-level transactions
// under the register's status and date conditions, newest first, each with
// its split items, the other account of a transfer and the words of an
// investment transaction, all read in a few queries whatever the number of rows.
#include <QList>
#include <QString>

#include "transfer/ExportFormats.h"

namespace cv {
class clsCorvanta;
}

namespace cv::store {

// The statement rows of the account, handed to `sink` one at a time as the
// engine reads them (a statement of a million rows is not held whole).
// `statusCondition` ends in "AND " (the View menu's ticks); `dateClause` is
// the register's date range (" Date Between #..# AND #..#") or empty. False
// when the register query failed; it has then told the user itself. Other
// failures throw.
bool forEachStatementRow(clsCorvanta& data, int accountId, const QString& dateClause, const QString& statusCondition,
                         const ExportRowSink& sink);

// The account's bank code, number and currency as stored.
ExportStatementHead statementHead(clsCorvanta& data, int accountId);

} // namespace cv::store
