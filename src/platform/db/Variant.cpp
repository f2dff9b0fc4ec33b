#include "platform/db/Ado.h"
#include "platform/db/JetInternal.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace cv::db {

namespace detail {

namespace {
// v must lie in 0 to 99: at 100 the first character would be the one after '9'.
void put2(QChar* out, int v) {
    out[0] = QLatin1Char(char('0' + v / 10));
    out[1] = QLatin1Char(char('0' + v % 10));
}
bool asciiSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}
// Only ASCII digits count, because digits() gets each value by subtracting '0', which would be
// wrong for the digits of other scripts.
bool asciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
// Reads between min and max digits at *i.
bool digits(const QString& s, int* i, int min, int max, int* value) {
    int n = 0, v = 0;
    while (*i < s.size() && n < max && asciiDigit(s[*i])) {
        v = v * 10 + (s[*i].unicode() - '0');
        ++*i;
        ++n;
    }
    *value = v;
    // Reading stops at max without a look at what follows, so a caller that cares must check for a
    // further digit itself. On failure *i may already have moved and *value holds what was read.
    return n >= min;
}
} // namespace

QString isoText(const QDate& date, const QTime& time) {
    if (!date.isValid()) return QString();
    const int y = date.year();
    // put2 can write only two digits per half of the year, so years outside 0 to 9999 take the
    // slower formatter.
    if (y < 0 || y > 9999) {
        QString s = date.toString(QStringLiteral("yyyy-MM-dd"));
        if (time.isValid() && time != QTime(0, 0)) s += time.toString(QStringLiteral(" HH:mm:ss"));
        return s;
    }
    // Midnight is written as a date alone, so a reader of the text cannot tell it from a date
    // without a time.
    const bool withTime = time.isValid() && time != QTime(0, 0);
    // The buffer starts unfilled: each of the 10 or 19 positions must be written below, or the
    // text would hold garbage.
    QString s(withTime ? 19 : 10, Qt::Uninitialized);
    QChar* out = s.data();
    put2(out, y / 100);
    put2(out + 2, y % 100);
    out[4] = QLatin1Char('-');
    put2(out + 5, date.month());
    out[7] = QLatin1Char('-');
    put2(out + 8, date.day());
    if (withTime) {
        out[10] = QLatin1Char(' ');
        put2(out + 11, time.hour());
        out[13] = QLatin1Char(':');
        put2(out + 14, time.minute());
        out[16] = QLatin1Char(':');
        put2(out + 17, time.second());
    }
    return s;
}

// The whole text must match, and the outputs, each of which may be null, are written only on
// success. A date alone gives midnight with *hasTime false.
bool parseIso(const QString& text, QDate* date, QTime* time, bool* hasTime) {
    // [blanks] yyyy-m[m]-d[d] [(" "|"T") h[h]:mm[:ss[.fraction]]] [blanks]
    int i = 0;
    const int n = text.size();
    while (i < n && asciiSpace(text[i])) ++i;
    int y = 0, mo = 0, d = 0;
    if (!digits(text, &i, 4, 4, &y) || i >= n || text[i] != QLatin1Char('-')) return false;
    ++i;
    if (!digits(text, &i, 1, 2, &mo) || i >= n || text[i] != QLatin1Char('-')) return false;
    ++i;
    if (!digits(text, &i, 1, 2, &d)) return false;
    int h = 0, mi = 0, se = 0;
    bool withTime = false;
    if (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('T'))) {
        // The time is read with an index of its own. If it does not parse, i stays on the
        // separator and the check for the end of the text rejects the whole, as with "2024-01-05
        // 7".
        int j = i + 1;
        if (digits(text, &j, 1, 2, &h) && j < n && text[j] == QLatin1Char(':') && (++j, digits(text, &j, 2, 2, &mi)) &&
            (j >= n || !asciiDigit(text[j]))) {
            if (j < n && text[j] == QLatin1Char(':')) {
                // Seconds that do not parse leave j on their colon, so "10:30:5" is refused at the
                // end rather than read as 10:30.
                int k = j + 1;
                if (digits(text, &k, 2, 2, &se) && (k >= n || !asciiDigit(text[k]))) {
                    j = k;
                    if (j < n && text[j] == QLatin1Char('.')) {
                        int f = j + 1;
                        while (f < n && asciiDigit(text[f])) ++f;
                        // A fraction is skipped, not rounded: "10:30:59.9" reads as 10:30:59. A
                        // dot with no digit after it stays unread and fails the text.
                        if (f > j + 1) j = f;
                    }
                } else {
                    se = 0;
                }
            }
            withTime = true;
            i = j;
        }
    }
    while (i < n && asciiSpace(text[i])) ++i;
    if (i != n) return false;
    const QDate dd(y, mo, d);
    if (!dd.isValid()) return false;
    QTime t(0, 0);
    if (withTime) {
        t = QTime(h, mi, se);
        if (!t.isValid()) return false;
    }
    if (date) *date = dd;
    if (time) *time = t;
    if (hasTime) *hasTime = withTime;
    return true;
}

