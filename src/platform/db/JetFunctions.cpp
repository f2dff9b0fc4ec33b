// The Jet functions registered on every connection (the translator calls
// them under a "jet_" name), Jet's "&", LIKE without regard to case and a
// NOCASE collation that folds every letter, not only A to Z (the program's
// one text order, which lists and reports sort by too).
#include "platform/Clock.h"
#include "platform/LeadingNumber.h"
#include "platform/SortOrder.h"
#include "platform/db/Ado.h"
#include "platform/db/JetInternal.h"

#include <sqlcipher/sqlite3.h>

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace cv::db::detail {

namespace {

// Numbers are turned into text by Qt and numberText rather than by SQLite, so every function here
// spells them alike. Null comes back as an empty QString that can't be told from empty text, so a
// caller that treats Null differently has to test isNull first.
QString textOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(v));
    case SQLITE_NULL:
        return QString();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// Reads any value as a number without ever raising an error: Null and text that can't be read
// count as 0. Functions that must refuse Null check for it before they call this.
double numberOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        return 0;
    default: {
        double d = 0;
        const QString t = textOf(v);
        if (parseNumber(t, &d)) return d;
        // The order matters: plain numbers are tried first, and only then is ISO date text turned
        // into its serial number, which lets dates held as text take part in arithmetic and
        // conversions.
        QDate date;
        QTime time;
        if (parseIso(t, &date, &time)) return toSerial(date, time);
        return 0;
    }
    }
}

// Integers are passed on untouched, as a trip through double would lose digits above 2^53.
// Everything else is rounded by rint, which in the default rounding mode takes halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
long long intOf(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_value_int64(v);
    return static_cast<long long>(std::rint(numberOf(v)));
}

// A date argument: ISO text, a serial number or a regional date text.
bool dateOf(sqlite3_value* v, QDate* d, QTime* t) {
    // d and t are only to be used when the result is true. Null gives false just like unreadable
    // text, so callers that answer Null in its own way test for it beforehand.
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        fromSerial(numberOf(v), d, t);
        return d->isValid();
    default: {
        const QString s = textOf(v);
        if (parseIso(s, d, t)) return true;
        // ISO text has been ruled out by now, so the looser conversion of Variant can't
        // reinterpret a stored date.
        const QDateTime dt = Variant(s).toDateTime();
        if (!dt.isValid()) return false;
        *d = dt.date();
        *t = dt.time();
        return true;
    }
    }
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns; b is destroyed at the
    // end of this function, so a static marking would leave a dangling pointer. An empty QString
    // arrives as empty text, not as Null.
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// Whole results go out as integers, so Int(2.7) yields 2 and not 2.0. The limit lies just below
// 2^53, up to which a double holds every whole number exactly; larger values stay floating point,
// which also keeps the cast in range.
void resultNumber(sqlite3_context* ctx, double d) {
    if (std::fabs(d) < 9e15 && d == std::trunc(d)) sqlite3_result_int64(ctx, static_cast<long long>(d));
    else sqlite3_result_double(ctx, d);
}

// Dates leave the engine's functions as ISO text, the form parseIso reads back. An invalid date,
// such as one pushed out of range by date arithmetic, becomes Null.
void resultDate(sqlite3_context* ctx, const QDate& d, const QTime& t) {
    if (!d.isValid()) sqlite3_result_null(ctx);
    else resultText(ctx, isoText(d, t));
}

// Makes the running statement fail with this message. It doesn't leave the calling function, which
// is why callers write "return error(...)".
void error(sqlite3_context* ctx, const char* text) { sqlite3_result_error(ctx, text, -1); }

// Answers Null and returns from the enclosing function when one of the first n arguments is Null.
// It relies on the names ctx, argc and argv there, and arguments after the first n are not looked
// at.
#define NULL_IF_ANY_NULL(n)                                                                                            \
    for (int i_ = 0; i_ < (n) && i_ < argc; ++i_)                                                                      \
        if (isNull(argv[i_])) {                                                                                        \
            sqlite3_result_null(ctx);                                                                                  \
            return;                                                                                                    \
        }

// A Null condition counts as false. SQLite evaluates both branches before the call, so an error in
// the branch that isn't chosen still fails the statement. The chosen value is handed on with its
// own type.
void fnIif(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const bool cond = !isNull(argv[0]) && numberOf(argv[0]) != 0.0;
    sqlite3_result_value(ctx, argv[cond ? 1 : 2]);
}

