#pragma once
// The user's regional settings, taken from QLocale::system(). Tests fix
// them with setTestLocale so results do not depend on the machine.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace cv {

// The locale every regional format comes from.
QLocale regionalLocale();
// Fixes the locale for tests; clearTestLocale() goes back to the system's.
void setTestLocale(const QLocale& locale);
void clearTestLocale();
// Changes whenever regionalLocale() may answer otherwise (the system's own
// locale is read once, at start), so that what is worked out from the
// locale can be kept until then.
int regionalLocaleGeneration();

// A locale that reads numbers (toDouble) exactly as the given one does.
// The system's locale asks the system for each sign and separator of every
// number it reads, one locked look-up after another; a long list's cells
// are read with a locale of the same language and country instead, whose
// signs are its own, once it has read a set of test numbers as the
// system's does. Where the two differ (the numbers of another country than
// the language, say), the given locale itself.
QLocale numberReadingLike(const QLocale& locale);
// The same for regionalLocale(): take it once for a run of many numbers.
inline QLocale regionalNumberLocale() { return numberReadingLike(regionalLocale()); }

// Reads numbers as locale.toDouble(text, ok) does, its signs taken once:
// the plain forms a list shows most (an optional "-", digits, and the
// decimal separator with more digits, in a locale of ASCII digits and "-")
// without the locale's general reader, the same value in a fraction of the
// time; every other text by the locale.
class LocaleNumberReader {
public:
    explicit LocaleNumberReader(const QLocale& locale);
    double toDouble(QStringView text, bool* ok) const;

private:
    QLocale m_locale;
    char16_t m_point = 0; // the decimal separator; 0 when there is no quick road
};

// Qt's short date format with a two-digit year widened to four
// ("M/d/yy" becomes "M/d/yyyy"), so a date survives a trip through text.
QString regionalShortDateFormat();
QString regionalDecimalSeparator();
QString regionalThousandSeparator();
// Qt knows no list separator: ";" when the decimal separator is ",", else ",".
QString regionalListSeparator();
// A number as the platform's default conversion writes it under the
// user's settings: no grouping, the regional decimal separator, up to 15
// significant digits, no trailing zeros ("-12.5", "100", "1234,56").
QString regionalPlainNumber(double value);
// The international currency symbol (ISO 4217 code), e.g. "EUR".
QString regionalCurrencySymbol();
// The regional number of decimals.
inline constexpr int regionalDecimals() { return 2; }
// Month (1..12) and day (1 Monday .. 7 Sunday) names in the user's language.
QString regionalMonthName(int month, QLocale::FormatType format = QLocale::LongFormat);
QString regionalDayName(int day, QLocale::FormatType format = QLocale::LongFormat);

// A date in the regional short date form, and back. The reader accepts the
// regional order of day, month and year with any of "/", ".", "-" or a
// blank between them, two- or four-digit years (00-29 are 2000-2029,
// 30-99 are 1930-1999), ISO "yyyy-MM-dd", month names of the locale
// ("07 March 2024", "March 7, 2024"), each optionally followed by a time
// of day ("14:05", "14:05:09", "2:05 PM"). Returns an invalid QDateTime
// for anything else; *hasTime tells whether a time of day was written.
QString formatShortDate(const QDate& date);
QDateTime parseRegionalDateTime(const QString& text, bool* hasTime = nullptr);
QDate parseShortDate(const QString& text);
// False for a text the reader above can never take for a date: every form
// it reads has at least two separate runs of digits (day and year, or day,
// month and year), so "row 123" or "Invoice" is known without reading it.
bool mayReadAsDate(const QString& text);

} // namespace cv