bool parseIsoBytes(const char* p, int n, QDate* date, QTime* time) {
    // The two forms the engine stores, "yyyy-MM-dd" and "yyyy-MM-dd
    // HH:mm:ss", are read in place: reading every date of a long listing
    // through a QString costs more than the rest of the row.
    auto digitsAt = [p](int at, int count, int* out) {
        int v = 0;
        for (int i = at; i < at + count; ++i) {
            const int d = p[i] - '0';
            if (d < 0 || d > 9) return false;
            v = v * 10 + d;
        }
        *out = v;
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    // The length is tested first, so that no fixed position is read beyond n bytes.
    if ((n == 10 || n == 19) && p[4] == '-' && p[7] == '-' && digitsAt(0, 4, &y) && digitsAt(5, 2, &mo) &&
        digitsAt(8, 2, &d) &&
        (n == 10 || ((p[10] == ' ' || p[10] == 'T') && p[13] == ':' && p[16] == ':' && digitsAt(11, 2, &h) &&
                     digitsAt(14, 2, &mi) && digitsAt(17, 2, &se)))) {
        const QDate dd(y, mo, d);
        const QTime t(h, mi, se);
        // The shape was right but the day or time does not exist, as in 2023-02-30. The general
        // parser would refuse it too, so it is not asked.
        if (!dd.isValid() || !t.isValid()) return false;
        if (date) *date = dd;
        if (time) *time = t;
        return true;
    }
    // The shortest text parseIso can take is yyyy-m-d, 8 characters.
    if (n < 8) return false;
    return parseIso(QString::fromLatin1(p, n), date, time);
}

// The count of digits typed decides, not the value: "29" becomes 2029, while "0029" stays the year
// 29.
static int expandYear(int y, int digits) {
    if (digits > 2) return y;
    // Jet's window: 00-29 is 2000-2029, 30-99 is 1930-1999.
    return y < 30 ? 2000 + y : 1900 + y;
}

static bool parseTimePart(const QString& text, QTime* time) {
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?\\s*([AaPp][Mm])?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return false;
    int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const int s = m.captured(3).toInt();
    // A bare number is no time: "7" is refused, while "7:00" and "7 PM" are read.
    if (m.capturedLength(2) == 0 && m.capturedLength(4) == 0) return false;
    if (m.capturedLength(4) > 0) {
        const bool pm = m.captured(4).toUpper() == QLatin1String("PM");
        if (h < 1 || h > 12) return false;
        // Twelve is hour 0 of its half day: 12 AM becomes 0 and 12 PM becomes 0 + 12 = 12.
        if (h == 12) h = 0;
        if (pm) h += 12;
    }
    const QTime t(h, mi, s);
    if (!t.isValid()) return false;
    *time = t;
    return true;
}

// Tries ISO, then month/day/year, then a time alone. The outputs stay untouched when none of them
// fits.
bool parseJetDateLiteral(const QString& body, QDate* date, QTime* time) {
    QString b = body.trimmed();
    QTime t(0, 0);
    QDate d;
    if (parseIso(b, &d, &t)) {
        *date = d;
        *time = t;
        return true;
    }
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{1,2})[/\\-.](\\d{1,2})[/\\-.](\\d{2}|\\d{4})(?:\\s+(.+))?$"));
    const auto m = re.match(b);
    if (m.hasMatch()) {
        // The month comes first whatever the regional settings: "3/4/25" is 4 March 2025, and
        // "13/2/2024" is refused rather than read day first.
        d = QDate(expandYear(m.captured(3).toInt(), m.capturedLength(3)), m.captured(1).toInt(),
                  m.captured(2).toInt());
        if (!d.isValid()) return false;
        if (m.capturedLength(4) > 0 && !parseTimePart(m.captured(4), &t)) return false;
        *date = d;
        *time = t;
        return true;
    }
    // A time alone belongs to 30 Dec 1899, as in Jet.
    if (parseTimePart(b, &t)) {
        *date = QDate(1899, 12, 30);
        *time = t;
        return true;
    }
    return false;
}

