#include "common/ModLocaleInfo.h"

#include <QLocale>

namespace cv {

namespace {
// The user's regional formats.
QLocale userLocale() { return QLocale::system(); }
} // namespace

QString GetLocaleDecimalSeparator() { return userLocale().decimalPoint(); }

QString GetLocaleThousandSeparator() { return userLocale().groupSeparator(); }

// There is no list separator in the regional formats here: it is ";" where
// the decimal separator is a comma, else ",".
QString GetLocaleListSeparator() {
    return GetLocaleDecimalSeparator() == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
}

QString GetLocaleCurrencySymbol() { return userLocale().currencySymbol(QLocale::CurrencyIsoCode); }

} // namespace cv
