#pragma once
// Money in a currency: how many decimals its amounts carry (ISO 4217 minor
// units), and an amount rounded to them, so that a worked-out figure
// (shares times price, a sum of many rows) is stored and written as money.
#include <QString>

namespace cv {

// 2 for most currencies; 0 for those without minor units (JPY, KRW, ...),
// 3 for the dinars and rials that count in thousandths. An unknown or empty
// code gives the regional number of decimals (2).
int currencyDecimals(const QString& isoCode);
// The same, with `other` for every code not among those of 0 or 3
// decimals (a statement's amounts: cents whatever the regional setting).
int currencyDecimals(const QString& isoCode, int other);
// value rounded half away from zero to `decimals` places.
double roundToDecimals(double value, int decimals);

} // namespace cv