// Counts days from 30 Dec 1899, with the time as a fraction. 29 Dec 1899 18:00 is day -1 with
// 0.75, giving -1.75, which fromSerial splits back into the same two parts.
double toSerial(const QDate& date, const QTime& time) {
    static const QDate base(1899, 12, 30);
    const double days = static_cast<double>(base.daysTo(date));
    const double frac = time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    // Negative serials keep the time as a positive fraction of the day.
    return days >= 0 ? days + frac : days - frac;
}

void fromSerial(double serial, QDate* date, QTime* time) {
    static const QDate base(1899, 12, 30);
    // A number beyond the days a data file's dates take (the years 1 to
    // 9999), or no number at all, stands for no date.
    static const double first = static_cast<double>(base.daysTo(QDate(1, 1, 1)));
    static const double last = static_cast<double>(base.daysTo(QDate(9999, 12, 31)));
    // Written as a negated range so that NaN, for which each comparison is false, also lands here.
    // It must come before the casts below, and the extra day at each end leaves room for a time on
    // the first and last dates.
    if (!(serial > first - 1 && serial < last + 1)) {
        *date = QDate();
        *time = QTime();
        return;
    }
    const double whole = std::trunc(serial);
    double frac = std::fabs(serial - whole);
    *date = base.addDays(static_cast<qint64>(whole));
    // Rounds to whole seconds, since a fraction of a day seldom holds a time exactly: 0.75 gives
    // 64800 seconds, 18:00:00.
    qint64 ms = static_cast<qint64>(std::llround(frac * 86400000.0 / 1000.0)) * 1000;
    // A fraction such as 0.999999 rounds up to 24:00:00, which QTime cannot hold. It becomes
    // 23:59:59 of the same day.
    if (ms >= 86400000) ms = 86400000 - 1000;
    *time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QString numberText(double v) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    // Also catches negative zero, which would otherwise print with a sign.
    if (v == 0) return QStringLiteral("0");
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 reads "0.3".
    QString s = QString::number(v, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        // 1e+20 -> 1E+20, 1e-05 -> 1E-05 as Basic writes them.
        s.replace(QLatin1Char('e'), QLatin1Char('E'));
    }
    return s;
}

QString regionalShortDateFormat() {
    QString f = QLocale::system().dateFormat(QLocale::ShortFormat);
    // Matches exactly two y's standing alone, so dd.MM.yy gains a four-digit year and a format
    // with yyyy is left as it is.
    static const QRegularExpression yy(QStringLiteral("(?<!y)yy(?!y)"));
    f.replace(yy, QStringLiteral("yyyy"));
    return f;
}

bool parseNumber(const QString& text, double* out) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    // The C form goes first, so "1.5" means the same under any regional settings. The system's own
    // form is only a fallback.
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok) v = QLocale::system().toDouble(t, &ok);
    if (!ok) return false;
    if (std::isnan(v) || std::isinf(v)) return false;
    *out = v;
    return true;
}

} // namespace detail

using namespace detail;

AdoError::AdoError(long number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description) {}

Variant Variant::null() {
    Variant v;
    v.m_kind = Null;
    return v;
}

