/*
 * Shared groundwork for code that talks to the data file: opening recordsets, running statements,
 * and turning numbers, id lists and dates into text that can stand in SQL. Dates given as text
 * pass through parseDateText, and sqlDate, dateValue and variantDate build on its result, so an
 * invalid QDateTime is the common sign for "no date". The interval functions do calendar
 * arithmetic on unit codes and throw on an unknown one. TransactionGuard ties several writes
 * together: construct it, write, then call commit, or its destructor rolls back.
 */
#include "store/StoreSupport.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/DateFormats.h"
#include "common/ModCorvanta.h"
#include "platform/LeadingNumber.h"
#include "platform/Locale.h"

namespace cv::store {

db::RecordsetPtr read(const QString& source) {
    return db::Recordset::open(source, DataConnection(), db::adOpenStatic, db::adLockReadOnly);
}

db::RecordsetPtr rowWrite(const QString& source) {
    return db::Recordset::open(source, DataConnection(), db::adOpenKeyset, db::adLockOptimistic);
}

db::RecordsetPtr newRowWrite(const QString& table) {
    return rowWrite(QStringLiteral("Select * from ") + table + QStringLiteral(" Where 1 = 0"));
}

long execute(const QString& sql) {
    long affected = 0;
    DataConnection().Execute(sql, &affected);
    return affected;
}

int findOrCreate(const QString& name, const QString& selHead, const QString& selTail,
                 const QString& insHead, const QString& insTail, const QString& idColumn) {
    // The look-up uses the lower-cased name while the insert keeps the caller's capitals, so the
    // second select finds the new row only if the pieces passed in compare without regard to case.
    const QString n = escapeQuotes(name).trimmed();
    const QString select = selHead + n.toLower() + selTail;
    db::RecordsetPtr rs = rowWrite(select);
    if (rs->Eof()) {
        rs.reset();
        execute(insHead + n + insTail);
        rs = rowWrite(select);
    }
    // Still no row after the insert: the caller gets 0 as the id, not an exception.
    if (rs->Eof()) return 0;
    return rs->value(idColumn).toInt();
}

QString sqlNumber(double value) {
    // NaN and the infinities would reach the statement as the words "nan"
    // and "inf"; "-0" would be stored as a negative zero.
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    // QString::number ignores the locale: the decimal mark is always ".".
    // Fifteen digits first, as amounts are shown (no exponent below 1e15);
    // more only where fifteen do not read back as the same number.
    for (int precision = 15; precision < 17; ++precision) {
        // For 0.1 + 0.2, fifteen and sixteen digits both give "0.3", which reads back as a
        // different double, so the loop ends and seventeen digits give 0.30000000000000004.
        // Seventeen are enough for every double.
        const QString text = QString::number(value, 'g', precision);
        if (text.toDouble() == value) return text;
    }
    return QString::number(value, 'g', 17);
}

bool validIdList(const QString& text, QString& normalised) {
    // Ten digits still let through numbers beyond 32 bits: 3000000000 matches here and is refused
    // by the range check below. An empty text splits into one empty part, which fails this
    // pattern.
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d{1,10}$"));
    QStringList out;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        if (!integer.match(part).hasMatch()) return false;
        bool ok = false;
        const long long v = part.toLongLong(&ok);
        if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        out << QString::number(v);
    }
    if (out.isEmpty()) return false;
    // Written only on success, so a refused list leaves the caller's string as it was. Rebuilding
    // from the numbers also drops signs and leading zeros: "+007, 3" becomes "7,3".
    normalised = out.join(QLatin1Char(','));
    return true;
}

bool validIdList(const QString& text) {
    QString unused;
    return validIdList(text, unused);
}

QString requireIdList(const QString& text) {
    QString list;
    if (!validIdList(text, list))
        throw db::AdoError(db::adErrUnspecified,
                           QStringLiteral("Invalid list of record numbers: ") + text.left(60));
    return list;
}

