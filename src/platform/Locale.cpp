/*
 * Takes regional formats from one locale, the system's or the one a test has fixed, and reads
 * dates and numbers by it. A date text enters at parseRegionalDateTime, which tries it whole in
 * parseDatePart and then split into date and time at one blank after another. The short date
 * format gives both the written form and the order in which numeric fields are read. The two
 * quicker ways of reading numbers fall back on the given locale wherever their own checks do not
 * hold.
 */
#include "platform/Locale.h"

#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <cstring>
#include <optional>

namespace cv {
namespace {

// Empty means the system's locale. Whoever changes it must also raise g_localeGeneration, or
// results kept from the old locale stay in use.
std::optional<QLocale> g_testLocale;

// Goes by the number of digits typed, not by the value: "29" becomes 2029 and "30" becomes 1930,
// but "0029" has four digits and stays the year 29.
int expandYear(int year, int digits) {
    if (digits > 2) return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

// Order of day, month and year in the regional short date format, as
// three letters "d", "M", "y".
QString fieldOrder() {
    const QString fmt = regionalShortDateFormat();
    QString order;
    // Keeps each letter where it first appears, so "dd.MM.yyyy" gives "dMy". A format that lacks
    // one of the three falls back to month, day, year, which keeps the result at three letters for
    // parseDatePart to index.
    for (QChar c : fmt) {
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) && !order.contains(c))
            order += c;
    }
    return order.size() == 3 ? order : QStringLiteral("Mdy");
}

// Month number for a name or abbreviation of the locale (or English), 0 if none.
int monthFromName(const QString& word) {
    // Dots and case are dropped here and from the locale's names below, so "Mar." and "mar" match
    // alike. The regional locale is searched before English, so its names win where both know a
    // word.
    const QString w = word.toLower().remove(QLatin1Char('.'));
    if (w.isEmpty()) return 0;
    const QLocale locales[] = {regionalLocale(), QLocale(QLocale::English, QLocale::UnitedStates)};
    for (const QLocale& loc : locales) {
        for (int m = 1; m <= 12; ++m) {
            for (auto type : {QLocale::LongFormat, QLocale::ShortFormat}) {
                for (const QString& n : {loc.monthName(m, type), loc.standaloneMonthName(m, type)}) {
                    if (QString(n).toLower().remove(QLatin1Char('.')) == w) return m;
                }
            }
        }
    }
    return 0;
}

// Reads hours and minutes, with optional seconds and AM or PM. With AM or PM the hour must be 1 to
// 12: "12:05 AM" is 0:05 and "2:05 PM" is 14:05. Without them QTime decides, so "25:00" is
// refused.
bool parseTime(const QString& text, QTime* time) {
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return false;
    int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString ap = m.captured(4).toUpper();
    if (!ap.isEmpty()) {
        if (h < 1 || h > 12) return false;
        if (ap == QLatin1String("AM") && h == 12) h = 0;
        if (ap == QLatin1String("PM") && h != 12) h += 12;
    }
    *time = QTime(h, mi, s);
    return time->isValid();
}

QDate parseDatePart(const QString& text) {
    const QString t = text.trimmed();
    // ISO first: yyyy-MM-dd
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    // Four digits in front mean year, month, day whatever the regional order. A match returns at
    // once even when the date is invalid, so "2024-13-01" is not tried again with its fields in
    // another order.
    if (const auto m = iso.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());

    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,4})[-/. ](\\d{1,2})[-/. ](\\d{1,4})\\.?$"));
    if (const auto m = numeric.match(t); m.hasMatch()) {
        const QString order = fieldOrder();
        int d = 0, mo = 0, y = 0;
        // Hands the three numbers out in the regional order: with "dMy", "7/3/24" gives day 7,
        // month 3, year 2024. The pattern allows up to four digits at either end because the year
        // may stand there, so a day or month longer than two digits and a three-digit year are
        // refused here.
        for (int i = 0; i < 3; ++i) {
            const QString part = m.captured(i + 1);
            const int v = part.toInt();
            switch (order[i].unicode()) {
            case 'd': d = v; if (part.size() > 2) return QDate(); break;
            case 'M': mo = v; if (part.size() > 2) return QDate(); break;
            default: y = expandYear(v, int(part.size())); if (part.size() == 3) return QDate(); break;
            }
        }
        return QDate(y, mo, d);
    }

    // With a month name: "07 March 2024", "7. März 2024", "March 7, 2024", "7-Mar-2024".
    static const QRegularExpression dayFirst(
        QStringLiteral("^(\\d{1,2})\\.?[-/ ]\\s*([^\\d\\s,/-]+)[-/ ,]\\s*(\\d{2}|\\d{4})$"));
    if (const auto m = dayFirst.match(t); m.hasMatch()) {
        const int mo = monthFromName(m.captured(2));
        if (mo) return QDate(expandYear(m.captured(3).toInt(), int(m.captured(3).size())), mo, m.captured(1).toInt());
        return QDate();
    }
    static const QRegularExpression monthFirst(
        QStringLiteral("^([^\\d\\s,/-]+)[-/ ]\\s*(\\d{1,2}),?[-/ ]\\s*(\\d{2}|\\d{4})$"));
    if (const auto m = monthFirst.match(t); m.hasMatch()) {
        const int mo = monthFromName(m.captured(1));
        if (mo) return QDate(expandYear(m.captured(3).toInt(), int(m.captured(3).size())), mo, m.captured(2).toInt());
    }
    return QDate();
}

} // namespace