// Qt does the case change, so letters beyond A to Z are changed too. The table below registers
// this under "lower" as well.
void fnLcase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(1);
    resultText(ctx, textOf(argv[0]).toLower());
}

void fnUcase(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(1);
    resultText(ctx, textOf(argv[0]).toUpper());
}

void fnLen(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(1);
    // Counts UTF-16 units, as do the positions in Mid, Left, Right and InStr; a character outside
    // the basic plane counts as two.
    sqlite3_result_int64(ctx, textOf(argv[0]).size());
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(1);
    const QString s = textOf(argv[0]);
    const long long start = intOf(argv[1]);
    // Positions are 1-based. A Null start was read as 0 by intOf and is refused here too.
    if (start < 1) return error(ctx, "Invalid procedure call or argument");
    // A missing or Null length means the rest of the text.
    long long len = argc > 2 && !isNull(argv[2]) ? intOf(argv[2]) : s.size();
    if (len < 0) return error(ctx, "Invalid procedure call or argument");
    // Has to come before the cast below: once start is known to lie within the text, start - 1
    // fits an int. Capping len at the text's size does the same for the length. Mid("abcdef", 3,
    // 2) takes two units from index 2, "cd".
    if (start > s.size()) return resultText(ctx, QString());
    resultText(ctx, s.mid(static_cast<int>(start - 1), static_cast<int>(qMin<long long>(len, s.size()))));
}

void fnLeft(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(1);
    const long long n = intOf(argv[1]);
    if (n < 0) return error(ctx, "Invalid procedure call or argument");
    // The cap only keeps the count within int; left() returns the whole text when asked for more
    // than there is.
    resultText(ctx, textOf(argv[0]).left(static_cast<int>(qMin<long long>(n, 1 << 30))));
}

void fnRight(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(1);
    const long long n = intOf(argv[1]);
    if (n < 0) return error(ctx, "Invalid procedure call or argument");
    resultText(ctx, textOf(argv[0]).right(static_cast<int>(qMin<long long>(n, 1 << 30))));
}

// InStr([start, ]text, search[, compare]): 1-based, 0 when not found; the
// comparison ignores case unless compare is 0.
void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    int start = 1;
    int a = 0;
    // With three or more arguments a number in front is the start, and a moves the text and the
    // search text one place on. When the first argument is text, the third one is the compare mode
    // instead.
    if (argc >= 3 && (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || sqlite3_value_type(argv[0]) == SQLITE_FLOAT)) {
        if (isNull(argv[0])) return sqlite3_result_null(ctx);
        start = static_cast<int>(intOf(argv[0]));
        a = 1;
    }
    if (isNull(argv[a]) || isNull(argv[a + 1])) return sqlite3_result_null(ctx);
    if (start < 1) return error(ctx, "Invalid procedure call or argument");
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (argc > a + 2 && !isNull(argv[a + 2]) && intOf(argv[a + 2]) == 0) cs = Qt::CaseSensitive;
    const QString s = textOf(argv[a]);
    const QString f = textOf(argv[a + 1]);
    // A start one past the end is still allowed, so that an empty search text is found there: for
    // "abc", start 4 goes on and start 5 gives 0.
    if (start > s.size() + 1) return sqlite3_result_int(ctx, 0);
    if (f.isEmpty()) return sqlite3_result_int(ctx, start);
    // indexOf is 0-based and gives -1 for no match, so adding 1 yields both the 1-based position
    // and the 0. InStr(2, "abcabc", "a") searches from index 1, finds index 3 and returns 4.
    sqlite3_result_int(ctx, s.indexOf(f, start - 1, cs) + 1);
}

// Strips the space character only; tabs, line breaks and no-break spaces stay, which
// QString::trimmed would remove. The b < e bounds make text of nothing but spaces come out empty.
QString trimSpaces(const QString& s, bool left, bool right) {
    int b = 0;
    int e = s.size();
    if (left)
        while (b < e && s.at(b) == QLatin1Char(' ')) ++b;
    if (right)
        while (e > b && s.at(e - 1) == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}

void fnTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(1);
    resultText(ctx, trimSpaces(textOf(argv[0]), true, true));
}
void fnLtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(1);
    resultText(ctx, trimSpaces(textOf(argv[0]), true, false));
}
void fnRtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(1);
    resultText(ctx, trimSpaces(textOf(argv[0]), false, true));
}

// Null passes through as Null here, while CDbl, CLng, CBool and CDate raise an error for it.
void fnCstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(1);
    resultText(ctx, textOf(argv[0]));
}

