#pragma once
// Share prices and exchange rates from the quote sources of tblStockData.
//
// A source holds an address template in which the text of its Key field is
// replaced by the symbol, or by the currency pair, and says how to read the
// reply: comma-separated values (Occur 0) or an HTML page from which the
// number after the n-th occurrence of a marker is cut (Occur n). The value
// comes back in fields[1] as a number text in the user's format.
//
// Only http and https addresses are fetched; each download waits in a local
// event loop that takes no user input, for at most downloadTimeout() ms.
// A download that fails, times out or whose value is not a positive number
// returns false; no value of 1 is made up for it.
#include <QString>
#include <QStringList>

namespace cv {

// The rate from one currency to another (fields[1]) through the source id
// (0: the first "CURRENCY" source by name).
bool DownloadCurrencyRate(const QString& fromCurrency, const QString& toCurrency, QStringList& fields,
                          int source = 0);
// The price of a symbol (fields[1]) through the source id (0: the first
// "STOCK" source by name); source receives the id of the source used.
bool DownloadStockPrice(const QString& symbol, QStringList& fields, int& source);
// A downloaded number ("." decimals, "," thousands) in the user's format
// (DecimalSeparator, ThousandSeparator).
QString LocaliseDownloadedNumber(const QString& text);
// Reads a number in the user's format (as LocaliseDownloadedNumber writes
// it, or in the plain "." form); false when the text is not a number.
bool ReadLocalisedNumber(const QString& text, double& value);
// Opens the symbol look-up page of a stock source in the browser.
void LookupStockSymbol(int source);

} // namespace cv