// Each integer type has its own constructor, because a long or unsigned argument would otherwise
// be ambiguous between the others.
Variant::Variant(int v) : m_kind(Long), m_value(static_cast<qlonglong>(v)) {}
Variant::Variant(long long v) : m_kind(Long), m_value(static_cast<qlonglong>(v)) {}
Variant::Variant(unsigned v) : m_kind(Long), m_value(static_cast<qlonglong>(v)) {}
Variant::Variant(long v) : m_kind(Long), m_value(static_cast<qlonglong>(v)) {}
Variant::Variant(double v) : m_kind(Double), m_value(v) {}
Variant::Variant(bool v) : m_kind(Bool), m_value(v) {}
Variant::Variant(const QString& v) : m_kind(Text), m_value(v.isNull() ? QString(QLatin1String("")) : v) {}
// Without this overload a string literal would pick the bool constructor, since pointer to bool is
// a built-in conversion and QString is not.
Variant::Variant(const char* v) : Variant(QString::fromUtf8(v ? v : "")) {}
Variant::Variant(const QDate& v) {
    if (!v.isValid()) {
        m_kind = Null;
        return;
    }
    m_kind = Date;
    m_value = QDateTime(v, QTime(0, 0), Qt::UTC);
}
Variant::Variant(const QDateTime& v) {
    if (!v.isValid()) {
        m_kind = Null;
        return;
    }
    m_kind = Date;
    // The clock reading is kept and only labelled UTC, not converted: 10:30 local stays 10:30.
    // Milliseconds are dropped, so dates compare by whole seconds.
    m_value = QDateTime(v.date(), QTime(v.time().hour(), v.time().minute(), v.time().second()), Qt::UTC);
}

// Empty counts as numeric, since it converts to 0, but Null and Date do not.
bool Variant::isNumeric() const {
    switch (m_kind) {
    case Empty:
    case Long:
    case Double:
    case Bool:
        return true;
    case Text: {
        double d;
        return parseNumber(m_value.toString(), &d);
    }
    default:
        return false;
    }
}

QString Variant::toString() const {
    switch (m_kind) {
    case Empty:
    case Null:
        return QString(QLatin1String(""));
    case Long:
        return QString::number(m_value.toLongLong());
    case Double:
        return numberText(m_value.toDouble());
    case Bool:
        return m_value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Text:
        return m_value.toString();
    case Date: {
        const QDateTime dt = m_value.toDateTime();
        QString s = dt.date().toString(regionalShortDateFormat());
        if (dt.time() != QTime(0, 0)) s += dt.time().toString(QStringLiteral(" HH:mm:ss"));
        return s;
    }
    }
    return QString();
}

double Variant::toDouble() const {
    switch (m_kind) {
    case Long:
        return static_cast<double>(m_value.toLongLong());
    case Double:
        return m_value.toDouble();
    case Bool:
        // True is -1, as in Basic, so a true value equals the number -1 and not 1.
        return m_value.toBool() ? -1.0 : 0.0;
    case Text: {
        double d = 0;
        if (parseNumber(m_value.toString(), &d)) return d;
        const QString t = m_value.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return -1.0;
        return 0.0;
    }
    case Date: {
        const QDateTime dt = m_value.toDateTime();
        return toSerial(dt.date(), dt.time());
    }
    default:
        return 0.0;
    }
}