// Val: the number at the start of the text; blanks are skipped, 0 when none.
void fnVal(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return error(ctx, "Invalid use of Null");
    const int type = sqlite3_value_type(argv[0]);
    // A value that is a number already keeps its type and digits; only text goes through the
    // reading of leading digits, and that result is a floating-point number.
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return sqlite3_result_value(ctx, argv[0]);
    sqlite3_result_double(ctx, leadingNumber(textOf(argv[0]), valReading));
}

void fnInt(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(1);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) return sqlite3_result_value(ctx, argv[0]);
    // Int rounds down and Fix below cuts towards zero, so they differ for negative numbers:
    // Int(-2.5) is -3, Fix(-2.5) is -2.
    resultNumber(ctx, std::floor(numberOf(argv[0])));
}

void fnFix(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(1);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) return sqlite3_result_value(ctx, argv[0]);
    resultNumber(ctx, std::trunc(numberOf(argv[0])));
}

void fnCdbl(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return error(ctx, "Invalid use of Null");
    sqlite3_result_double(ctx, numberOf(argv[0]));
}

void fnClng(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return error(ctx, "Invalid use of Null");
    // Rounds as intOf does, halves to even. CInt is registered with this same function.
    sqlite3_result_int64(ctx, intOf(argv[0]));
}

void fnCbool(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0])) return error(ctx, "Invalid use of Null");
    // True is -1, as in Jet, not 1. Either reading is enough: text that Variant takes as true, or
    // a value whose number isn't 0.
    sqlite3_result_int(ctx, Variant(textOf(argv[0])).toBool() || numberOf(argv[0]) != 0 ? -1 : 0);
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (!isNull(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    // Without a replacement argument Null becomes the number 0, not empty text.
    sqlite3_result_int(ctx, 0);
}

void fnSpace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(1);
    // A negative count gives empty text, and the upper bound of 2^20 stops a stray count from
    // taking a huge amount of memory.
    resultText(ctx, QString(static_cast<int>(qBound<long long>(0LL, intOf(argv[0]), 1LL << 20)), QLatin1Char(' ')));
}

void fnStr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(1);
    const double d = numberOf(argv[0]);
    // The leading blank holds the place of the sign: 5 gives " 5" and -5 gives "-5".
    resultText(ctx, (d >= 0 ? QStringLiteral(" ") : QString()) + numberText(d));
}

void fnCdate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QDate d;
    QTime t;
    // Tested ahead of dateOf, which also returns false for Null and would turn this into "Type
    // mismatch".
    if (isNull(argv[0])) return error(ctx, "Invalid use of Null");
    if (!dateOf(argv[0], &d, &t)) return error(ctx, "Type mismatch");
    resultDate(ctx, d, t);
}

enum class Part { Year, Month, Day, Hour, Minute, Second, Weekday };

// SQLite wants a plain function pointer, so the wanted part is a template argument: each instance
// is a separate function with the same signature, and all share the Null and type checks.
template <Part P>
void fnDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QDate d;
    QTime t;
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    if (!dateOf(argv[0], &d, &t)) return error(ctx, "Type mismatch");
    switch (P) {
    case Part::Year: return sqlite3_result_int(ctx, d.year());
    case Part::Month: return sqlite3_result_int(ctx, d.month());
    case Part::Day: return sqlite3_result_int(ctx, d.day());
    case Part::Hour: return sqlite3_result_int(ctx, t.hour());
    case Part::Minute: return sqlite3_result_int(ctx, t.minute());
    case Part::Second: return sqlite3_result_int(ctx, t.second());
    // Qt counts Monday as 1 to Sunday as 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 6 % 7 + 1 =
    // 7.
    case Part::Weekday: return sqlite3_result_int(ctx, d.dayOfWeek() % 7 + 1); // Sunday = 1
    }
}

// Interval codes match in any case and with blanks around them. A Null interval becomes empty
// text, which matches no code and ends in the callers' error.
QString intervalOf(sqlite3_value* v) { return textOf(v).trimmed().toLower(); }

