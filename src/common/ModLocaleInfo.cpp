/*
 * Passes each request straight on to the platform's regional settings; nothing is kept here
 * between calls.
 */
#include "common/ModLocaleInfo.h"

#include "platform/Locale.h"

namespace cv {

QString GetLocaleListSeparator() { return regionalListSeparator(); }
QString GetLocaleDecimalSeparator() { return regionalDecimalSeparator(); }
QString GetLocaleThousandSeparator() { return regionalThousandSeparator(); }
QString GetLocaleCurrencySymbol() { return regionalCurrencySymbol(); }

} // namespace cv