namespace {
int g_localeGeneration = 0;
}

QLocale regionalLocale() { return g_testLocale ? *g_testLocale : QLocale::system(); }

QLocale numberReadingLike(const QLocale& locale) {
    // Only the system's locale asks the system.
    if (locale != QLocale::system()) return locale;
    // A locale built from language, script and territory carries its own data and need not ask the
    // system. It is returned only after passing both checks below; otherwise the caller gets back
    // the locale it gave.
    QLocale own(locale.language(), locale.script(), locale.territory());
    own.setNumberOptions(locale.numberOptions());
    const QString point = locale.decimalPoint(), group = locale.groupSeparator(), minus = locale.negativeSign(),
                  plus = locale.positiveSign(), exponent = locale.exponential(), zero = locale.zeroDigit();
    if (own.decimalPoint() != point || own.groupSeparator() != group || own.negativeSign() != minus ||
        own.positiveSign() != plus || own.exponential() != exponent || own.zeroDigit() != zero)
        return locale;
    // Numbers with every sign, grouped in threes and otherwise, written
    // with either separator: the two must agree on each, in value and in
    // what they refuse.
    const QStringList tests = {
        QStringLiteral("0"), QStringLiteral("12"), minus + QStringLiteral("12") + point + QStringLiteral("5"),
        plus + QStringLiteral("3"), QStringLiteral("1") + group + QStringLiteral("234") + point + QStringLiteral("56"),
        minus + QStringLiteral("1") + group + QStringLiteral("234") + group + QStringLiteral("567"),
        QStringLiteral("12") + group + QStringLiteral("34") + group + QStringLiteral("567"),
        QStringLiteral("1") + group + QStringLiteral("23") + group + QStringLiteral("456"),
        QStringLiteral("1234") + group + QStringLiteral("567"), QStringLiteral("1") + group + QStringLiteral("2345"),
        group + QStringLiteral("123"), QStringLiteral("123") + group, QStringLiteral("1") + group + QStringLiteral("23"),
        QStringLiteral("1") + point + QStringLiteral("5") + exponent + minus + QStringLiteral("3"),
        QStringLiteral("1.5"), QStringLiteral("1,5"), QStringLiteral("1,234.5"), QStringLiteral("1.234,5"),
        QStringLiteral("1 234"), QStringLiteral("1\u00A0234"), QStringLiteral(" 7 "), QStringLiteral("2e3"),
        QStringLiteral("2E3"), QStringLiteral("0x1A"), QStringLiteral("-"), QStringLiteral("12-"), QStringLiteral("inf"),
        QStringLiteral("nan"), QStringLiteral("1") + point, point + QStringLiteral("5")};
    for (const QString& text : tests) {
        bool okLocale = false, okOwn = false;
        const double a = locale.toDouble(text, &okLocale), b = own.toDouble(text, &okOwn);
        // Compares the bits rather than using ==, which would let 0 and -0 pass as equal and would
        // find a NaN unequal to itself. The value counts only where both accept the text.
        if (okLocale != okOwn || (okLocale && std::memcmp(&a, &b, sizeof a) != 0)) return locale;
    }
    return own;
}
// Raises the generation even when the same locale is set again; a kept result is then worked out
// once more, but never kept too long.
void setTestLocale(const QLocale& locale) {
    g_testLocale = locale;
    ++g_localeGeneration;
}
void clearTestLocale() {
    g_testLocale.reset();
    ++g_localeGeneration;
}
int regionalLocaleGeneration() { return g_localeGeneration; }

LocaleNumberReader::LocaleNumberReader(const QLocale& locale) : m_locale(locale) {
    const QString point = locale.decimalPoint();
    // The quick way needs a one-character "." or ",", a plain "-" and ASCII digits. In other
    // locales m_point stays 0, which sends every text to the locale.
    if (point.size() == 1 && (point[0] == QLatin1Char('.') || point[0] == QLatin1Char(',')) &&
        locale.negativeSign() == QLatin1String("-") && locale.zeroDigit() == QLatin1String("0"))
        m_point = point[0].unicode();
}