// Counts the calendar boundaries crossed from the second argument to the third, not the time
// elapsed: 31 December to 1 January is one "yyyy", one "q" and one "m". The result is negative
// when the third argument is earlier. Only "w" counts full spans of seven days.
void fnDateDiff(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    QDate d1, d2;
    QTime t1, t2;
    if (!dateOf(argv[1], &d1, &t1) || !dateOf(argv[2], &d2, &t2)) return error(ctx, "Type mismatch");
    const QString iv = intervalOf(argv[0]);
    const long long days = d1.daysTo(d2);
    long long r = 0;
    // The quarter is the 0-based month divided by 3, so March (2 / 3 = 0) to April (3 / 3 = 1)
    // counts one. "w" cuts towards zero: 13 days are 1.
    if (iv == QLatin1String("d") || iv == QLatin1String("y")) r = days;
    else if (iv == QLatin1String("yyyy")) r = d2.year() - d1.year();
    else if (iv == QLatin1String("m")) r = (d2.year() - d1.year()) * 12LL + d2.month() - d1.month();
    else if (iv == QLatin1String("q")) r = (d2.year() - d1.year()) * 4LL + (d2.month() - 1) / 3 - (d1.month() - 1) / 3;
    else if (iv == QLatin1String("w")) r = days / 7;
    else if (iv == QLatin1String("ww")) {
        // Sundays crossed: weeks between the Sundays that start each week.
        const QDate s1 = d1.addDays(-(d1.dayOfWeek() % 7));
        // dayOfWeek() % 7 is the number of days since the last Sunday, 0 on a Sunday itself. From
        // a Saturday to the next day the two starts lie 7 days apart, so "ww" gives 1 where "w"
        // gives 0.
        const QDate s2 = d2.addDays(-(d2.dayOfWeek() % 7));
        r = s1.daysTo(s2) / 7;
    } else {
        // Both moments are put on one scale of whole seconds counted from Julian day 0, with
        // milliseconds dropped. Since each day starts at a multiple of 86400, dividing by 3600 or
        // 60 falls on clock hours and minutes.
        const long long secs1 = d1.toJulianDay() * 86400LL + t1.msecsSinceStartOfDay() / 1000;
        const long long secs2 = d2.toJulianDay() * 86400LL + t2.msecsSinceStartOfDay() / 1000;
        // Plain division cuts towards zero, which would merge the units on either side of 0 for
        // dates before Julian day 0. This rounds down instead: floorDiv(-1, 3600) is -1.
        auto floorDiv = [](long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
        // 10:59 to 11:01 gives 1, because the hour changed, though only two minutes passed.
        if (iv == QLatin1String("h")) r = floorDiv(secs2, 3600) - floorDiv(secs1, 3600);
        else if (iv == QLatin1String("n")) r = floorDiv(secs2, 60) - floorDiv(secs1, 60);
        else if (iv == QLatin1String("s")) r = secs2 - secs1;
        else return error(ctx, "Invalid procedure call or argument");
    }
    sqlite3_result_int64(ctx, r);
}

void fnDateAdd(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    QDate d;
    QTime t;
    if (!dateOf(argv[2], &d, &t)) return error(ctx, "Type mismatch");
    const QString iv = intervalOf(argv[0]);
    // The fraction of the count is cut off, not rounded as intOf would do: 1.7 adds 1 and -1.7
    // takes 1 away.
    const long long n = static_cast<long long>(std::trunc(numberOf(argv[1])));
    // UTC has no daylight saving changes, so adding hours, minutes or seconds can't skip or repeat
    // an hour.
    QDateTime dt(d, t, Qt::UTC);
    // "w" adds single days here, like "d"; "ww" is the one that adds weeks. For months, quarters
    // and years Qt falls back to the last day of a shorter month: 31 January plus one month is 28
    // or 29 February.
    if (iv == QLatin1String("d") || iv == QLatin1String("y") || iv == QLatin1String("w")) dt = dt.addDays(n);
    else if (iv == QLatin1String("ww")) dt = dt.addDays(7 * n);
    else if (iv == QLatin1String("m")) dt = dt.addMonths(static_cast<int>(n));
    else if (iv == QLatin1String("q")) dt = dt.addMonths(static_cast<int>(3 * n));
    else if (iv == QLatin1String("yyyy")) dt = dt.addYears(static_cast<int>(n));
    else if (iv == QLatin1String("h")) dt = dt.addSecs(3600 * n);
    else if (iv == QLatin1String("n")) dt = dt.addSecs(60 * n);
    else if (iv == QLatin1String("s")) dt = dt.addSecs(n);
    else return error(ctx, "Invalid procedure call or argument");
    resultDate(ctx, dt.date(), dt.time());
}

void fnDateSerial(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    NULL_IF_ANY_NULL(3);
    QDate d(static_cast<int>(intOf(argv[0])), 1, 1);
    // Months and days outside their usual range carry over. Month 14 of 2024 is 1 January plus 13
    // months, 1 February 2025; day 0 of March 2024 is 29 February. Starting from the 1st and
    // adding the days last keeps a short month from cutting the day.
    d = d.addMonths(static_cast<int>(intOf(argv[1])) - 1).addDays(intOf(argv[2]) - 1);
    resultDate(ctx, d, QTime(0, 0));
}

void fnNow(sqlite3_context* ctx, int, sqlite3_value**) {
    const QDateTime n = cv::now();
    // Written in the ISO form that parseIso reads, to the whole second.
    resultText(ctx, n.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void fnDate(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, cv::today().toString(QStringLiteral("yyyy-MM-dd"))); }

// Format(value, format) in the forms the program uses: named formats and
// date and number patterns of Basic.
QString formatNumber(double v, const QString& fmt) {
    // Named formats are compared in lower case and tried first; anything else is taken as a digit
    // pattern. Separators and the decimal sign come from the system's locale.
    const QString f = fmt.trimmed();
    const QString lf = f.toLower();
    QLocale loc = QLocale::system();
    if (lf.isEmpty() || lf == QLatin1String("general number")) return numberText(v);
    // The locale's toString puts in group separators, and their absence is what sets "fixed" apart
    // from "standard".
    if (lf == QLatin1String("fixed")) return loc.toString(v, 'f', 2).remove(loc.groupSeparator());
    if (lf == QLatin1String("standard")) return loc.toString(v, 'f', 2);
    if (lf == QLatin1String("currency")) return loc.toCurrencyString(v);
    if (lf == QLatin1String("percent")) return loc.toString(v * 100, 'f', 2) + QLatin1Char('%');
    // Patterns such as "0", "0.00", "#,##0.00", "00".
    const QString pat = f.section(QLatin1Char(';'), v < 0 && f.contains(QLatin1Char(';')) ? 1 : 0, v < 0 && f.contains(QLatin1Char(';')) ? 1 : 0);
    // pat is the pattern's second section for a negative value when there is a ";", and the first
    // section otherwise. Each 0 or # right after the point is one decimal, so "#,##0.00" gives 2.
    const int dot = pat.indexOf(QLatin1Char('.'));
    int decimals = 0;
    if (dot >= 0)
        for (int i = dot + 1; i < pat.size() && (pat[i] == QLatin1Char('0') || pat[i] == QLatin1Char('#')); ++i) ++decimals;
    // Each 0 before the point asks for a digit: "00" shows 5 as "05", while "#" asks for none.
    int minInt = 0;
    for (int i = 0; i < (dot >= 0 ? dot : pat.size()); ++i)
        if (pat[i] == QLatin1Char('0')) ++minInt;
    const bool group = pat.contains(QLatin1Char(','));
    // A separate negative section brings its own sign, so the minus is dropped: with "0;(0)", -5
    // comes out as "(5)".
    const double av = (v < 0 && f.contains(QLatin1Char(';'))) ? -v : v;
    // QString::number always writes "." whatever the locale, so the text can be split there; the
    // locale's own decimal sign is put in when the parts are joined.
    QString s = QString::number(std::fabs(av), 'f', decimals);
    QString ip = s.section(QLatin1Char('.'), 0, 0);
    const QString fp = decimals > 0 ? s.section(QLatin1Char('.'), 1) : QString();
    while (ip.size() < minInt) ip.prepend(QLatin1Char('0'));
    // With no 0 before the point a lone zero isn't shown: "#.00" turns 0.5 into ".50", with the
    // locale's decimal sign.
    if (minInt == 0 && ip == QLatin1String("0")) ip.clear();
    // Runs after the zero padding, so padded digits are grouped as well. Working from the right
    // keeps the remaining positions valid: "1234567" gets separators at 4 and then at 1.
    if (group)
        for (int i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, loc.groupSeparator());
    QString out = ip;
    if (decimals > 0) out += loc.decimalPoint() + fp;
    // The sign is only shown when a digit other than 0 is left after rounding, so -0.004 with
    // "0.00" gives "0.00" and not "-0.00".
    if (av < 0 && out.contains(QRegularExpression(QStringLiteral("[1-9]")))) out.prepend(QLatin1Char('-'));
    // Literal text around the digits ("$", "%", ...).
    QString prefix, suffix;
    int first = 0;
    while (first < pat.size() && !QStringLiteral("0#,.").contains(pat[first])) prefix += pat[first++];
    // The last >= first bound keeps a pattern without any digit place from appearing twice: prefix
    // has taken all of it by then.
    int last = pat.size() - 1;
    while (last >= first && !QStringLiteral("0#,.").contains(pat[last])) suffix.prepend(pat[last--]);
    return prefix + out + suffix;
}

// Named formats come first; any other text is read letter by letter. Month and day names and the
// short and long dates follow the regional settings.
QString formatDate(const QDate& d, const QTime& t, const QString& fmt) {
    const QString lf = fmt.trimmed().toLower();
    QLocale loc = QLocale::system();
    if (lf == QLatin1String("short date")) return d.toString(regionalShortDateFormat());
    if (lf == QLatin1String("long date")) return loc.toString(d, QLocale::LongFormat);
    if (lf == QLatin1String("medium date")) return d.toString(QStringLiteral("dd-MMM-yy"));
    if (lf == QLatin1String("general date") || lf.isEmpty()) {
        QString s = d.toString(regionalShortDateFormat());
        // A time of midnight is taken as a date without a time and left out.
        if (t != QTime(0, 0)) s += QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
        return s;
    }
    if (lf == QLatin1String("long time")) return t.toString(QStringLiteral("HH:mm:ss"));
    if (lf == QLatin1String("short time")) return t.toString(QStringLiteral("HH:mm"));
    // Basic's pattern letters: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss q.
    QString out;
    // The pattern is used untrimmed from here on, so blanks in it reach the output.
    const QString& f = fmt;
    int i = 0;
    // Takes the whole run of one letter, in either case, moves i past it and returns its length. c
    // must be in lower case already. Every branch below has to move i on, or the loop wouldn't
    // end.
    auto run = [&](QChar c) {
        int k = i;
        while (k < f.size() && f[k].toLower() == c) ++k;
        const int n = k - i;
        i = k;
        return n;
    };
    // Tells the two meanings of "m" apart: in "hh:mm" it follows an hour and means minutes, in
    // "dd/mm" it means the month.
    bool lastWasHour = false;
    while (i < f.size()) {
        const QChar c = f[i].toLower();
        if (c == QLatin1Char('d')) {
            const int n = run(c);
            if (n == 1) out += QString::number(d.day());
            else if (n == 2) out += d.toString(QStringLiteral("dd"));
            else if (n == 3) out += loc.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else out += loc.dayName(d.dayOfWeek(), QLocale::LongFormat);
            lastWasHour = false;
        } else if (c == QLatin1Char('m')) {
            const int n = run(c);
            // Only m and mm can mean minutes; mmm and mmmm are month names even after an hour. In
            // Qt's own patterns "mm" is minutes and "MM" the month, so the case of these letters
            // matters.
            if (lastWasHour && n <= 2) out += n == 1 ? QString::number(t.minute()) : t.toString(QStringLiteral("mm"));
            else if (n == 1) out += QString::number(d.month());
            else if (n == 2) out += d.toString(QStringLiteral("MM"));
            else if (n == 3) out += loc.monthName(d.month(), QLocale::ShortFormat);
            else out += loc.monthName(d.month(), QLocale::LongFormat);
            lastWasHour = false;
        } else if (c == QLatin1Char('y')) {
            const int n = run(c);
            if (n <= 2) out += d.toString(QStringLiteral("yy"));
            else out += QString::number(d.year());
            lastWasHour = false;
        } else if (c == QLatin1Char('h')) {
            const int n = run(c);
            // Hours are on the 24-hour clock.
            out += n == 1 ? QString::number(t.hour()) : t.toString(QStringLiteral("HH"));
            lastWasHour = true;
        } else if (c == QLatin1Char('n')) {
            const int n = run(c);
            out += n == 1 ? QString::number(t.minute()) : t.toString(QStringLiteral("mm"));
        } else if (c == QLatin1Char('s')) {
            const int n = run(c);
            out += n == 1 ? QString::number(t.second()) : t.toString(QStringLiteral("ss"));
        } else if (c == QLatin1Char('q')) {
            run(c);
            // November gives (11 - 1) / 3 + 1 = 4.
            out += QString::number((d.month() - 1) / 3 + 1);
        } else if (c == QLatin1Char('/')) {
            // "/" stands for the regional date separator, but only a short date format containing
            // "." changes it; otherwise it stays "/".
            out += loc.dateFormat(QLocale::ShortFormat).contains(QLatin1Char('.')) ? QStringLiteral(".") : QStringLiteral("/");
            ++i;
        } else {
            // A colon or blank keeps the hour in mind, so "hh:mm" and "hh mm" both give minutes;
            // any other literal ends that.
            if (c != QLatin1Char(':') && c != QLatin1Char(' ')) lastWasHour = false;
            out += f[i++];
        }
    }
    return out;
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Unlike most functions here, Null gives empty text and not Null.
    if (isNull(argv[0])) return resultText(ctx, QString());
    const QString fmt = argc > 1 && !isNull(argv[1]) ? textOf(argv[1]) : QString();
    const int type = sqlite3_value_type(argv[0]);
    QDate d;
    QTime t;
    // ISO dates are recognised first because dates are held as text and would otherwise be taken
    // for ordinary text further down.
    if (type == SQLITE_TEXT && parseIso(textOf(argv[0]), &d, &t)) return resultText(ctx, formatDate(d, t, fmt));
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        // A date pattern on a number reads the number as a date serial.
        static const QRegularExpression datePat(QStringLiteral("^(?:[dmyhnsq/:\\- ]+|short date|long date|medium date|general date)$"),
                                                QRegularExpression::CaseInsensitiveOption);
        // The whole pattern has to consist of date letters and separators. "0.00" or an empty
        // format therefore leaves the number a number.
        if (!fmt.isEmpty() && datePat.match(fmt).hasMatch()) {
            fromSerial(numberOf(argv[0]), &d, &t);
            return resultText(ctx, formatDate(d, t, fmt));
        }
        return resultText(ctx, formatNumber(numberOf(argv[0]), fmt));
    }
    const QString s = textOf(argv[0]);
    double num;
    // Text that reads as a number is formatted as one before a regional date is tried; text that
    // is neither is returned unchanged, whatever the format.
    if (parseNumber(s, &num)) return resultText(ctx, formatNumber(num, fmt));
    const QDateTime dt = Variant(s).toDateTime();
    if (dt.isValid()) return resultText(ctx, formatDate(dt.date(), dt.time(), fmt));
    resultText(ctx, s);
}

// Jet's "&": Null is the empty text; only all-Null gives Null.
void fnCat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QString s;
    // Needed because an empty s doesn't tell "all Null" from "empty texts joined"; the latter must
    // give empty text.
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) continue;
        any = true;
        s += textOf(argv[i]);
    }
    if (!any) return sqlite3_result_null(ctx);
    resultText(ctx, s);
}

