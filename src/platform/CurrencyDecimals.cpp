/*
 * Looks a currency code up in two fixed lists to get its decimals, and rounds amounts by scaling
 * with a power of ten.
 */
#include "platform/CurrencyDecimals.h"

#include <cmath>

#include "platform/Locale.h"

namespace cv {

int currencyDecimals(const QString& isoCode) { return currencyDecimals(isoCode, regionalDecimals()); }

int currencyDecimals(const QString& isoCode, int other) {
    static const char* const none[] = {"BIF", "CLP", "DJF", "GNF", "ISK", "JPY", "KMF", "KRW", "PYG", "RWF",
                                       "UGX", "UYI", "VND", "VUV", "XAF", "XOF", "XPF"};
    static const char* const three[] = {"BHD", "IQD", "JOD", "KWD", "LYD", "OMR", "TND"};
    // Codes match trimmed and in either case, so " jpy " gives 0.
    const QString code = isoCode.trimmed().toUpper();
    for (const char* c : none)
        if (code == QLatin1String(c)) return 0;
    for (const char* c : three)
        if (code == QLatin1String(c)) return 3;
    return other;
}

double roundToDecimals(double value, int decimals) {
    // NaN and infinities come back unchanged.
    if (!std::isfinite(value)) return value;
    const double scale = std::pow(10.0, decimals);
    // With 2 decimals, -0.125 scales to -12.5, rounds to -13 and gives -0.13.
    const double rounded = std::round(value * scale) / scale;
    return rounded == 0 ? 0.0 : rounded; // no negative zero
}

} // namespace cv