long long Variant::toLongLong() const {
    // Returned directly, because a double holds whole numbers exactly only up to 2^53.
    if (m_kind == Long) return m_value.toLongLong();
    const double d = std::rint(toDouble()); // half to even, like CLng
    // Casting a double beyond the integer's range is undefined, so values near the limits, about
    // 9.22e18, are pinned before the cast.
    if (d >= 9.2e18) return std::numeric_limits<long long>::max();
    if (d <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(d);
}

// Pins instead of wrapping: 3000000000 becomes 2147483647.
int Variant::toInt() const {
    const long long v = toLongLong();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

bool Variant::toBool() const {
    switch (m_kind) {
    case Bool:
        return m_value.toBool();
    case Long:
        return m_value.toLongLong() != 0;
    case Double:
        return m_value.toDouble() != 0.0;
    case Text: {
        const QString t = m_value.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
        double d = 0;
        // Text that is neither a truth word nor a number is false, not an error.
        return parseNumber(t, &d) && d != 0.0;
    }
    case Date:
        // Midnight on 30 Dec 1899 has serial 0 and so is false.
        return toDouble() != 0.0;
    default:
        return false;
    }
}

bool Variant::dateParts(QDate* date, QTime* time) const {
    QDate d;
    QTime t(0, 0);
    switch (m_kind) {
    case Date: {
        // Held as UTC: reading the parts needs no time-zone look-up.
        const QDateTime dt = m_value.toDateTime();
        d = dt.date();
        t = dt.time();
        break;
    }
    case Long:
    case Double:
        fromSerial(toDouble(), &d, &t);
        break;
    case Text: {
        const QString s = m_value.toString().trimmed();
        if (s.isEmpty()) return false;
        if (parseIso(s, &d, &t)) break;
        const QString fmt = regionalShortDateFormat();
        QDate rd = QDate::fromString(s, fmt);
        if (rd.isValid()) {
            d = rd;
            break;
        }
        // A regional date followed by a time.
        const int sp = s.indexOf(QLatin1Char(' '));
        if (sp > 0) {
            rd = QDate::fromString(s.left(sp), fmt);
            QTime rt;
            if (rd.isValid()) {
                QDate dummy;
                // A borrowed date lets the literal parser read the time: "14:30" is passed as
                // "1/1/2000 14:30", and the date it returns is thrown away.
                if (parseJetDateLiteral(QStringLiteral("1/1/2000 ") + s.mid(sp + 1), &dummy, &rt)) {
                    d = rd;
                    t = rt;
                    break;
                }
            }
        }
        rd = QLocale::system().toDate(s, QLocale::ShortFormat);
        if (!rd.isValid()) rd = QLocale::system().toDate(s, QLocale::LongFormat);
        if (rd.isValid()) {
            d = rd;
            break;
        }
        // The month-first reading comes last, so that a day-first system reads "03/04/2025" as 3
        // April before this is tried.
        if (!parseJetDateLiteral(s, &d, &t)) return false;
        break;
    }
    default:
        return false;
    }
    // A serial outside the years 1 to 9999 arrives here as an invalid date.
    if (!d.isValid()) return false;
    if (date) *date = d;
    if (time) *time = t;
    return true;
}

QDateTime Variant::toDateTime() const {
    QDate d;
    QTime t;
    if (!dateParts(&d, &t)) return QDateTime();
    // Built in local time although the stored value is UTC; the clock reading stays the same.
    return QDateTime(d, t);
}

QDate Variant::toDate() const {
    QDate d;
    if (!dateParts(&d, nullptr)) return QDate();
    return d;
}

QVariant Variant::toQVariant() const {
    switch (m_kind) {
    case Empty:
        return QVariant();
    case Null:
        // Null is a valid QVariant holding nullptr and Empty an invalid one, which lets
        // fromQVariant tell them apart on the way back.
        return QVariant::fromValue(nullptr);
    case Date:
        return toDateTime();
    default:
        return m_value;
    }
}

Variant Variant::fromQVariant(const QVariant& v) {
    if (!v.isValid()) return Variant();
    switch (v.metaType().id()) {
    case QMetaType::Nullptr:
        return Variant::null();
    case QMetaType::Bool:
        return Variant(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Variant(static_cast<long long>(v.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return Variant(static_cast<long long>(v.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Variant(v.toDouble());
    case QMetaType::QDate:
        return Variant(v.toDate());
    case QMetaType::QDateTime:
        return Variant(v.toDateTime());
    case QMetaType::QByteArray:
        return Variant(QString::fromUtf8(v.toByteArray()));
    default:
        // A typed null becomes Null, except for a QString, which stays Text.
        if (v.isNull() && v.metaType().id() != QMetaType::QString) return Variant::null();
        return Variant(v.toString());
    }
}

bool Variant::operator==(const Variant& other) const {
    const bool numA = m_kind == Long || m_kind == Double || m_kind == Bool;
    const bool numB = other.m_kind == Long || other.m_kind == Double || other.m_kind == Bool;
    // Numbers, including booleans, compare by value across kinds: Long 1 equals Double 1.0.
    if (numA && numB) return toDouble() == other.toDouble();
    // No other kinds mix: the text "1" does not equal the number 1, nor does Empty equal 0.
    if (m_kind != other.m_kind) return false;
    switch (m_kind) {
    case Empty:
    case Null:
        // Two Nulls are equal here, unlike in SQL.
        return true;
    case Text:
        return m_value.toString() == other.m_value.toString();
    case Date:
        return m_value.toDateTime() == other.m_value.toDateTime();
    default:
        return m_value == other.m_value;
    }
}

} // namespace cv::db