// LIKE with "%" and "_", letter case ignored for every letter: pf and sf are
// the pattern and the text folded as the program's text order folds them
// (unit for unit in step with p and s).
bool likeMatch(const QString& p, const QString& pf, int pi, const QString& sf, int si, QChar esc) {
    // Wildcards and the escape character are looked up in p, while letters are compared in pf and
    // sf. The same index serves p and pf, so folding must never change the length.
    const QString& s = sf;
    while (pi < p.size()) {
        const QChar c = p[pi];
        // The unit after the escape character is compared literally, even "%" or "_". A null esc
        // means there is none, and an escape character at the very end of the pattern is matched
        // as an ordinary one.
        if (!esc.isNull() && c == esc && pi + 1 < p.size()) {
            if (si >= s.size() || s[si] != pf[pi + 1]) return false;
            pi += 2;
            ++si;
            continue;
        }
        if (c == QLatin1Char('%')) {
            while (pi < p.size() && p[pi] == QLatin1Char('%')) ++pi;
            // A "%" at the end matches whatever is left, so the search below isn't needed.
            if (pi == p.size()) return true;
            // Tries the rest of the pattern at each later position. For "a%c" and "abcc", the "c"
            // at index 2 fails because text is left over, and the one at index 3 succeeds. A run
            // of "%" was skipped as one above, which saves needless recursion.
            for (int k = si; k <= s.size(); ++k)
                if (likeMatch(p, pf, pi, sf, k, esc)) return true;
            return false;
        }
        if (si >= s.size()) return false;
        if (c != QLatin1Char('_') && pf[pi] != s[si]) return false;
        ++pi;
        ++si;
    }
    // The pattern must cover the whole text; "ab" doesn't match "abc".
    return si == s.size();
}