double LocaleNumberReader::toDouble(QStringView text, bool* ok) const {
    // The plain form copied in the "C" form, up to 40 characters.
    char plain[40];
    const qsizetype n = text.size();
    // The length test keeps the loop inside the buffer; longer texts go to the locale.
    if (m_point && n > 0 && n <= qsizetype(sizeof plain)) {
        qsizetype digitsBefore = 0, digitsAfter = 0;
        bool seenPoint = false, quick = true;
        // Turns the text into the form from_chars expects, one character for one: with a decimal
        // comma, "-12,5" becomes "-12.5". The first character that does not fit, such as a group
        // separator, a blank, a "+" or a second point, ends the attempt.
        for (qsizetype k = 0; quick && k < n; ++k) {
            const char16_t c = text[k].unicode();
            if (c >= u'0' && c <= u'9') {
                plain[k] = char(c);
                ++(seenPoint ? digitsAfter : digitsBefore);
            } else if (c == m_point && !seenPoint) {
                plain[k] = '.';
                seenPoint = true;
            } else if (c == u'-' && k == 0) {
                plain[k] = '-';
            } else {
                quick = false;
            }
        }
        double value = 0;
        // Forms such as "5." and ".5" are left to the locale to accept or refuse, and so is a
        // value from_chars finds out of range. The length is passed along, so the buffer needs no
        // closing NUL.
        if (quick && digitsBefore > 0 && (!seenPoint || digitsAfter > 0) &&
            std::from_chars(plain, plain + n, value).ec == std::errc()) {
            if (ok) *ok = true;
            return value;
        }
    }
    return m_locale.toDouble(text, ok);
}

QString regionalShortDateFormat() {
    QString fmt = regionalLocale().dateFormat(QLocale::ShortFormat);
    // Matches exactly two "y" in a row; the look-around leaves "yyyy" as it is.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    fmt.replace(twoDigitYear, QStringLiteral("yyyy"));
    return fmt;
}

QString regionalDecimalSeparator() { return regionalLocale().decimalPoint(); }
QString regionalThousandSeparator() { return regionalLocale().groupSeparator(); }

QString regionalListSeparator() {
    return regionalDecimalSeparator() == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(",");
}

QString regionalPlainNumber(double value) {
    if (value == 0) return QStringLiteral("0"); // also -0
    QLocale locale = regionalLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide the rounding of binary fractions: 0.1 + 0.2 is written as
    // 0.3, not 0.30000000000000004.
    return locale.toString(value, 'g', 15);
}

QString regionalCurrencySymbol() { return regionalLocale().currencySymbol(QLocale::CurrencyIsoCode); }

QString regionalMonthName(int month, QLocale::FormatType format) {
    return regionalLocale().monthName(month, format);
}

QString regionalDayName(int day, QLocale::FormatType format) {
    return regionalLocale().dayName(day, format);
}

QString formatShortDate(const QDate& date) {
    return date.isValid() ? regionalLocale().toString(date, regionalShortDateFormat()) : QString();
}

QDateTime parseRegionalDateTime(const QString& text, bool* hasTime) {
    if (hasTime) *hasTime = false;
    QString t = text.trimmed();
    if (t.isEmpty()) return QDateTime();
    t.replace(QLatin1Char('T'), QLatin1Char(' ')); // ISO date-time
    QDate date = parseDatePart(t);
    // The whole text comes first because a date may itself hold blanks: "7 3 2024" must not be
    // split. A date alone gets midnight, and *hasTime stays false to tell it from a written 00:00.
    if (date.isValid()) return QDateTime(date, QTime(0, 0));
    // Date, blank, time: try each blank from the right as the split point.
    for (qsizetype i = t.lastIndexOf(QLatin1Char(' ')); i > 0; i = t.lastIndexOf(QLatin1Char(' '), i - 1)) {
        QTime time;
        // In "7/3/2024 2:05 PM" the last blank leaves only "PM", which is no time; the next one to
        // the left gives "2:05 PM" and the date before it. The loop stops at index 0, since a
        // negative start would make lastIndexOf count from the end again.
        if (!parseTime(t.mid(i + 1), &time)) continue;
        date = parseDatePart(t.left(i));
        if (date.isValid()) {
            if (hasTime) *hasTime = true;
            return QDateTime(date, time);
        }
    }
    return QDateTime();
}

// Drops a time of day if one was written; a text that is no date gives an invalid QDate.
QDate parseShortDate(const QString& text) { return parseRegionalDateTime(text).date(); }

bool mayReadAsDate(const QString& text) {
    int runs = 0;
    bool inRun = false;
    for (const QChar c : text) {
        const bool digit = c.isDigit();
        // Counts a run at its first digit and stops at the second run: "7/3" is true, though it is
        // no full date, so true only means worth trying.
        if (digit && !inRun && ++runs >= 2) return true;
        inRun = digit;
    }
    return false;
}

} // namespace cv
