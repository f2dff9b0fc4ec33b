#pragma once
// Investment transactions in words: the short name of an action code and
// the one-line text that lists show in place of a payee.
#include <QString>

namespace cv {

// 1 "Buy", 2 "Sell", 3 "Dividend", 4 "Reinvest", 5 "Add", 6 "Remove"; else "".
QString GetInvestActionName(int actionCode);
// "Buy 10 ABC @ 12.50" and the like; a null text when no transaction has
// the id, the empty text for a row that is no investment transaction.
QString GetInvestTransText(int transactionId);

} // namespace cv