// SQLite turns "X LIKE Y" into like(Y, X), hence the pattern in front.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // like(pattern, value[, escape])
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2]))) return sqlite3_result_null(ctx);
    QChar esc;
    if (argc > 2) {
        const QString e = textOf(argv[2]);
        if (e.size() != 1) return error(ctx, "ESCAPE expression must be a single character");
        esc = e[0];
    }
    const QString pattern = textOf(argv[0]);
    // The pattern goes in twice, as written to find the wildcards and folded to compare letters.
    sqlite3_result_int(ctx, likeMatch(pattern, sortorder::fold(pattern), 0, sortorder::fold(textOf(argv[1])), 0, esc) ? 1 : 0);
}

// The lengths are passed on because SQLite's texts needn't end in a zero byte. Indexes on NOCASE
// columns are stored in this order, so a change to the comparison would leave existing ones out of
// order until they are rebuilt.
int collateNoCase(void*, int n1, const void* p1, int n2, const void* p2) {
    return sortorder::compareTextUtf8(static_cast<const char*>(p1), n1, static_cast<const char*>(p2), n2);
}

struct Fn {
    const char* name;
    // SQLite picks a function by name and argument count, so one with optional arguments needs an
    // entry for each count it accepts; -1 takes any number.
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    // May be true only when equal arguments always give equal results within a statement; SQLite
    // may then reuse a result instead of calling again. Now and Date read the clock and are marked
    // false.
    bool deterministic;
};

} // namespace