QString dateText(const QDateTime& value) {
    if (!value.isValid()) return QString();
    QString text = formatShortDate(value.date());
    if (value.time().isValid() && value.time() != QTime(0, 0))
        text += QLatin1Char(' ') + value.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

QString dateText(const QDate& value) { return value.isValid() ? formatShortDate(value) : QString(); }

QDateTime parseDateText(const QString& text) {
    if (text.trimmed().isEmpty()) return QDateTime();
    return parseRegionalDateTime(text.trimmed());
}

QString sqlDate(const QDateTime& value) { return value.isValid() ? FormatSQLDate(QVariant(value)) : QString(); }

QString sqlDate(const QString& text) { return sqlDate(parseDateText(text)); }

db::Variant dateValue(const QString& text) {
    const QDateTime dt = parseDateText(text);
    if (!dt.isValid()) return db::Variant::null();
    // Midnight counts as "no time of day", as in dateText, so such a value is handed on as a plain
    // date.
    if (dt.time() == QTime(0, 0)) return db::Variant(dt.date());
    return db::Variant(dt);
}

QDateTime variantDate(const db::Variant& value) {
    if (value.isNull() || value.isEmpty()) return QDateTime();
    if (value.kind() == db::Variant::Text) return parseDateText(value.toString());
    return value.toDateTime();
}

PeriodCode parsePeriodCode(const QString& code) {
    PeriodCode result;
    // The leading count, rounded; below 1 counts as 1.
    const double n = std::nearbyint(leadingNumber(code, countReading));
    // A count of a million or more also falls back to 1, which keeps the conversion to int in
    // range.
    result.count = (n >= 1 && n < 1e6) ? int(n) : 1;
    for (const QChar c : code)
        if (!c.isDigit()) result.unit += c;
    return result;
}

namespace {
QDate addMonthsClamped(const QDate& date, long long months) {
    // QDate::addMonths keeps the day and clamps it to the month's last day.
    return date.addMonths(int(months));
}
} // namespace

// Here "w" moves by single days, like "d", whereas intervalsBetween counts "w" in weeks, like
// "ww". The time of day is carried over unchanged.
QDateTime addInterval(const QString& unitIn, long long number, const QDateTime& date) {
    const QString unit = unitIn.toLower();
    QDate d = date.date();
    if (unit == QLatin1String("d") || unit == QLatin1String("y") || unit == QLatin1String("w"))
        d = d.addDays(number);
    else if (unit == QLatin1String("ww"))
        d = d.addDays(7 * number);
    else if (unit == QLatin1String("m"))
        d = addMonthsClamped(d, number);
    else if (unit == QLatin1String("q"))
        d = addMonthsClamped(d, 3 * number);
    else if (unit == QLatin1String("yyyy"))
        d = addMonthsClamped(d, 12 * number);
    else
        throw db::AdoError(5, QStringLiteral("Invalid procedure call or argument"));
    // Catches an invalid starting date as well as a result outside the range QDate can hold.
    if (!d.isValid()) throw db::AdoError(5, QStringLiteral("Invalid procedure call or argument"));
    return QDateTime(d, date.time().isValid() ? date.time() : QTime(0, 0));
}

// Counts boundaries crossed, not time elapsed: 31 January to 1 February is one "m". The result is
// negative when the second date is the earlier.
long long intervalsBetween(const QString& unitIn, const QDateTime& from, const QDateTime& to) {
    const QString unit = unitIn.toLower();
    const QDate a = from.date();
    const QDate b = to.date();
    if (unit == QLatin1String("d") || unit == QLatin1String("y")) return a.daysTo(b);
    if (unit == QLatin1String("ww") || unit == QLatin1String("w")) {
        // Mondays after the first date up to and including the second.
        auto mondaysUpTo = [](const QDate& d) {
            // Number of Mondays from a fixed Monday up to d (floor division).
            const long long days = QDate(2001, 1, 1).daysTo(d); // 1 Jan 2001 was a Monday
            // Plain division rounds toward zero and would put the days just before the fixed
            // Monday in the same week as those after it. With this form -1 and -7 give -1, and -8
            // gives -2.
            return days >= 0 ? days / 7 : -((-days + 6) / 7);
        };
        return mondaysUpTo(b) - mondaysUpTo(a);
    }
    if (unit == QLatin1String("m"))
        return (b.year() * 12LL + b.month()) - (a.year() * 12LL + a.month());
    if (unit == QLatin1String("q"))
        return (b.year() * 4LL + (b.month() - 1) / 3) - (a.year() * 4LL + (a.month() - 1) / 3);
    if (unit == QLatin1String("yyyy")) return b.year() - a.year();
    throw db::AdoError(5, QStringLiteral("Invalid procedure call or argument"));
}

TransactionGuard::TransactionGuard() {
    db::Connection& c = DataConnection();
    if (!c.InTransaction()) {
        c.BeginTrans();
        // Set only once BeginTrans has returned, so the guard never claims a transaction that did
        // not start. A guard built inside an open transaction stays a non-owner, and neither its
        // commit nor its destructor touches the connection.
        m_owner = true;
        m_work.emplace();
    }
}

// Members are destroyed after this body, so m_work is still held while the rollback runs.
TransactionGuard::~TransactionGuard() {
    if (m_owner && !m_done) {
        try {
            DataConnection().RollbackTrans();
        } catch (...) {
            // A destructor must not throw; a rollback that fails has nothing
            // left to undo, and an error that ended the unit reaches the
            // caller, who shows it.
        }
    }
}

void TransactionGuard::commit() {
    if (m_owner && !m_done) DataConnection().CommitTrans();
    // Must stay after CommitTrans: if that throws, m_done remains false and the destructor still
    // rolls back.
    m_done = true;
}

namespace {
std::function<void()> g_endHandler;
}

void setProgramEndHandler(std::function<void()> handler) { g_endHandler = std::move(handler); }

void endProgram() {
    if (g_endHandler) {
        // An installed handler may return, and then endProgram returns to its caller too.
        g_endHandler();
        return;
    }
    // Ends the process with status 1 without running destructors or atexit handlers, so no cleanup
    // code gets to touch the data file.
    std::_Exit(1);
}

} // namespace cv::store
