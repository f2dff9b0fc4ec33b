#pragma once
// One item each of the user's regional settings. The start-up keeps the
// first three in ListSeparator, DecimalSeparator and ThousandSeparator.
#include <QString>

namespace cv {

QString GetLocaleListSeparator();
QString GetLocaleDecimalSeparator();
QString GetLocaleThousandSeparator();
// The three-letter international code of the user's currency ("GBP").
QString GetLocaleCurrencySymbol();

} // namespace cv