// Functions and collations belong to a single connection, so this has to run on each one before a
// translated statement is prepared on it.
void registerJetFunctions(sqlite3* db) {
    static const Fn fns[] = {
        {"iif", 3, fnIif, true},          {"lcase", 1, fnLcase, true},     {"ucase", 1, fnUcase, true},
        {"lower", 1, fnLcase, true},      {"upper", 1, fnUcase, true},     {"len", 1, fnLen, true},
        {"mid", 2, fnMid, true},          {"mid", 3, fnMid, true},         {"left", 2, fnLeft, true},
        {"right", 2, fnRight, true},      {"instr", 2, fnInstr, true},     {"instr", 3, fnInstr, true},
        {"instr", 4, fnInstr, true},      {"trim", 1, fnTrim, true},       {"ltrim", 1, fnLtrim, true},
        {"rtrim", 1, fnRtrim, true},      {"cstr", 1, fnCstr, true},       {"val", 1, fnVal, true},
        {"int", 1, fnInt, true},          {"fix", 1, fnFix, true},         {"cdbl", 1, fnCdbl, true},
        {"clng", 1, fnClng, true},        {"cint", 1, fnClng, true},       {"cbool", 1, fnCbool, true},
        {"cdate", 1, fnCdate, true},      {"nz", 1, fnNz, true},           {"nz", 2, fnNz, true},
        {"space", 1, fnSpace, true},      {"str", 1, fnStr, true},
        {"year", 1, fnDatePart<Part::Year>, true},       {"month", 1, fnDatePart<Part::Month>, true},
        {"day", 1, fnDatePart<Part::Day>, true},         {"hour", 1, fnDatePart<Part::Hour>, true},
        {"minute", 1, fnDatePart<Part::Minute>, true},   {"second", 1, fnDatePart<Part::Second>, true},
        {"weekday", 1, fnDatePart<Part::Weekday>, true}, {"datediff", 3, fnDateDiff, true},
        {"datediff", 4, fnDateDiff, true},               {"datediff", 5, fnDateDiff, true},
        {"dateadd", 3, fnDateAdd, true},                 {"dateserial", 3, fnDateSerial, true},
        {"now", 0, fnNow, false},         {"date", 0, fnDate, false},      {"format", 1, fnFormat, true},
        {"format", 2, fnFormat, true},    {"cat", -1, fnCat, true},
    };
    for (const Fn& f : fns) {
        // The prefix keeps Jet's versions apart from SQLite functions of the same name, such as
        // date, which take other arguments.
        const QByteArray jetName = QByteArray("jet_") + f.name;
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, jetName.constData(), f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
    }
    // Plain names where SQLite has no function of its own (for statements
    // written in SQLite form).
    for (const char* plain : {"iif", "lcase", "ucase", "len", "mid", "instr", "cstr", "val", "year", "month", "day",
                              "datediff", "dateadd", "now", "format"}) {
        // Goes through the whole table without stopping at the first hit, since a name can have
        // several entries: "mid" has two and "instr" three.
        for (const Fn& f : fns) {
            if (qstrcmp(f.name, plain) != 0) continue;
            const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
            sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
        }
    }
    // Replacing like() changes the LIKE operator itself on this connection. SQLite also stops
    // using an index for patterns with a fixed beginning once the function is replaced.
    sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnLike, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnLike, nullptr, nullptr, nullptr);
    // Takes the place of SQLite's built-in NOCASE, so columns and ORDER BY clauses that name it
    // follow the program's order without any change to their SQL.
    sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, collateNoCase, nullptr);
}

} // namespace cv::db::detail
