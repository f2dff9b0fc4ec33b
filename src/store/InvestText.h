#pragma once
// Investment transactions in words: the short name of an action code and
// the one-line text that lists show in place of a payee.
#include <QString>

namespace cv {

namespace db {
class Recordset;
class Variant;
} // namespace db

// 1 "Buy", 2 "Sell", 3 "Dividend", 4 "Reinvest", 5 "Add", 6 "Remove"; else "".
QString GetInvestActionName(int actionCode);
// "Buy 10 ABC @ 12.50" and the like; a null text when no transaction has
// the id, the empty text for a row that is no investment transaction.
QString GetInvestTransText(int transactionId);
// The same text from the current row of a recordset that holds the
// transaction's Action, Shares, Price, Dividend and its payee's Symbol
// (a register query), so a list of rows needs no query per row.
QString InvestTransText(const db::Recordset& row);
// The same from the values themselves.
QString InvestTransText(const db::Variant& action, const db::Variant& shares, const db::Variant& price,
                        const db::Variant& dividend, const db::Variant& symbol);

} // namespace cv
