#pragma once
// The rows a new data file starts with: quote sources, periods and
// currencies; account types, banks, categories and the payment type
// "Import"; and the sample account with its transactions, schedules and
// investments, dated from today.
#include <QDate>
#include <QStringList>

namespace cv {

// The nine INSERT statements of the quote sources (ids 1 to 9).
QStringList quoteSourceStatements();
// The six UPDATE statements that bring quote sources 1 to 6 up to date.
QStringList quoteSourceUpdateStatements();
// Every statement SeedReferenceData runs, in order (184).
QStringList referenceDataStatements();
// Every statement SeedDefaultData runs, in order (163).
QStringList defaultDataStatements();
// Every statement AddSampleData runs, in order (38), for a creation day
// and local currency id.
QStringList sampleDataStatements(const QDate& today, int localCurrencyId);

// Each runs its statements on DataConnection and stops at the first
// failure, which reaches the caller.
void SeedReferenceData();
void SeedDefaultData();
void AddSampleData();

} // namespace cv
